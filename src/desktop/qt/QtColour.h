#pragma once

#include <QColor>

#include "platform/Controls.h"

namespace postclock::qt {

// A form colour (blue * 65536 + green * 256 + red) as Qt's.
inline QColor ToQColor(Colour c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

}  // namespace postclock::qt

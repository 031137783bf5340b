#pragma once

#include <QIcon>
#include <QPixmap>

namespace postclock::qt {

// The program's icon: a light grey ring with four blue arcs on the diagonals, on a
// transparent ground. Drawn here rather than shipped, at each size on its own.
QPixmap DrawAppIcon(int size);

// The icon at 16, 32 and 48 pixels, for the window and the notification area.
QIcon AppIcon();

}  // namespace postclock::qt

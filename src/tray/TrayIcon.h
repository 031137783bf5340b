#pragma once

#include <cstdint>
#include <string_view>

#include "platform/NotifyArea.h"
#include "platform/NotifyIconData.h"

namespace postclock {

using platform::kLeftButtonUp;
using platform::kMouseMove;
using platform::kRightButtonUp;
using platform::kTrayFlags;
using platform::kTrayIconId;

// Fills `record` for the icon of `windowHandle`: the tip is `tipText` (at most 63 characters
// of it), one NUL, then spaces to the end of the field. The tip is the program's text, whose
// lines from files were decoded by the system's rule already.
void FillTrayData(platform::NotifyIconData& record, std::uint64_t windowHandle, std::uint64_t iconHandle,
                  std::string_view tipText, std::uint32_t callbackMessage);

// Fills `record` and asks the notification area to add the icon. The area's answer is not
// acted on here; it is returned for callers that care.
bool TrayIconAdd(platform::NotifyArea& area, platform::NotifyIconData& record, std::uint64_t windowHandle,
                 std::uint64_t iconHandle, std::string_view tipText, std::uint32_t callbackMessage);

// Asks the notification area to take away the icon that `record` names, whatever it holds.
bool TrayIconRemove(platform::NotifyArea& area, const platform::NotifyIconData& record);

}  // namespace postclock

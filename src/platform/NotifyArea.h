#pragma once

#include <string>

#include "platform/NotifyIconData.h"

namespace postclock::platform {

// What the user did to the program's icon, as each desktop tells it.
enum class TrayActivation {
  Click,         // the main button released on the icon
  ContextClick,  // the context button released on it
  DoubleClick,
  MiddleClick,
};

// The desktop's notification area: one icon for each (hWnd, uID). What the user does to an icon
// reaches the program as a TrayActivation from the desktop that shows the window.
class NotifyArea {
 public:
  virtual ~NotifyArea() = default;
  // Refused (false) when an icon with the same hWnd and uID is there, or no area exists.
  virtual bool Add(const NotifyIconData& data) = 0;
  // Refused (false) when no such icon is there.
  virtual bool Delete(const NotifyIconData& data) = 0;
  // Changes the tip of the icon the record names to the record's; refused when no such icon is
  // there.
  virtual bool ModifyTip(const NotifyIconData& data) = 0;
  // Whether the icon of (hWnd, uID) is there.
  virtual bool Has(std::uint64_t hWnd, std::uint32_t uID) const = 0;
  // Shows a passing notification (a balloon) at the icon of (hWnd, uID); false when no such
  // icon is there or the area cannot show one.
  virtual bool Notify(std::uint64_t hWnd, std::uint32_t uID, const std::string& title, const std::string& text) = 0;
};

}  // namespace postclock::platform

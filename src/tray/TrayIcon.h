#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NotifyArea.h"
#include "platform/NotifyIconData.h"
#include "platform/Window.h"

namespace postclock {

// Fills `record` for the icon of `windowHandle` with the whole of `tipText` as its tip; each
// notification area shows what it can of it. The tip is the program's text, whose lines from
// files were decoded by the system's rule already.
void FillTrayData(platform::NotifyIconData& record, std::uint64_t windowHandle, std::uint64_t iconHandle,
                  std::string_view tipText, std::uint32_t callbackMessage);

// Fills `record` and asks the notification area to add the icon. The area's answer is not
// acted on here; it is returned for callers that care.
bool TrayIconAdd(platform::NotifyArea& area, platform::NotifyIconData& record, std::uint64_t windowHandle,
                 std::uint64_t iconHandle, std::string_view tipText, std::uint32_t callbackMessage);

// Asks the notification area to take away the icon that `record` names, whatever it holds.
bool TrayIconRemove(platform::NotifyArea& area, const platform::NotifyIconData& record);

// The window's icon in the notification area, which stands for the window while it is hidden.
class TrayIcon {
 public:
  TrayIcon(platform::Window& window, platform::NotifyArea& area) : window_(window), area_(area) {}
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon with `tip`; refused when it is there already or there is no area.
  bool Add(std::string_view tip);
  // Whether the icon is there.
  bool Shown() const { return area_.Has(record_.hWnd, record_.uID); }
  // Renews the tip of the icon that is there.
  void SetTip(std::string_view tip);
  // Takes the icon away, when it is there.
  void Remove();

  // The window goes to the tray: minimised, and hidden when the icon is there to bring it back.
  void SendWindow();
  // The window comes back from the tray and the icon goes, whatever it holds.
  void RestoreWindow();
  // What the user did to the icon.
  void OnActivated(platform::TrayActivation activation);
  // Tells the user at the icon what became of a post that did not go out, while the window is
  // in the tray and the status bar out of sight; nothing otherwise.
  void Notice(std::string_view outcome, std::string_view text);
  // Between the two, notices are gathered; at the release, more than one make a single notice
  // that counts them. A scan after a long stall finds dozens of posts missed at once.
  void HoldNotices() { held_ = true; }
  void ReleaseNotices();

  // Filled by Add, its tip renewed by SetTip; never cleared.
  const platform::NotifyIconData& record() const { return record_; }

 private:
  platform::Window& window_;
  platform::NotifyArea& area_;
  platform::NotifyIconData record_;
  bool held_ = false;
  // The notices held: their outcomes, and the text of the first.
  std::vector<std::string> heldOutcomes_;
  std::string heldText_;
};

}  // namespace postclock

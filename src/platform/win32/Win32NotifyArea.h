#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "platform/NotifyArea.h"

namespace postclock::win32 {

// The message the shell sends the record's window for each mouse event at an icon whose record
// asks for them, with the event's own message number in the low word of lParam. One of the area's
// own, so that it cannot be taken for the pointer moving over the window.
inline constexpr UINT kTrayMessage = WM_APP + 2;

// What a mouse event at the icon stands for; nullopt for those that stand for nothing (moves,
// presses).
std::optional<platform::TrayActivation> TrayActivationOf(LPARAM lParam);

// The notification area through Shell_NotifyIconW. The window of each record hands the icon's
// events on (kTrayMessage).
class Win32NotifyArea : public platform::NotifyArea {
 public:
  Win32NotifyArea() = default;
  Win32NotifyArea(const Win32NotifyArea&) = delete;
  Win32NotifyArea& operator=(const Win32NotifyArea&) = delete;
  // An icon left behind would stay in the taskbar until the pointer passes over it.
  ~Win32NotifyArea() override;

  bool Add(const platform::NotifyIconData& data) override;
  bool Delete(const platform::NotifyIconData& data) override;
  bool ModifyTip(const platform::NotifyIconData& data) override;
  bool Has(std::uint64_t hWnd, std::uint32_t uID) const override { return icons_.count({hWnd, uID}) > 0; }
  // A balloon through NIF_INFO on the icon.
  bool Notify(std::uint64_t hWnd, std::uint32_t uID, const std::string& title, const std::string& text) override;

 private:
  std::set<std::pair<std::uint64_t, std::uint32_t>> icons_;
};

}  // namespace postclock::win32

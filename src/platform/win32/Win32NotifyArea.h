#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "platform/NotifyArea.h"

namespace postclock::win32 {

// The notification area through Shell_NotifyIconW. The shell sends the icon's mouse events to
// the record's window as its callback message (the window's mouse-move message), with the
// event's own message number in the low word of lParam; the window hands them on.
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

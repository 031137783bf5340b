/*
 * Turns the program's icon records into Shell_NotifyIconW calls, and the shell's mouse messages
 * back into activations. Add enters an icon's window and id in icons_ once the shell has accepted
 * it. ModifyTip and Notify refuse a pair that is not there, Delete takes it out, and the
 * destructor removes the icons that are left.
 */
#include "platform/win32/Win32NotifyArea.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "platform/Utf16.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

// The wide record up to the 128-unit tip (every shell since Windows 2000 takes it), with the
// fields the program fills. The tip is cut to the field by whole lines where it can be.
NOTIFYICONDATAW ToWide(const platform::NotifyIconData& d) {
  NOTIFYICONDATAW n{};
  n.cbSize = NOTIFYICONDATAW_V2_SIZE;
  n.hWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(d.hWnd));
  n.uID = d.uID;
  n.uFlags = d.uFlags;
  n.uCallbackMessage = (d.uFlags & platform::kMessageFlag) ? kTrayMessage : 0;
  n.hIcon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(d.hIcon));
  // One unit is held back for the terminator: of the field's 128, the tip may fill 127, which puts
  // the zero at index 127 at the latest.
  const std::u16string tip = platform::Utf16Within(d.szTip, std::size(n.szTip) - 1);
  std::copy(tip.begin(), tip.end(), n.szTip);
  n.szTip[tip.size()] = L'\0';
  return n;
}

}  // namespace

std::optional<platform::TrayActivation> TrayActivationOf(LPARAM lParam) {
  // A double click arrives as up, double-click, up, so it reads as Click, DoubleClick, Click.
  switch (LOWORD(lParam)) {
    case WM_LBUTTONUP:
      return platform::TrayActivation::Click;
    case WM_RBUTTONUP:
      return platform::TrayActivation::ContextClick;
    case WM_LBUTTONDBLCLK:
      return platform::TrayActivation::DoubleClick;
    case WM_MBUTTONUP:
      return platform::TrayActivation::MiddleClick;
    default:
      return std::nullopt;
  }
}

Win32NotifyArea::~Win32NotifyArea() {
  for (const auto& [hWnd, uID] : icons_) {
    NOTIFYICONDATAW n{};
    // Window and id are enough to find the icon, so the shortest record serves.
    n.cbSize = NOTIFYICONDATAW_V1_SIZE;
    n.hWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hWnd));
    n.uID = uID;
    Shell_NotifyIconW(NIM_DELETE, &n);
  }
}

bool Win32NotifyArea::Add(const platform::NotifyIconData& data) {
  NOTIFYICONDATAW n = ToWide(data);
  if (!Shell_NotifyIconW(NIM_ADD, &n)) return false;
  icons_.insert({data.hWnd, data.uID});
  return true;
}

bool Win32NotifyArea::Delete(const platform::NotifyIconData& data) {
  NOTIFYICONDATAW n = ToWide(data);
  const bool ok = Shell_NotifyIconW(NIM_DELETE, &n);
  // The pair goes even when the shell reports failure: Has then answers false and the destructor
  // does not try it again.
  icons_.erase({data.hWnd, data.uID});
  return ok;
}

bool Win32NotifyArea::ModifyTip(const platform::NotifyIconData& data) {
  if (!icons_.count({data.hWnd, data.uID})) return false;
  NOTIFYICONDATAW n = ToWide(data);
  // Replaces the flags copied from data, so that the icon and callback message stay as they were
  // added.
  n.uFlags = NIF_TIP;
  return Shell_NotifyIconW(NIM_MODIFY, &n);
}

bool Win32NotifyArea::Notify(std::uint64_t hWnd, std::uint32_t uID, const std::string& title, const std::string& text) {
  if (!Has(hWnd, uID)) return false;
  // The balloon's fields came with the version 5 record; the icon and tip stay as they are.
  NOTIFYICONDATAW n{};
  n.cbSize = NOTIFYICONDATAW_V2_SIZE;
  n.hWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(hWnd));
  n.uID = uID;
  n.uFlags = NIF_INFO;
  n.dwInfoFlags = NIIF_WARNING;
  const std::wstring t = Wide(title), m = Wide(text);
  // The count includes the terminator: a title keeps at most 63 units of its 64, the text 255 of
  // its 256.
  lstrcpynW(n.szInfoTitle, t.c_str(), static_cast<int>(std::size(n.szInfoTitle)));
  lstrcpynW(n.szInfo, m.c_str(), static_cast<int>(std::size(n.szInfo)));
  return Shell_NotifyIconW(NIM_MODIFY, &n) != FALSE;
}

}  // namespace postclock::win32

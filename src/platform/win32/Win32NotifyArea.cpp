#include "platform/win32/Win32NotifyArea.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

// The earliest wide form of the record: the fields the program fills and a 64-character tip,
// which every shell since Windows 2000 takes.
NOTIFYICONDATAW ToWide(const platform::NotifyIconData& d) {
  NOTIFYICONDATAW n{};
  n.cbSize = NOTIFYICONDATAW_V1_SIZE;
  n.hWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(d.hWnd));
  n.uID = d.uID;
  n.uFlags = d.uFlags;
  n.uCallbackMessage = (d.uFlags & platform::kMessageFlag) ? kTrayMessage : 0;
  n.hIcon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(d.hIcon));
  std::size_t out = 0;
  for (char32_t c : d.szTip) {
    if (c >= 0x10000) {
      if (out + 2 >= std::size(n.szTip)) break;
      n.szTip[out++] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      n.szTip[out++] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      if (out + 1 >= std::size(n.szTip)) break;
      n.szTip[out++] = static_cast<wchar_t>(c);
    }
    if (c == 0) break;
  }
  n.szTip[std::size(n.szTip) - 1] = L'\0';
  return n;
}

}  // namespace

std::optional<platform::TrayActivation> TrayActivationOf(LPARAM lParam) {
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
  icons_.erase({data.hWnd, data.uID});
  return ok;
}

bool Win32NotifyArea::ModifyTip(const platform::NotifyIconData& data) {
  if (!icons_.count({data.hWnd, data.uID})) return false;
  NOTIFYICONDATAW n = ToWide(data);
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
  lstrcpynW(n.szInfoTitle, t.c_str(), static_cast<int>(std::size(n.szInfoTitle)));
  lstrcpynW(n.szInfo, m.c_str(), static_cast<int>(std::size(n.szInfo)));
  return Shell_NotifyIconW(NIM_MODIFY, &n) != FALSE;
}

}  // namespace postclock::win32

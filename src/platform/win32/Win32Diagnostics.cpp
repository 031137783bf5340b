#include "platform/win32/Win32Diagnostics.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

void Win32Diagnostics::Warn(std::string_view message) {
  const std::wstring line = L"postclock: " + Wide(message) + L"\r\n";
  // A window program has no console of its own; it borrows its parent's, when started from one.
  if (console_ < 0) console_ = AttachConsole(ATTACH_PARENT_PROCESS) ? 1 : 0;
  if (console_ == 1) {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (err && err != INVALID_HANDLE_VALUE &&
        WriteConsoleW(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
      return;
  }
  OutputDebugStringW(line.c_str());
}

}  // namespace postclock::win32

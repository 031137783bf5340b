#include "platform/win32/ParentConsole.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

HANDLE ConsoleOf(Stream stream) {
  // Borrowed once: after that, the handles below answer for the parent's console.
  static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  if (!attached) return INVALID_HANDLE_VALUE;
  static const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  (void)stream;
  return console;
}

}  // namespace

bool WriteToParent(Stream stream, std::string_view text) {
  // Handed over by the parent (a redirection), before any console is looked for.
  HANDLE h = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!h || h == INVALID_HANDLE_VALUE) h = ConsoleOf(stream);
  if (!h || h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  if (GetConsoleMode(h, &mode)) {
    const std::wstring wide = Wide(text);
    return WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
  }
  while (!text.empty()) {
    if (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace postclock::win32

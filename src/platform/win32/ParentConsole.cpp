#include "platform/win32/ParentConsole.h"

#include <windows.h>

#include <string>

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
  // Into a file or a pipe: with the line ends a Windows editor expects.
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  std::string_view rest = lines;
  while (!rest.empty()) {
    if (!WriteFile(h, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) || written == 0) return false;
    rest.remove_prefix(written);
  }
  return true;
}

}  // namespace postclock::win32

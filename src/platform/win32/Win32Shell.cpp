#include "platform/win32/Win32Shell.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "platform/win32/CommandLine.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

bool StartWide(const std::wstring& program, const std::wstring& argument) {
  const auto line = QuotedCommandLine(std::u16string_view(reinterpret_cast<const char16_t*>(program.data()), program.size()),
                                      std::u16string_view(reinterpret_cast<const char16_t*>(argument.data()), argument.size()));
  if (!line) return false;
  // CreateProcessW may write into the command line.
  std::wstring commandLine(line->begin(), line->end());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  // The program path as given, never searched for; nothing inherited.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  // Lets the new program take the foreground, which it may claim only while we hold it.
  AllowSetForegroundWindow(pi.dwProcessId);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace

bool Win32Shell::Open(std::uint64_t owner, const std::string& target) {
  const std::wstring wide = Wide(target);
  const HINSTANCE result = ShellExecuteW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(owner)), L"open",
                                         wide.c_str(), L"", L"", SW_SHOWNORMAL);
  return reinterpret_cast<std::intptr_t>(result) > 32;
}

bool Win32Shell::Start(const std::string& program, const std::string& argument) {
  return StartWide(Wide(program), Wide(argument));
}

bool Win32Shell::OpenInTextEditor(const std::string& path) {
  wchar_t editor[MAX_PATH * 2];
  DWORD size = static_cast<DWORD>(std::size(editor));
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, L".txt", L"open", editor, &size) == S_OK &&
      StartWide(editor, Wide(path)))
    return true;
  // Notepad ships with every Windows.
  wchar_t windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  return StartWide(std::wstring(windows, n) + L"\\notepad.exe", Wide(path));
}

}  // namespace postclock::win32

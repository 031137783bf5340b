// Stands in for a launcher registered for a scheme in the Wine tests: starts the key-log
// browser beside itself (postclock_keylog.exe) with the arguments it was given, and ends at
// once, as a launcher hands over to the real browser.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  if (n == 0) return 1;
  std::wstring browser(self, n);
  browser = browser.substr(0, browser.find_last_of(L'\\') + 1) + L"postclock_keylog.exe";
  // The command line after the program's own name, handed on as it came.
  const wchar_t* rest = GetCommandLineW();
  bool quoted = false;
  for (; *rest && (quoted || (*rest != L' ' && *rest != L'\t')); ++rest)
    if (*rest == L'"') quoted = !quoted;
  std::wstring line = L"\"" + browser + L"\"" + rest;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(browser.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}

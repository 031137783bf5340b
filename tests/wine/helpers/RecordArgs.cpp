// Stands in for the editor in the Wine tests: writes each argument it was given, one per line
// in UTF-8, to a file beside itself named after it with ".args" added, then ends.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  if (n == 0) return 1;
  const std::wstring logPath = std::wstring(self, n) + L".args";
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  FILE* log = _wfopen(logPath.c_str(), L"ab");
  if (!log) return 1;
  for (int i = 1; i < argc; ++i) {
    char arg[4096];
    if (WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg, sizeof arg, nullptr, nullptr) > 0)
      std::fprintf(log, "%s\n", arg);
  }
  std::fclose(log);
  return 0;
}

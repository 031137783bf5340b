// Reads what a user sees of tooltips in the Wine tests: appends the text of every tooltip window
// shown on the screen, one a line in UTF-8, to the file named by its argument, then ends.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace {

BOOL CALLBACK Visit(HWND hwnd, LPARAM out) {
  wchar_t cls[64];
  if (!IsWindowVisible(hwnd) || !GetClassNameW(hwnd, cls, 64) || lstrcmpiW(cls, L"tooltips_class32") != 0) return TRUE;
  // A tooltip answers WM_GETTEXT with the tip it shows; the message crosses processes.
  wchar_t text[1024]{};
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  char line[4096];
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, line, sizeof line, nullptr, nullptr) > 0)
    std::fprintf(reinterpret_cast<FILE*>(out), "%s\n", line);
  return TRUE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) return 2;
  FILE* out = _wfopen(argv[1], L"ab");
  if (!out) return 1;
  EnumWindows(Visit, reinterpret_cast<LPARAM>(out));
  std::fclose(out);
  return 0;
}

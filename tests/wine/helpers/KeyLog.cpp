// Stands in for a browser in the Wine tests: a window titled "Key log" that takes the focus
// and appends every key it receives to the file named by its first argument, one line each
// (Enter retitles it "Key log - sent", as a submitted page shows its result):
//   down XX / up XX   a key's virtual-key code in hex, with "ctrl" while Control is held
//   char XXXX         a character, in hex
// A second argument, when given, is written first as "open ADDRESS".
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

FILE* g_log = nullptr;

void Log(const char* format, unsigned value, bool ctrl) {
  if (!g_log) return;
  std::fprintf(g_log, format, value);
  std::fprintf(g_log, ctrl ? " ctrl\n" : "\n");
  std::fflush(g_log);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Log("down %02X", static_cast<unsigned>(wParam), ctrl);
      if (wParam == VK_RETURN) SetWindowTextW(hwnd, L"Key log - sent");
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      Log("up %02X", static_cast<unsigned>(wParam), ctrl);
      return 0;
    case WM_CHAR:
      Log("char %04X", static_cast<unsigned>(wParam), false);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) return 2;
  g_log = _wfopen(argv[1], L"ab");
  if (!g_log) return 1;
  if (argc >= 3) {
    char address[4096];
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, address, sizeof address, nullptr, nullptr);
    if (n > 0) std::fprintf(g_log, "open %s\n", address);
    std::fflush(g_log);
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"KeyLog";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowW(L"KeyLog", L"Key log", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr, instance,
                            nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  std::fprintf(g_log, "shown\n");
  std::fflush(g_log);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

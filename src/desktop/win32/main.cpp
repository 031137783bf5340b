#include <windows.h>

#include "app/Form1.h"
#include "desktop/win32/Win32Window.h"
#include "platform/Desktop.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32NotifyArea.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32TextFiles.h"

using namespace postclock;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  win32::Win32Window window;
  win32::Win32Clock clock;
  win32::Win32TextFiles files;
  win32::Win32Shell shell;
  win32::Win32Keyboard keyboard;
  win32::Win32NotifyArea notifyArea;
  win32::Win32Diagnostics diagnostics;
  platform::Desktop desktop{window, clock, files, shell, keyboard, notifyArea, diagnostics};

  Form1 form(desktop);
  window.Attach(form);
  form.Form_Load();
  window.FirstShow(showCommand);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Closing the window unloaded the form, which gave the log its last try.
  return static_cast<int>(msg.wParam);
}

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "cli/CommandLine.h"
#include "desktop/win32/SingleInstance.h"
#include "desktop/win32/Win32Window.h"
#include "platform/Desktop.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/ParentConsole.h"
#include "platform/win32/ProgramFolder.h"
#include "platform/win32/Wide.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32NotifyArea.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32SleepGuard.h"
#include "platform/win32/Win32TextFiles.h"

using namespace postclock;

namespace {

// Options are handled before any window exists; what they print goes to the console or file
// the program was started with.
std::optional<int> RunOptions(const platform::Folders& folders, cli::WindowStart& start) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return std::nullopt;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(win32::Narrow(argv[i]));
  LocalFree(argv);
  if (args.empty()) return std::nullopt;
  win32::Win32Clock clock;
  win32::Win32TextFiles files;
  win32::Win32ByteFile bytes;
  cli::Services services{clock, files, bytes, folders.data};
  std::ostringstream out, err;
  const auto status = cli::RunCommandLine(args, services, out, err, &start);
  // Started from Explorer (a file dropped on the program, a shortcut with an option) there is
  // no console: what could not be printed is shown, or the program would end without a word.
  std::string unsaid;
  if (!out.str().empty() && !win32::WriteToParent(win32::Stream::Output, out.str())) unsaid += out.str();
  if (!err.str().empty() && !win32::WriteToParent(win32::Stream::Error, err.str())) unsaid += err.str();
  // A message box holds a screenful; --check of a long schedule may say far more.
  constexpr int kMaxLines = 30;
  std::size_t cut = 0;
  int lines = 0;
  while (cut < unsaid.size() && lines < kMaxLines) {
    cut = unsaid.find('\n', cut);
    cut = cut == std::string::npos ? unsaid.size() : cut + 1;
    ++lines;
  }
  if (cut < unsaid.size()) {
    const auto more = std::count(unsaid.begin() + static_cast<std::ptrdiff_t>(cut), unsaid.end(), '\n');
    unsaid.resize(cut);
    unsaid += "... and " + std::to_string(more) + " more lines";
  }
  if (!unsaid.empty())
    MessageBoxW(nullptr, win32::Wide(unsaid).c_str(), L"Postclock",
                MB_OK | MB_SETFOREGROUND | (status == 0 ? MB_ICONINFORMATION : MB_ICONWARNING));
  return status;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  const platform::Folders folders = win32::ProgramFolders();
  cli::WindowStart start;
  if (const auto status = RunOptions(folders, start)) return *status;

  win32::Win32Window window(folders);
  // One scheduler per data folder: a later start brings the running copy's window forward and
  // ends here, before it has a window of its own.
  win32::SingleInstance instance(folders.data);
  switch (instance.Claim()) {
    case win32::SingleInstance::Outcome::Forwarded:
      return 0;
    case win32::SingleInstance::Outcome::NoAnswer: {
      win32::Win32Diagnostics().Warn("another copy holds this data folder but does not answer");
      return 1;
    }
    case win32::SingleInstance::Outcome::Run:
      break;
  }
  win32::Win32Clock clock;
  win32::Win32TextFiles files;
  win32::Win32Shell shell;
  win32::Win32Keyboard keyboard;
  win32::Win32NotifyArea notifyArea;
  win32::Win32Diagnostics diagnostics;
  win32::Win32SleepGuard sleepGuard;
  // The schedule check after a save runs within the tick here.
  platform::InlineWorker worker(files);
  // UI Automation could tell the browser's document here; until it does, the page's title alone.
  platform::NoDocuments documents;
  platform::Desktop desktop{window,     clock,       files,  shell,      keyboard,
                            notifyArea, diagnostics, worker, sleepGuard, documents};

  MainWindow form(desktop);
  window.Attach(form);
  form.OnLoad();
  if (start.running) form.OnStart();
  window.FirstShow(showCommand);
  // Opened from inside a zip, Explorer unpacks the program alone into a temporary folder: the
  // window would look as usual and could post nothing.
  const DWORD data = GetFileAttributesW(win32::Wide(folders.data).c_str());
  if (data == INVALID_FILE_ATTRIBUTES || !(data & FILE_ATTRIBUTE_DIRECTORY))
    window.Tell("There is no Data folder beside the program (" + folders.data +
                "), so no post can go out and Scheduled and Errors have no files to open.\n\n"
                "Unpack the whole zip into a folder you may write, for example your Documents, and start "
                "postclock.exe from the postclock folder there.");
  instance.OnOtherStart([&form] { form.BringForward(); });

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Closing the window unloaded the form, which gave the log its last try.
  return static_cast<int>(msg.wParam);
}

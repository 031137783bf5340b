#include <string>

#include "BuildConstants.h"
#include "app/DataPaths.h"
#include "app/MainWindow.h"
#include "shell/OpenDocument.h"
#include "viewers/HomePage.h"

namespace postclock {

namespace {

// The editor in the data folder, or else the desktop's default text editor: the files end in
// ".db", which a document opener would hand to whatever program claims that ending.
void EditFile(platform::Desktop& desktop, const std::string& file) {
  if (!StartProgram(desktop.shell, DataPath(desktop.window, kEditor), file)) desktop.shell.OpenInTextEditor(file);
}

}  // namespace

// Paused first, so the schedule does not fire while it is being edited.
void MainWindow::OnSchedule() {
  OnPause();
  EditFile(desktop, DataPath(desktop.window, kScheduleFile));
}

void MainWindow::OnErrors() {
  const std::string log = DataPath(desktop.window, kErrorLog);
  // An editor would offer to make the file, as if something were wrong; nothing is logged yet.
  if (!desktop.files.StampOf(log)) {
    desktop.window.Tell("No post has gone to Errors.db yet: the first post that is not sent makes it.");
    return;
  }
  EditFile(desktop, log);
}

void MainWindow::OnHelp() { OpenDocument(desktop.shell, desktop.window, desktop.window.ProgramFolders().helpPage); }

// A build for one service names its page; otherwise the service is whichever Url.ini posts to.
void MainWindow::OnConnect() {
  const std::string page = *build::kHomePage ? std::string(build::kHomePage) : HomePageOf(TextPrefixBox.Text());
  if (page.empty()) {
    desktop.diagnostics.Warn("Connect: Url.ini names no service to open");
    return;
  }
  OpenDocument(desktop.shell, desktop.window, page);
}

}  // namespace postclock

#include "viewers/Viewers.h"

#include <string>

#include "platform/DataPaths.h"
#include "shell/OpenDocument.h"
#include "viewers/HomePage.h"

namespace postclock::viewers {

namespace {

// The files end in ".db", which a document opener would hand to whatever program claims that
// ending.
void EditFile(platform::Desktop& desktop, const std::string& file) {
  if (!StartProgram(desktop.shell, DataPath(desktop.window, kEditor), file)) desktop.shell.OpenInTextEditor(file);
}

}  // namespace

void EditSchedule(platform::Desktop& desktop) { EditFile(desktop, DataPath(desktop.window, kScheduleFile)); }

// An editor would offer to make the file, as if something were wrong; nothing is logged yet.
void EditErrorLog(platform::Desktop& desktop) {
  const std::string log = DataPath(desktop.window, kErrorLog);
  if (!desktop.files.StampOf(log)) {
    desktop.window.Tell("No post has gone to Errors.db yet: the first post that is not sent makes it.");
    return;
  }
  EditFile(desktop, log);
}

void OpenHelp(platform::Desktop& desktop) {
  OpenDocument(desktop.shell, desktop.window, desktop.window.ProgramFolders().helpPage);
}

void OpenHomePage(platform::Desktop& desktop, std::string_view builtIn, std::string_view firstAddressPart) {
  const std::string page = builtIn.empty() ? HomePageOf(firstAddressPart) : std::string(builtIn);
  if (page.empty()) {
    desktop.diagnostics.Warn("Connect: Url.ini names no service to open");
    return;
  }
  OpenDocument(desktop.shell, desktop.window, page);
}

}  // namespace postclock::viewers

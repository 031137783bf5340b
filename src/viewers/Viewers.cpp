#include "viewers/Viewers.h"

#include <string>

#include "platform/DataPaths.h"
#include "shell/OpenDocument.h"

namespace postclock::viewers {

namespace {

// The files end in ".db", which a document opener would hand to whatever program claims that
// ending.
void EditFile(platform::Desktop& desktop, const std::string& file) {
  if (!StartProgram(desktop.shell, DataPath(desktop.window, kEditor), file)) desktop.shell.OpenInTextEditor(file);
}

}  // namespace

void EditSchedule(platform::Desktop& desktop) { EditFile(desktop, DataPath(desktop.window, kScheduleFile)); }

void EditErrorLog(platform::Desktop& desktop) { EditFile(desktop, DataPath(desktop.window, kErrorLog)); }

void OpenHelp(platform::Desktop& desktop) {
  OpenDocument(desktop.shell, desktop.window, desktop.window.ProgramFolders().helpPage);
}

}  // namespace postclock::viewers

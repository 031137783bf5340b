#include <string>

#include "BuildConstants.h"
#include "app/DataPaths.h"
#include "app/Form1.h"
#include "shell/OpenDocument.h"

namespace postclock {

namespace {

// The editor in the data folder, or else the desktop's default text editor: the files end in
// ".db", which a document opener would hand to whatever program claims that ending.
void EditFile(platform::Desktop& desktop, const std::string& file) {
  if (!StartProgram(desktop.shell, DataPath(desktop.window, kEditor), file)) desktop.shell.OpenInTextEditor(file);
}

}  // namespace

// "&Scheduled": paused first, so the schedule does not fire while it is being edited.
void Form1::Command4_Click() {
  Command3_Click();
  EditFile(desktop, DataPath(desktop.window, kScheduleFile));
}

// "&Errors".
void Form1::Command5_Click() { EditFile(desktop, DataPath(desktop.window, kErrorLog)); }

// "&Help".
void Form1::Command7_Click() { OpenDocument(desktop.shell, desktop.window, desktop.window.ProgramFolders().helpPage); }

// "&Connect".
void Form1::Command8_Click() { OpenDocument(desktop.shell, desktop.window, build::kHomePage); }

}  // namespace postclock

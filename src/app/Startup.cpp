#include "app/MainWindow.h"
#include "platform/ClockText.h"
#include "platform/DataPaths.h"
#include "platform/Trim.h"
#include "posting/AddressParts.h"
#include "check/ClockTexts.h"

namespace postclock {

void MainWindow::OnLoad() {
  // The first clock text is not trimmed; the tick trims.
  if (auto text = desktop.clock.TimeText(desktop.clock.NowMs() / 1000)) ClockBox.SetText(*text);
  ClockBox.SetText(DotsToColons(ClockBox.Text()));
  Light.SweepDirection = 0;
  ClockTimer.SetEnabled(true);
  LoadUrls();
  Posting.SetSessionNote(Notes.waylandSession ? std::string(WaylandNote()) : std::string());
  // Said once: every post to a browser the program cannot see would fail the same way.
  if (Notes.waylandSession) desktop.diagnostics.Warn(WaylandNote());
  // Said once: the locale decides it for the whole run.
  Notes.halfDayClock = ShownHalfADayBefore(desktop.clock, desktop.clock.NowMs() / 1000);
  if (Notes.halfDayClock) desktop.diagnostics.Warn(check::kHalfDayClockNote);
  RefreshStatusTip();
}

// Without both parts no post can be opened: said once here, on the diagnostics and for as
// long as the run lasts in the tooltip, for Url.ini is read only now.
void MainWindow::LoadUrls() {
  auto& files = desktop.files;
  const std::string path = DataPath(desktop.window, kUrlIni);
  std::string first, second;
  std::vector<std::string> problems;
  int read = 0;
  if (files.OpenInput(path)) {
    read = files.ReadTwoFields(first, second);
    problems = posting::AddressPartsProblems(read, first, second);
  } else {
    const std::string why = files.LastError();
    problems.push_back("cannot be read" + (why.empty() ? std::string() : " (" + why + ")"));
  }
  Posting.SetAddressParts({read >= 1 ? std::string(TrimSpaces(first)) : std::string(),
                           read >= 2 ? std::string(TrimSpaces(second)) : std::string()});
  files.CloseAll();
  Notes.urlIniProblem = problems.empty() ? std::string() : problems.front();
  for (const std::string& problem : problems)
    desktop.diagnostics.Warn(path + ": " + problem + ": " + std::string(posting::kNoPostOpened));
}

}  // namespace postclock

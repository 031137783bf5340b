#include "app/ClockText.h"
#include "app/DataPaths.h"
#include "app/MainWindow.h"
#include "app/Trim.h"
#include "check/AddressPartsCheck.h"

namespace postclock {

void MainWindow::OnLoad() {
  // The first clock text is not trimmed; the tick trims.
  if (auto text = desktop.clock.TimeText(desktop.clock.NowMs() / 1000)) ClockBox.SetText(*text);
  ClockBox.SetText(DotsToColons(ClockBox.Text()));
  SweepDirection = 0;
  ClockTimer.SetEnabled(true);
  LoadUrls();
  // Said once: every post to a browser the program cannot see would fail the same way.
  if (Notes.waylandSession) desktop.diagnostics.Warn(WaylandNote());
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
    problems = check::AddressPartsProblems(read, first, second);
  } else {
    const std::string why = files.LastError();
    problems.push_back("cannot be read" + (why.empty() ? std::string() : " (" + why + ")"));
  }
  TextPrefixBox.SetText(read >= 1 ? std::string(TrimSpaces(first)) : std::string());
  LinkPrefixBox.SetText(read >= 2 ? std::string(TrimSpaces(second)) : std::string());
  files.CloseAll();
  Notes.urlIniProblem = problems.empty() ? std::string() : problems.front();
  for (const std::string& problem : problems)
    desktop.diagnostics.Warn(path + ": " + problem + ": " + std::string(check::kNoPostOpened));
}

}  // namespace postclock

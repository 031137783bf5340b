#include "app/ClockText.h"
#include "app/DataPaths.h"
#include "app/Form1.h"
#include "app/Trim.h"

namespace postclock {

void Form1::Form_Load() {
  // The first clock text is not trimmed; the tick trims.
  if (auto text = desktop.clock.TimeText(desktop.clock.NowMs() / 1000)) Text3.SetText(*text);
  Text3.SetText(DotsToColons(Text3.Text()));
  SweepDirection = 0;
  Ora.SetEnabled(true);
  LoadUrls();
  // Without both parts every post fails at the browser, unexplained but for this note.
  Notes.addressPartsMissing = URL1.Text().empty() || URL2.Text().empty();
  // Said once: every post to a browser the program cannot see would fail the same way.
  if (Notes.waylandSession) desktop.diagnostics.Warn(WaylandNote());
  RefreshStatusTip();
}

void Form1::LoadUrls() {
  auto& files = desktop.files;
  std::string first, second;
  files.OpenInput(DataPath(desktop.window, kUrlIni));
  const int read = files.ReadTwoFields(first, second);
  URL1.SetText(read >= 1 ? std::string(TrimSpaces(first)) : std::string());
  URL2.SetText(read >= 2 ? std::string(TrimSpaces(second)) : std::string());
  files.CloseAll();
}

}  // namespace postclock

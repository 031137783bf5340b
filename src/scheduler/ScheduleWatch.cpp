#include <memory>

#include "app/DataPaths.h"
#include "app/MainWindow.h"
#include "check/NeverLines.h"

namespace postclock {

namespace {

// What one check takes to the worker and brings back.
struct NeverLinesJob {
  std::string path;
  std::unique_ptr<check::ClockTexts> clockTexts;
  std::size_t never = 0;
};

}  // namespace

// Counts the schedule's lines that can never go out into the status bar's tooltip. The whole
// file is read away from the window's thread, so that the tick after a save costs no more than
// any other; the count comes back between events. A save during a check is seen by the next
// tick after it.
void MainWindow::CheckSchedule() {
  scheduler::WatchState& watch = Watch;
  if (watch.checking) return;
  if (watch.schedulePath.empty()) watch.schedulePath = DataPath(desktop.window, kScheduleFile);
  watch.checked = desktop.files.StampOf(watch.schedulePath);
  if (!watch.checked) {
    if (Notes.neverLines != 0) {
      Notes.neverLines = 0;
      RefreshStatusTip();
    }
    return;
  }
  auto job = std::make_shared<NeverLinesJob>();
  job->path = watch.schedulePath;
  job->clockTexts = std::move(watch.clockTexts);
  const platform::Clock& clock = desktop.clock;
  const std::int64_t firstSecond = clock.NowMs() / 1000;
  watch.checking = true;
  desktop.worker.Run(
      [job, &clock, firstSecond](platform::TextFiles& files) {
        // The day's clock texts are made at the first check: the time format does not change in a run.
        if (!job->clockTexts || job->clockTexts->Empty())
          job->clockTexts = std::make_unique<check::ClockTexts>(clock, firstSecond);
        job->never = check::CountNeverLines(files, job->path, *job->clockTexts);
      },
      [this, job] {
        Watch.checking = false;
        Watch.clockTexts = std::move(job->clockTexts);
        if (job->never == Notes.neverLines) return;
        Notes.neverLines = job->never;
        RefreshStatusTip();
      });
}

// At each scanner tick: only a schedule saved since the last check is read again.
void MainWindow::WatchSchedule() {
  if (!Watch.schedulePath.empty() && desktop.files.StampOf(Watch.schedulePath) == Watch.checked) return;
  CheckSchedule();
}

}  // namespace postclock

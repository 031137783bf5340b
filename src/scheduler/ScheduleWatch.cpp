#include <limits>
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
  std::vector<check::NextPost> next;
};

// How many of the coming posts a check keeps for the tooltip; reading the file again after
// that many have gone out costs little.
constexpr std::size_t kUpcoming = 8;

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
    Watch.upcoming.clear();
    Watch.upcomingUntil = std::numeric_limits<std::int64_t>::max();
    if (Notes.neverLines != 0 || !Notes.nextPost.empty()) {
      Notes.neverLines = 0;
      Notes.nextPost.clear();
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
        // From the next second: what is due now is being served.
        check::NextPosts next(*job->clockTexts, firstSecond + 1, kUpcoming);
        job->never = check::CountNeverLines(files, job->path, *job->clockTexts, firstSecond, &next);
        job->next = next.Finish();
      },
      [this, job, firstSecond] {
        Watch.checking = false;
        Watch.clockTexts = std::move(job->clockTexts);
        Watch.upcoming = std::move(job->next);
        Watch.upcomingUntil = firstSecond + 1 + check::ClockTexts::kDaySeconds;
        const bool changed = job->never != Notes.neverLines;
        Notes.neverLines = job->never;
        if (!NoteNextPost(true) && changed) RefreshStatusTip();
      });
}

// The next post into the tooltip, as time passes it by: at each clock tick, and with `fresh`
// when a check brought new ones. True when the tooltip was refreshed.
bool MainWindow::NoteNextPost(bool fresh) {
  scheduler::WatchState& watch = Watch;
  const std::int64_t now = desktop.clock.NowMs() / 1000;
  std::size_t gone = 0;
  while (gone < watch.upcoming.size() && watch.upcoming[gone].second <= now) ++gone;
  if (gone == 0 && !fresh && now < watch.upcomingUntil) return false;
  watch.upcoming.erase(watch.upcoming.begin(), watch.upcoming.begin() + static_cast<std::ptrdiff_t>(gone));
  // The posts it kept have all gone by, or its day has: those after them are not known yet.
  if (!fresh && !watch.checking && (watch.upcoming.empty() || now >= watch.upcomingUntil)) {
    watch.upcomingUntil = std::numeric_limits<std::int64_t>::max();
    CheckSchedule();
    return true;
  }
  std::string next;
  if (!watch.upcoming.empty()) {
    const check::NextPost& post = watch.upcoming.front();
    next = post.time + " " + post.text;
  }
  if (next == Notes.nextPost) return false;
  Notes.nextPost = std::move(next);
  RefreshStatusTip();
  return true;
}

// At each scanner tick: only a schedule saved since the last check is read again.
void MainWindow::WatchSchedule() {
  if (!Watch.schedulePath.empty() && desktop.files.StampOf(Watch.schedulePath) == Watch.checked) return;
  CheckSchedule();
}

}  // namespace postclock

#include <memory>

#include "platform/DataPaths.h"
#include "scheduler/Scheduler.h"

namespace postclock::scheduler {

namespace {

// What one check takes to the worker and brings back.
struct NeverLinesJob {
  std::string path;
  std::size_t never = 0;
};

}  // namespace

// The whole file is read away from the window's thread, so that the tick after a save costs no
// more than any other; the count comes back between events. A save during a check is seen by
// the next tick after it.
void Scheduler::CheckSchedule() {
  if (watch.checking) return;
  if (watch.schedulePath.empty()) watch.schedulePath = SchedulePath();
  watch.checked = desktop_.files.StampOf(watch.schedulePath);
  if (!watch.checked || !countNeverLines) {
    if (notes_.neverLines != 0) {
      notes_.neverLines = 0;
      NotesChanged();
    }
    return;
  }
  auto job = std::make_shared<NeverLinesJob>();
  job->path = watch.schedulePath;
  const std::int64_t firstSecond = NowSecond();
  watch.checking = true;
  desktop_.worker.Run(
      // The count goes by value: the worker may still run it while the program ends.
      [count = countNeverLines, job, firstSecond](platform::TextFiles& files) {
        job->never = count(files, job->path, firstSecond);
      },
      [this, job] {
        watch.checking = false;
        if (job->never == notes_.neverLines) return;
        notes_.neverLines = job->never;
        NotesChanged();
      });
}

// At each scan tick: only a schedule saved since the last check is read again.
void Scheduler::WatchSchedule() {
  if (!watch.schedulePath.empty() && desktop_.files.StampOf(watch.schedulePath) == watch.checked) return;
  CheckSchedule();
}

}  // namespace postclock::scheduler

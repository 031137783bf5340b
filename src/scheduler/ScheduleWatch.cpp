#include <limits>
#include <memory>

#include "platform/DataPaths.h"
#include "scheduler/Scheduler.h"

namespace postclock::scheduler {

namespace {

// What one look takes to the worker and brings back.
struct ReviewJob {
  std::string path;
  Scheduler::Review review;
};

constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

}  // namespace

// The whole file is read away from the window's thread, so that the tick after a save costs no
// more than any other; what it found comes back between events. A save during a look is seen
// by the next tick after it.
void Scheduler::CheckSchedule() {
  if (watch.checking) return;
  if (watch.schedulePath.empty()) watch.schedulePath = SchedulePath();
  watch.checked = desktop_.files.StampOf(watch.schedulePath);
  if (!watch.checked || !reviewSchedule) {
    watch.upcoming.clear();
    watch.upcomingUntil = std::numeric_limits<std::int64_t>::max();
    if (notes_.neverLines != 0 || !notes_.nextPost.empty()) {
      notes_.neverLines = 0;
      notes_.nextPost.clear();
      NotesChanged();
    }
    return;
  }
  auto job = std::make_shared<ReviewJob>();
  job->path = watch.schedulePath;
  const std::int64_t now = NowSecond();
  watch.checking = true;
  desktop_.worker.Run(
      // The look goes by value: the worker may still run it while the program ends.
      [review = reviewSchedule, job, now](platform::TextFiles& files) { job->review = review(files, job->path, now); },
      [this, job, now] {
        watch.checking = false;
        watch.upcoming = std::move(job->review.upcoming);
        watch.upcomingUntil = now + 1 + kDaySeconds;
        const bool changed = job->review.neverLines != notes_.neverLines;
        notes_.neverLines = job->review.neverLines;
        if (!NoteNextPost(true) && changed) NotesChanged();
      });
}

bool Scheduler::NoteNextPost(bool fresh) {
  const std::int64_t now = NowSecond();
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
  if (!watch.upcoming.empty()) next = watch.upcoming.front().time + " " + watch.upcoming.front().text;
  if (next == notes_.nextPost) return false;
  notes_.nextPost = std::move(next);
  NotesChanged();
  return true;
}

// At each scan tick: only a schedule saved since the last look is read again.
void Scheduler::WatchSchedule() {
  if (!watch.schedulePath.empty() && desktop_.files.StampOf(watch.schedulePath) == watch.checked) return;
  CheckSchedule();
}

}  // namespace postclock::scheduler

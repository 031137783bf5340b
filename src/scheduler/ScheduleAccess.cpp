#include <string>

#include "platform/DataPaths.h"
#include "scheduler/Scheduler.h"

namespace postclock::scheduler {

std::string Scheduler::SchedulePath() const { return DataPath(desktop_.window, kScheduleFile); }

void Scheduler::EndSpell(const std::string& ending) {
  if (notes_.scheduleNotRead.empty()) return;
  const std::string began = notes_.scheduleNotReadSinceText;
  const std::string ended = logs_.StampOf(NowSecond());
  desktop_.diagnostics.Warn(SchedulePath() + " " + ending + " (it could not be read from " + began + " to " + ended +
                            ": " + notes_.scheduleNotRead + ")");
  const std::string outcome = "not read: " + notes_.scheduleNotRead + ", from " + began + " to " + ended;
  notes_.scheduleNotRead.clear();
  logs_.RecordHistory(outcome, {}, {});
  NotesChanged();
}

void Scheduler::ScheduleNotRead(std::string_view reason) {
  // No file at all is no news: an editor that saves by deleting and writing anew leaves none
  // for a moment, and a spell that goes on or ends shows at the next pass.
  if (!desktop_.files.StampOf(SchedulePath())) return;
  const std::string why = reason.empty() ? std::string("unknown error") : std::string(reason);
  if (why == notes_.scheduleNotRead) return;
  EndSpell("cannot be read for another reason now");
  notes_.scheduleNotRead = why;
  notes_.scheduleNotReadSince = NowSecond();
  notes_.scheduleNotReadSinceText = logs_.StampOf(notes_.scheduleNotReadSince);
  desktop_.diagnostics.Warn(SchedulePath() + " cannot be read: " + why +
                            "; posts due meanwhile are neither opened nor logged");
  NotesChanged();
}

void Scheduler::ScheduleRead() {
  if (notes_.scheduleNotRead.empty()) return;
  EndSpell("can be read again");
}

void Scheduler::EndScheduleSpell() { EndSpell("was still unreadable at the end"); }

}  // namespace postclock::scheduler

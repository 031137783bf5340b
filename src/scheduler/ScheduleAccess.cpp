#include "scheduler/ScheduleAccess.h"

#include <string>

#include "app/DataPaths.h"
#include "app/MainWindow.h"
#include "posting/History.h"

namespace postclock::scheduler {

namespace {

std::int64_t Now(MainWindow& form) { return form.desktop.clock.NowMs() / 1000; }

void EndSpell(MainWindow& form, const std::string& ending) {
  StatusNotes& notes = form.Notes;
  if (notes.scheduleNotRead.empty()) return;
  const std::string began = notes.scheduleNotReadSinceText;
  const std::string ended = posting::StampOf(form, Now(form));
  form.desktop.diagnostics.Warn(DataPath(form.desktop.window, kScheduleFile) + " " + ending +
                                " (it could not be read from " + began + " to " + ended + ": " + notes.scheduleNotRead +
                                ")");
  const std::string outcome = "not read: " + notes.scheduleNotRead + ", from " + began + " to " + ended;
  notes.scheduleNotRead.clear();
  posting::RecordHistory(form, outcome, {}, {});
  form.RefreshStatusTip();
}

}  // namespace

void ScheduleNotRead(MainWindow& form, std::string_view reason) {
  // No file at all is no news: an editor that saves by deleting and writing anew leaves none
  // for a moment, and a spell that goes on or ends shows at the next pass.
  if (!form.desktop.files.StampOf(DataPath(form.desktop.window, kScheduleFile))) return;
  const std::string why = reason.empty() ? std::string("unknown error") : std::string(reason);
  StatusNotes& notes = form.Notes;
  if (why == notes.scheduleNotRead) return;
  EndSpell(form, "cannot be read for another reason now");
  notes.scheduleNotRead = why;
  notes.scheduleNotReadSince = Now(form);
  notes.scheduleNotReadSinceText = posting::StampOf(form, notes.scheduleNotReadSince);
  form.desktop.diagnostics.Warn(DataPath(form.desktop.window, kScheduleFile) + " cannot be read: " + why +
                                "; posts due meanwhile are neither opened nor logged");
  form.RefreshStatusTip();
}

void ScheduleRead(MainWindow& form) {
  if (form.Notes.scheduleNotRead.empty()) return;
  EndSpell(form, "can be read again");
}

void EndScheduleSpell(MainWindow& form) { EndSpell(form, "was still unreadable at the end"); }

}  // namespace postclock::scheduler

#include <functional>
#include <memory>
#include <string_view>

#include "app/DataPaths.h"
#include "app/Form1.h"
#include "check/ScheduleCheck.h"

namespace postclock {

// Counts the schedule's lines that can never go out into the status bar's tooltip.
void Form1::CheckSchedule() {
  scheduler::WatchState& watch = Watch;
  if (watch.schedulePath.empty()) watch.schedulePath = DataPath(desktop.window, kScheduleFile);
  auto& files = desktop.files;
  watch.checked = files.StampOf(watch.schedulePath);
  std::size_t never = 0;
  if (watch.checked) {
    if (!watch.clockTexts || watch.clockTexts->Empty())
      watch.clockTexts = std::make_unique<check::ClockTexts>(desktop.clock, desktop.clock.NowMs() / 1000);
    check::ScheduleCheck check(*watch.clockTexts, false);
    files.CloseAll();
    if (files.OpenInput(watch.schedulePath)) {
      std::size_t number = 0;
      // Lines found with memchr and decoded in runs: reading them one by one cost more than
      // checking them.
      auto visit = [&](std::string_view bytes) {
        watch.line.clear();
        files.AppendDecoded(watch.line, bytes);
        check.AddLine(++number, watch.line);
        return true;
      };
      if (!files.ReadRawLines(std::ref(visit)))
        while (files.AtEnd() == false && files.ReadLine(watch.line)) check.AddLine(++number, watch.line);
      files.CloseAll();
      check.Finish();
      never = check.NeverLines();
    }
  }
  if (never != Notes.neverLines) {
    Notes.neverLines = never;
    RefreshStatusTip();
  }
}

// At each scanner tick: only a schedule saved since the last check is read again.
void Form1::WatchSchedule() {
  if (!Watch.schedulePath.empty() && desktop.files.StampOf(Watch.schedulePath) == Watch.checked) return;
  CheckSchedule();
}

}  // namespace postclock

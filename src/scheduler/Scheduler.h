#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "posting/Logs.h"
#include "posting/Post.h"
#include "scheduler/ScanState.h"
#include "scheduler/WatchState.h"

namespace postclock::scheduler {

// Runs and pauses the scan of the schedule: each second, while it runs, the lines due by the
// clock are found, and the one that goes out is handed on as a post; those whose time passed
// are logged as missed. It also watches the file for lines that can never go out.
class Scheduler {
 public:
  Scheduler(platform::Desktop& desktop, posting::Logs& logs);
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  Timer ScanTimer{"ScanTimer", 1000, false};

  // The clock text the user sees, which the scan compares the lines with.
  std::function<std::string_view()> shownClockText;
  // Whether a post handed on earlier is still under way: nothing else goes out meanwhile.
  std::function<bool()> postUnderWay;
  // The post that goes out now.
  std::function<void(const posting::Post&)> onDue;
  // What a look over the whole schedule found: the lines that can never go out, and the first
  // posts still to come, in serving order.
  struct Review {
    std::size_t neverLines = 0;
    std::vector<UpcomingPost> upcoming;
  };
  // Looks over the schedule at `path` on the worker's thread, one look at a time; `now` is the
  // second the look began.
  std::function<Review(platform::TextFiles& files, const std::string& path, std::int64_t now)> reviewSchedule;
  // Called after the notes changed.
  std::function<void()> onNotesChanged;

  // What the status bar's tooltip tells of the schedule.
  struct Notes {
    // Lines of the schedule that can never go out (see postclock --check).
    std::size_t neverLines = 0;
    // The next post due, "08:30:00 Merry Christmas"; empty when none is known within a day.
    std::string nextPost;
    // Why the scan could not read the schedule at its last pass, and since when (seconds since
    // the epoch, and as the tooltip gives it); empty while it can.
    std::string scheduleNotRead;
    std::int64_t scheduleNotReadSince = 0;
    std::string scheduleNotReadSinceText;
  };
  const Notes& notes() const { return notes_; }

  // A start while running changes nothing: what is waiting to go out stays waiting, and a
  // second already compared is not compared again.
  void Start();
  void Pause();
  bool Running() const { return running_; }
  // The post handed on is done with; a pause pressed meanwhile holds.
  void PostDone();
  // The program ends: the scan stops, and an unreadable spell that lasts until then is logged.
  void EndScheduleSpell();
  void Stop();

  void OnScanTick();
  // Counts the schedule's lines that can never go out into the notes; WatchSchedule does so only
  // when the file changed since.
  void CheckSchedule();
  void WatchSchedule();
  // The next post into the notes, as time passes it by: at each clock tick, and with `fresh`
  // when a look brought new ones. True when the notes changed.
  bool NoteNextPost(bool fresh);

  ScanState scan;
  WatchState watch;

 private:
  // A spell during which the scan cannot read the schedule (a FIFO or a folder in its place, no
  // right to read it): posts due meanwhile are neither opened nor logged, so it is said where the
  // user looks. A missing file neither begins nor ends a spell. Standard error once per reason
  // and again when the file can be read; the tooltip while it lasts, with the time since when; a
  // line in History.db when it ends, "not read: REASON" with the times it began and ended.
  void ScheduleNotRead(std::string_view reason);
  // Costs nothing while no spell lasts.
  void ScheduleRead();
  void EndSpell(const std::string& ending);
  std::string SchedulePath() const;
  std::int64_t NowSecond() const { return desktop_.clock.NowMs() / 1000; }
  void NotesChanged() {
    if (onNotesChanged) onNotesChanged();
  }

  platform::Desktop& desktop_;
  posting::Logs& logs_;
  Notes notes_;
  bool running_ = false;
  // The post handed on, its buffers kept from one post to the next.
  posting::Post post_;
};

}  // namespace postclock::scheduler

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/ClockTexts.h"
#include "platform/TextFiles.h"
#include "posting/PostLength.h"
#include "scheduler/DatedTime.h"
#include "scheduler/ServingModel.h"

namespace postclock::check {

// A schedule line that will not go out as its writer meant, and why. Line numbers count from 1,
// empty lines included, as editors count them. Lines made late by the same crowd one after
// another are one problem, at the first of them.
struct Problem {
  std::size_t line;
  std::string message;
};

// Checks a schedule line by line, as the scanner and dispatch would treat it, against the clock
// texts of a day. Whether a line is late depends on lines anywhere in the file, so the file is
// read twice: once to fill a table of the day's seconds (AddLine, Finish), once more to report
// (ReportLine, EndReport). What it keeps is that table, whatever the file's length.
class ScheduleCheck {
 public:
  using Report = std::function<void(const Problem&)>;

  // Dispatch logs a text longer than this instead of posting it.
  static constexpr std::size_t kLengthLimit = posting::kMaxPostLength;
  // How long a post keeps the scanner busy.
  static constexpr std::int64_t kSecondsPerPost = scheduler::ServingModel::kSecondsPerPost;

  // Without `report` only the lines that never go out are counted, as the window needs, and the
  // file is read once.
  explicit ScheduleCheck(const ClockTexts& clock, Report report = nullptr)
      : clock_(clock), report_(std::move(report)), now_(clock.First()) {}

  // Dated lines are judged from this real second on; by default the clock texts' first.
  void From(std::int64_t now) { now_ = now; }

  // First reading. One line of the file in the program's text; `notUtf8` when its bytes were
  // not UTF-8 and were read in the system's 8-bit code page.
  void AddLine(std::size_t number, std::string_view line, bool notUtf8 = false);
  // After the first reading: plays the day through the serving model.
  void Finish();
  bool Reports() const { return static_cast<bool>(report_); }
  // How the files read a line that is not UTF-8 (TextFiles::LegacyReading), for the report.
  void SetLegacyReading(std::string words) { legacyReading_ = std::move(words); }

  // Second reading, the same lines again: reports their problems in line order, except that a
  // run of late lines is reported when it ends, after the other problems of the lines within it.
  void ReportLine(std::size_t number, std::string_view line, bool notUtf8 = false);
  void EndReport();

  // Lines that can never go out: a time that no second shows, a date that is not one, a text
  // over the limit, or a post that would be more than a minute late; each line counted once. A
  // line whose date has gone by is not counted: it may well have gone out. Known after Finish.
  std::size_t NeverLines() const { return neverLines_; }

 private:
  // The lines of a second of the day are kept as how many there are and which of the first 64
  // are logged at once: more than 61 lines of one second can never all be served within the
  // minute, and the lines of a second are served in file order up to the first that is late.
  struct Crowd {
    std::uint64_t loggedFirst = 0;  // bit i: the second's line i (in file order) is logged at once
    std::uint32_t lines = 0;
    std::uint32_t loggedLines = 0;
    std::uint32_t served = 0;  // after Finish: how many of its lines go out or are logged in time
    std::uint32_t seen = 0;    // in the second reading: its lines read so far
  };
  struct Line;
  Line Read(std::size_t number, std::string_view line, bool notUtf8, bool report);
  template <class Add, class NeverMatches>
  void ReadDated(const scheduler::DatedTime& dated, Line& result, Add& add, NeverMatches& neverMatches);
  void EndRun();

  const ClockTexts& clock_;
  const Report report_;
  std::int64_t now_;
  std::vector<Crowd> crowds_;     // by second of the day, made with the first line that has one
  std::vector<Problem> pending_;  // the problems of the line being reported
  std::size_t neverLines_ = 0;
  std::string legacyReading_ = "in the system's 8-bit code page";
  bool seenText_ = false;
  bool utf16_ = false;
  // The run of late lines being reported: its first and last line and how many it holds.
  std::size_t runFirst_ = 0, runLast_ = 0, runLines_ = 0;
};

// Feeds the whole file, as bytes, to `check` line by line, by the text files' own rules (line
// ends, byte-order mark, the decoding of a line that is not UTF-8 as `files` decodes it), and
// finishes it.
void CheckScheduleBytes(std::string_view bytes, const platform::TextFiles& files, ScheduleCheck& check);

// The same over a file read in pieces: `read` hands every piece of the file, from its start, to
// the function it is given, and returns false when the file could not be read to its end; it is
// called twice when the check reports. False when a reading failed.
using ReadPieces = std::function<bool(const std::function<void(std::string_view piece)>& piece)>;
bool CheckSchedule(const ReadPieces& read, const platform::TextFiles& files, ScheduleCheck& check);

// Hands each line of a file read in pieces, decoded as `files` decodes it, to `visit` with its
// number (from 1, empty lines counted); false when the reading failed.
using VisitLine = std::function<void(std::size_t number, std::string_view line)>;
bool ReadScheduleLines(const ReadPieces& read, const platform::TextFiles& files, const VisitLine& visit);

}  // namespace postclock::check

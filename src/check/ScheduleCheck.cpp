#include "check/ScheduleCheck.h"

#include <algorithm>
#include <optional>

#include "check/DatedLines.h"
#include "platform/Utf16Text.h"
#include "platform/LineEnds.h"
#include "platform/Utf8.h"
#include "posting/PostAddress.h"
#include "posting/VisibleText.h"
#include "scheduler/ServingModel.h"
#include "scheduler/ScheduleLine.h"

namespace postclock::check {

namespace {

std::size_t Separators(std::string_view line) {
  std::size_t n = 0;
  for (std::size_t at = line.find(scheduler::kFieldSeparator); at != std::string_view::npos;
       at = line.find(scheduler::kFieldSeparator, at + scheduler::kFieldSeparator.size()))
    ++n;
  return n;
}

// "a control character (U+0000) in the text" when the text or the link holds one.
std::optional<std::string> ControlIn(std::string_view text, std::string_view link) {
  const char* where = "text";
  auto c = posting::FirstControlInText(text);
  if (!c) {
    where = "link";
    c = posting::FirstControlCharacter(link);
  }
  if (!c) return std::nullopt;
  return "a control character (" + posting::CodePointName(*c) + ") in the " + where;
}

bool HasContent(std::string_view line) {
  return line.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos;
}

}  // namespace

struct ScheduleCheck::Line {
  std::optional<std::int32_t> second;  // of the day, counted from the clock texts' first second
  bool logged = false;                 // at its time instead of posted, which takes only its tick
  bool never = false;                  // can never go out, whatever the other lines
};

// A dated line due within the coming day joins the crowd of its second; one further off is not
// played through the day.
template <class Add, class NeverMatches>
void ScheduleCheck::ReadDated(const scheduler::DatedTime& dated, Line& result, Add& add, NeverMatches& neverMatches) {
  using Kind = DatedPlace::Kind;
  switch (PlaceDated(clock_, now_, dated).kind) {
    case Kind::Due:
      result.second = clock_.SecondOf(dated.time);
      break;
    case Kind::Later:
      break;
    case Kind::NotADate:
      result.never = true;
      add([&] { return "date " + std::string(dated.date) + " is not a day of the calendar: the line never goes out"; });
      break;
    case Kind::Past:
      add([&] {
        return "date " + std::string(dated.date) + " at " + posting::ShowInvisible(dated.time) +
               " has gone by: the line goes out no more";
      });
      break;
    case Kind::TimeNeverMatches:
      neverMatches(dated.time);
      break;
  }
}

ScheduleCheck::Line ScheduleCheck::Read(std::size_t number, std::string_view line, bool notUtf8, bool report) {
  // The messages are made only when they are reported.
  auto add = [&](auto make) {
    if (report) pending_.push_back({number, make()});
  };
  Line result;
  if (!seenText_ && platform::LooksUtf16(line)) {
    utf16_ = true;
    add([] {
      return std::string(
          "the file is saved as UTF-16, which the program does not read: save it as UTF-8 "
          "(the encoding choice of the editor's Save As)");
    });
  }
  seenText_ = true;
  if (utf16_) {
    // Nothing in it can ever match; count the lines that would hold a post.
    result.never = HasContent(line);
    return result;
  }

  const auto fields = scheduler::SplitScheduleLine(line);
  // An empty time never matches, even while the clock shows nothing.
  if (!fields.time.empty()) result.second = clock_.SecondOf(fields.time);
  const auto dated = result.second ? std::nullopt : scheduler::SplitDated(fields.time);
  const auto neverMatches = [&](std::string_view time) {
    result.never = true;
    add([&] {
      std::string message = "time \"" + posting::ShowInvisible(time) + "\" never matches";
      if (clock_.Example().empty())
        message += ": the clock gives no time";
      else
        message += ": the clock shows times like " + posting::ShowInvisible(clock_.Example());
      return message;
    });
  };
  if (fields.time.empty()) {
    result.never = true;
    add([] { return std::string("the time is empty: the line never goes out"); });
  } else if (dated) {
    ReadDated(*dated, result, add, neverMatches);
  } else if (!result.second) {
    neverMatches(fields.time);
  }
  const std::size_t length = posting::PostLength(fields.text);
  if (length > kLengthLimit) {
    result.logged = result.never = true;
    add([&] {
      return "text of " + std::to_string(length) + " characters, over " + std::to_string(kLengthLimit) +
             ": it is logged in Errors.db, not posted";
    });
  } else if (const auto control = ControlIn(fields.text, fields.link)) {
    result.logged = result.never = true;
    add([&] { return *control + ": it is logged in Errors.db, not posted"; });
  }
  if (!report) return result;
  const std::size_t separators = Separators(line);
  if (separators > 2) add([] { return std::string("more than two \"---\": what follows the link is cut off"); });
  if (fields.text.empty()) add([] { return std::string("the text is empty"); });
  // A link may be left out; one written as nothing after its "---" is a slip.
  if (fields.link.empty() && separators >= 2) add([] { return std::string("the link is empty"); });
  if (notUtf8) add([&] { return "bytes that are not UTF-8, read " + legacyReading_ + ": save the file as UTF-8"; });
  return result;
}

void ScheduleCheck::AddLine(std::size_t number, std::string_view line, bool notUtf8) {
  if (line.empty()) return;  // the scanner passes over it
  const Line read = Read(number, line, notUtf8, false);
  if (read.never) ++neverLines_;
  if (!read.second) return;
  if (crowds_.empty()) crowds_.resize(ClockTexts::kDaySeconds);
  Crowd& crowd = crowds_[static_cast<std::size_t>(*read.second)];
  if (read.logged) {
    if (crowd.lines < 64) crowd.loggedFirst |= std::uint64_t{1} << crowd.lines;
    ++crowd.loggedLines;
  }
  ++crowd.lines;
}

// The scanner serves due lines one at a time, the earliest second first and the upper line
// first within a second, and logs a line still waiting a minute after its second. Twice round
// the day, so that posts just before the day's first second delay those just after it; the
// second round tells. A line that is late leaves the scanner as it was, so the rest of its
// second are late too: what a second serves is how many of its first lines.
void ScheduleCheck::Finish() {
  static_assert(scheduler::ServingModel::kCatchUpSeconds < 63,
                "a second's line that can still be served has one of the first 64 bits");
  scheduler::ServingModel serving;
  for (int round = 0; round < 2 && !crowds_.empty(); ++round) {
    for (std::size_t s = 0; s < crowds_.size(); ++s) {
      Crowd& crowd = crowds_[s];
      if (crowd.lines == 0) continue;
      const std::int64_t at = static_cast<std::int64_t>(s) + std::int64_t{round} * ClockTexts::kDaySeconds;
      std::uint32_t served = 0, loggedServed = 0;
      // Each served line takes at least a second, so the loop ends within the first 62.
      while (served < crowd.lines) {
        const bool logged = (crowd.loggedFirst >> served) & 1;
        if (!serving.Serve(at, logged ? scheduler::ServingModel::kSecondsPerLoggedPost : kSecondsPerPost)) break;
        loggedServed += logged;
        ++served;
      }
      crowd.served = served;
      // Lines logged at once were counted when read.
      if (round == 1) neverLines_ += (crowd.lines - served) - (crowd.loggedLines - loggedServed);
    }
  }
  // The second reading starts over.
  seenText_ = utf16_ = false;
}

void ScheduleCheck::ReportLine(std::size_t number, std::string_view line, bool notUtf8) {
  if (line.empty()) return;  // the scanner passes over it, and it parts no run
  pending_.clear();
  const Line read = Read(number, line, notUtf8, true);
  bool late = false;
  // A file changed between the readings may have a second the first did not.
  if (read.second && !crowds_.empty()) {
    Crowd& crowd = crowds_[static_cast<std::size_t>(*read.second)];
    late = crowd.seen++ >= crowd.served;
  }
  if (!late) EndRun();
  for (Problem& p : pending_) report_(p);
  if (!late) return;
  if (runLines_ == 0) runFirst_ = number;
  runLast_ = number;
  ++runLines_;
}

void ScheduleCheck::EndRun() {
  if (runLines_ == 0) return;
  const std::string each = " (each post counts " + std::to_string(kSecondsPerPost) +
                           " s against those after it, however long its page takes)";
  if (runLines_ == 1)
    report_({runFirst_,
             "too many posts close together: this one would be more than a minute late and is logged instead" + each});
  else
    report_({runFirst_, "too many posts close together: lines " + std::to_string(runFirst_) + " to " +
                            std::to_string(runLast_) + " (" + std::to_string(runLines_) +
                            " posts) would each be more than a minute late and are logged instead" + each});
  runLines_ = 0;
}

void ScheduleCheck::EndReport() { EndRun(); }

namespace {

// Divides pieces of a file into its lines as NextLine divides the whole: a line end may fall
// across two pieces (CR at the end of one, LF at the start of the next), and so may the
// byte-order mark. Only the line that spans pieces is copied.
class LineSplitter {
 public:
  explicit LineSplitter(const std::function<void(std::string_view)>& line) : line_(line) {}

  void Feed(std::string_view piece) {
    std::size_t pos = 0;
    if (atStart_) {
      while (pos < piece.size() && bom_ < platform::kUtf8Bom.size() && piece[pos] == platform::kUtf8Bom[bom_]) {
        ++pos;
        ++bom_;
      }
      if (pos == piece.size() && bom_ < platform::kUtf8Bom.size()) return;  // the mark may go on
      if (bom_ < platform::kUtf8Bom.size()) partial_.assign(platform::kUtf8Bom.substr(0, bom_));
      atStart_ = false;
    }
    if (afterCr_ && pos < piece.size()) {
      if (platform::ContinuesLineEnd('\r', static_cast<unsigned char>(piece[pos]))) ++pos;
      afterCr_ = false;
    }
    while (pos < piece.size()) {
      const char* found = platform::FindLineEnd(piece.data() + pos, piece.data() + piece.size());
      if (!found) {
        partial_.append(piece.substr(pos));
        return;
      }
      const auto end = static_cast<std::size_t>(found - piece.data());
      if (partial_.empty()) {
        line_(piece.substr(pos, end - pos));
      } else {
        partial_.append(piece.substr(pos, end - pos));
        line_(partial_);
        partial_.clear();
      }
      pos = end + 1;
      // The rest of the line end may be in the next piece.
      if (pos == piece.size())
        afterCr_ = piece[end] == '\r';
      else if (platform::ContinuesLineEnd(static_cast<unsigned char>(piece[end]),
                                          static_cast<unsigned char>(piece[pos])))
        ++pos;
    }
  }
  // A last line without a line end.
  void End() {
    if (atStart_ && bom_ < platform::kUtf8Bom.size()) partial_.assign(platform::kUtf8Bom.substr(0, bom_));
    if (!partial_.empty()) line_(partial_);
    partial_.clear();
  }

 private:
  const std::function<void(std::string_view)>& line_;
  std::string partial_;
  std::size_t bom_ = 0;
  bool atStart_ = true;
  bool afterCr_ = false;
};

// Hands each line of the file, decoded as `files` decodes it, to `visit` with its number.
template <class Visit>
bool ReadLines(const ReadPieces& read, const platform::TextFiles& files, Visit visit) {
  std::string text;
  std::size_t number = 0;
  const std::function<void(std::string_view)> line = [&](std::string_view bytes) {
    text.clear();
    files.AppendDecoded(text, bytes);
    visit(++number, text, !platform::IsUtf8(bytes));
  };
  LineSplitter lines(line);
  const bool ok = read([&](std::string_view piece) { lines.Feed(piece); });
  lines.End();
  return ok;
}

}  // namespace

bool CheckSchedule(const ReadPieces& read, const platform::TextFiles& files, ScheduleCheck& check) {
  check.SetLegacyReading(files.LegacyReading());
  bool ok = ReadLines(read, files,
                      [&](std::size_t n, std::string_view line, bool notUtf8) { check.AddLine(n, line, notUtf8); });
  check.Finish();
  if (!ok || !check.Reports()) return ok;
  ok = ReadLines(read, files,
                 [&](std::size_t n, std::string_view line, bool notUtf8) { check.ReportLine(n, line, notUtf8); });
  check.EndReport();
  return ok;
}

bool ReadScheduleLines(const ReadPieces& read, const platform::TextFiles& files, const VisitLine& visit) {
  return ReadLines(read, files, [&](std::size_t n, std::string_view line, bool) { visit(n, line); });
}

void CheckScheduleBytes(std::string_view bytes, const platform::TextFiles& files, ScheduleCheck& check) {
  CheckSchedule(
      [bytes](const std::function<void(std::string_view)>& piece) {
        piece(bytes);
        return true;
      },
      files, check);
}

}  // namespace postclock::check

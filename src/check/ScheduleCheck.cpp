#include "check/ScheduleCheck.h"

#include <algorithm>
#include <optional>

#include "check/Utf16Text.h"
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

// The program's text of a line's bytes into `out`; false when some byte is not UTF-8.
bool Decode(std::string_view bytes, std::string& out) {
  out.clear();
  bool utf8 = true;
  for (std::size_t i = 0; i < bytes.size();) {
    if (const auto cp = platform::DecodeUtf8(bytes, i)) {
      out.append(bytes.substr(i, cp->bytes));
      i += cp->bytes;
    } else {
      const auto b = static_cast<unsigned char>(bytes[i++]);
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
      utf8 = false;
    }
  }
  return utf8;
}

// "a control character (U+0000) in the text" when the text or the link holds one.
std::optional<std::string> ControlIn(std::string_view text, std::string_view link) {
  const char* where = "text";
  auto c = posting::FirstControlCharacter(text);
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


void ScheduleCheck::AddLine(std::size_t number, std::string_view line, bool notUtf8) {
  if (line.empty()) return;  // the scanner passes over it
  if (!seenText_ && LooksUtf16(line)) {
    utf16_ = true;
    Add(number, [] {
      return std::string(
          "the file is saved as UTF-16, which the program does not read: save it as UTF-8 "
          "(the encoding choice of the editor's Save As)");
    });
  }
  seenText_ = true;
  if (utf16_) {
    // Nothing in it can ever match; count the lines that would hold a post.
    if (HasContent(line)) ++neverLines_;
    return;
  }

  const auto fields = scheduler::SplitScheduleLine(line);
  bool never = false;
  const auto second = clock_.SecondOf(fields.time);
  if (!second) {
    never = true;
    Add(number, [&] {
      std::string message = "time \"" + posting::Visible(fields.time) + "\" never matches";
      if (clock_.Example().empty())
        message += ": the clock gives no time";
      else
        message += ": the clock shows times like " + clock_.Example();
      return message;
    });
  }
  const std::size_t length = platform::Utf16Length(fields.text);
  const bool overLong = length > kLengthLimit;
  // Logged at its time instead of posted, which takes the scanner no longer than its tick.
  bool logged = overLong;
  if (overLong) {
    never = true;
    Add(number, [&] {
      return "text of " + std::to_string(length) + " characters, over " + std::to_string(kLengthLimit) +
             ": it is logged in Errors.db, not posted";
    });
  } else if (const auto control = ControlIn(fields.text, fields.link)) {
    logged = never = true;
    Add(number, [&] { return *control + ": it is logged in Errors.db, not posted"; });
  }
  if (Separators(line) > 2) Add(number, [] { return std::string("more than two \"---\": what follows the link is cut off"); });
  if (fields.text.empty()) Add(number, [] { return std::string("the text is empty"); });
  // A link may be left out; one written as nothing after its "---" is a slip.
  if (fields.link.empty() && Separators(line) >= 2) Add(number, [] { return std::string("the link is empty"); });
  if (notUtf8)
    Add(number, [] { return std::string("bytes that are not UTF-8, read as Latin-1 letters: save the file as UTF-8"); });

  if (never) ++neverLines_;
  if (!second) return;
  if (!messages_) {
    if (crowds_.empty()) crowds_.resize(ClockTexts::kDaySeconds);
    Crowd& crowd = crowds_[static_cast<std::size_t>(*second)];
    if (logged) {
      if (crowd.lines < 64) crowd.overLongFirst |= std::uint64_t{1} << crowd.lines;
      ++crowd.overLongLines;
    }
    ++crowd.lines;
    return;
  }
  // A logged post takes the scanner no longer than its tick.
  due_.push_back({number, *second, logged ? scheduler::ServingModel::kSecondsPerLoggedPost : kSecondsPerPost, never});
}

// Finish's rule over the crowds of each second: the same order (by second, then file order),
// the same lines served, and the late ones counted unless they were counted already.
void ScheduleCheck::FinishCounting() {
  static_assert(scheduler::ServingModel::kCatchUpSeconds < 63,
                "a second's line that can still be served has one of the first 64 bits");
  scheduler::ServingModel serving;
  for (int round = 0; round < 2 && !crowds_.empty(); ++round) {
    for (std::size_t s = 0; s < crowds_.size(); ++s) {
      const Crowd& crowd = crowds_[s];
      if (crowd.lines == 0) continue;
      const std::int64_t at = static_cast<std::int64_t>(s) + std::int64_t{round} * ClockTexts::kDaySeconds;
      std::uint32_t served = 0, overLongServed = 0;
      // Each served line takes at least a second, so the loop ends within the first 62.
      while (served < crowd.lines) {
        const bool overLong = (crowd.overLongFirst >> served) & 1;
        if (!serving.Serve(at, overLong ? scheduler::ServingModel::kSecondsPerLoggedPost : kSecondsPerPost)) break;
        overLongServed += overLong;
        ++served;
      }
      // Over-long lines were counted when read.
      if (round == 1) neverLines_ += (crowd.lines - served) - (crowd.overLongLines - overLongServed);
    }
  }
}

// The scanner serves due lines one at a time, the earliest second first and the upper line
// first within a second, and logs a line still waiting a minute after its second. Twice round
// the day, so that posts just before the day's first second delay those just after it; the
// second round tells.
void ScheduleCheck::Finish() {
  if (!messages_) {
    FinishCounting();
    return;
  }
  std::stable_sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) { return a.second < b.second; });
  scheduler::ServingModel serving;
  for (int round = 0; round < 2; ++round) {
    for (Due& d : due_) {
      const std::int64_t at = d.second + std::int64_t{round} * ClockTexts::kDaySeconds;
      // Only the second round tells: the first sets how busy the scanner is at midnight.
      if (!serving.Serve(at, d.busySeconds) && round == 1) {
        Add(d.line, [] {
          return "too many posts close together: this one would be more than a minute late and is logged "
                 "instead (each post takes about " + std::to_string(kSecondsPerPost) + " s)";
        });
        if (!d.counted) ++neverLines_;
      }
    }
  }
  std::stable_sort(problems_.begin(), problems_.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
}

void CheckScheduleBytes(std::string_view bytes, ScheduleCheck& check) {
  std::size_t pos = bytes.starts_with(platform::kUtf8Bom) ? platform::kUtf8Bom.size() : 0;
  std::string line;
  for (std::size_t number = 1; pos < bytes.size(); ++number) {
    const bool utf8 = Decode(platform::NextLine(bytes, pos), line);
    check.AddLine(number, line, !utf8);
  }
  check.Finish();
}

}  // namespace postclock::check

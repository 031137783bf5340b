#include "platform/posix/PosixClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace postclock::posix {

std::int64_t PosixClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// strftime of `format` at any length. A mark before the format keeps the result from being
// empty, so that 0 from strftime only ever means a buffer too small.
std::optional<std::string> Format(const char* markedFormat, const std::tm& tm) {
  std::string buf(64, '\0');
  for (;;) {
    const std::size_t n = std::strftime(buf.data(), buf.size(), markedFormat, &tm);
    if (n > 0) {
      buf.resize(n);
      buf.erase(0, 1);
      return buf;
    }
    if (buf.size() >= (std::size_t{1} << 20)) return std::nullopt;  // no locale writes that much
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

std::optional<std::string> PosixClock::TimeText(std::int64_t epochSecond) const {
  const std::time_t t = static_cast<std::time_t>(epochSecond);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  return Format(markedFormat_.c_str(), tm);
}

const PosixClock::Seasons& PosixClock::SeasonsOf(std::int64_t epochSecond, const Zone& zone) const {
  // One slot for each season, so that a clock that crosses a change looks up no more.
  Seasons& kept = seasons_[zone.isDst > 0 ? 1 : 0];
  if (kept.from == zone) return kept;
  kept = Seasons{zone, false, {}};
  // Week by week over a year: the first second whose zone is another season's.
  constexpr std::int64_t kWeek = 7 * 24 * 3600;
  for (int week = 1; week <= 53 && !kept.found; ++week) {
    for (const std::int64_t sign : {1, -1}) {
      const std::time_t t = static_cast<std::time_t>(epochSecond + sign * week * kWeek);
      std::tm tm{};
      if (!localtime_r(&t, &tm) || tm.tm_isdst < 0 || (tm.tm_isdst > 0) == (zone.isDst > 0)) continue;
      kept.found = true;
      kept.other = Zone{tm.tm_isdst, tm.tm_gmtoff, tm.tm_zone ? tm.tm_zone : ""};
      break;
    }
  }
  return kept;
}

std::optional<std::string> PosixClock::OtherSeasonTimeText(std::int64_t epochSecond) const {
  const std::time_t t = static_cast<std::time_t>(epochSecond);
  std::tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_isdst < 0) return std::nullopt;
  const Seasons& seasons = SeasonsOf(epochSecond, Zone{tm.tm_isdst, tm.tm_gmtoff, tm.tm_zone ? tm.tm_zone : ""});
  if (!seasons.found) return std::nullopt;
  // The same hours, minutes and seconds under the other zone's name and offset (%Z, %z).
  std::tm other = tm;
  other.tm_isdst = seasons.other.isDst;
  other.tm_gmtoff = seasons.other.offset;
  other.tm_zone = seasons.other.name.c_str();
  auto text = Format(markedFormat_.c_str(), other);
  if (text && text == Format(markedFormat_.c_str(), tm)) return std::nullopt;
  return text;
}

std::optional<std::string> PosixClock::LocalStamp(std::int64_t epochSecond) const {
  const std::time_t t = static_cast<std::time_t>(epochSecond);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  char buf[64];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  if (n == 0) return std::nullopt;
  return std::string(buf, n);
}

std::optional<platform::LocalDate> PosixClock::LocalDateOf(std::int64_t epochSecond) const {
  const std::time_t t = static_cast<std::time_t>(epochSecond);
  std::tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year < -1900 || tm.tm_year > 9999 - 1900) return std::nullopt;
  char buf[16];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm) != 10) return std::nullopt;
  platform::LocalDate date;
  std::copy(buf, buf + 10, date.iso.begin());
  return date;
}

}  // namespace postclock::posix

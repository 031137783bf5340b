#include "platform/posix/PosixClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace postclock::posix {

std::int64_t PosixClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::string> PosixClock::TimeText(std::int64_t epochSecond) const {
  const std::time_t t = static_cast<std::time_t>(epochSecond);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  char buf[64];
  const std::size_t n = std::strftime(buf, sizeof buf, "%X", &tm);
  if (n == 0) return std::nullopt;
  return std::string(buf, n);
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

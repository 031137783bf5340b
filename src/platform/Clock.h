#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace postclock::platform {

// Real time and its local time-of-day text.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds of real time since the Unix epoch.
  virtual std::int64_t NowMs() const = 0;
  // The local time of day of a real second in the user's long time format (hours, minutes,
  // seconds, with the format's separators and designators, no date); nullopt when it cannot
  // be read or converted.
  virtual std::optional<std::string> TimeText(std::int64_t epochSecond) const = 0;
  // The local date and time of a real second as "YYYY-MM-DD HH:MM:SS", whatever the locale;
  // nullopt when it cannot be converted.
  virtual std::optional<std::string> LocalStamp(std::int64_t epochSecond) const = 0;
};

}  // namespace postclock::platform

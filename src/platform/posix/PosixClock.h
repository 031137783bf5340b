#pragma once

#include "platform/Clock.h"

namespace postclock::posix {

// The system clock; time text from strftime's %X in the process's LC_TIME locale.
class PosixClock : public platform::Clock {
 public:
  std::int64_t NowMs() const override;
  std::optional<std::string> TimeText(std::int64_t epochSecond) const override;
  std::optional<std::string> LocalStamp(std::int64_t epochSecond) const override;
  std::optional<platform::LocalDate> LocalDateOf(std::int64_t epochSecond) const override;
};

}  // namespace postclock::posix

#pragma once

#include "platform/Clock.h"

namespace postclock::win32 {

// The system clock; the time text in the user's long time format (GetTimeFormatEx).
class Win32Clock : public platform::Clock {
 public:
  std::int64_t NowMs() const override;
  std::optional<std::string> TimeText(std::int64_t epochSecond) const override;
  std::optional<std::string> LocalStamp(std::int64_t epochSecond) const override;
  std::optional<platform::LocalDate> LocalDateOf(std::int64_t epochSecond) const override;
};

}  // namespace postclock::win32

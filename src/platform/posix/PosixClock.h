#pragma once

#include <string>

#include "platform/Clock.h"

namespace postclock::posix {

// The system clock; time text from strftime's `format` (%X: the process's LC_TIME locale).
class PosixClock : public platform::Clock {
 public:
  explicit PosixClock(std::string format = "%X") : markedFormat_("|" + format) {}

  std::int64_t NowMs() const override;
  std::optional<std::string> TimeText(std::int64_t epochSecond) const override;
  std::optional<std::string> OtherSeasonTimeText(std::int64_t epochSecond) const override;
  std::optional<std::string> LocalStamp(std::int64_t epochSecond) const override;
  std::optional<platform::LocalDate> LocalDateOf(std::int64_t epochSecond) const override;

 private:
  // A zone as localtime gives it, and the zone of its other season (found once, kept).
  struct Zone {
    int isDst = -1;
    long offset = 0;
    std::string name;
    bool operator==(const Zone&) const = default;
  };
  struct Seasons {
    Zone from;
    bool found = false;
    Zone other;
  };
  const Seasons& SeasonsOf(std::int64_t epochSecond, const Zone& zone) const;

  std::string markedFormat_;  // the format behind a mark; see Format in the source
  mutable Seasons seasons_[2];
};

}  // namespace postclock::posix

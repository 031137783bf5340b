#pragma once

#include <memory>
#include <optional>
#include <string>

#include "check/ClockTexts.h"
#include "platform/TextFiles.h"

namespace postclock::scheduler {

// What the window remembers of the schedule it last checked for lines that can never go out.
struct WatchState {
  std::string schedulePath;
  // The version of the file last checked; nullopt when there was none.
  std::optional<platform::TextFiles::Stamp> checked;
  // The day's clock texts, made at the first check: the time format does not change in a run.
  std::unique_ptr<check::ClockTexts> clockTexts;
  std::string line;
};

}  // namespace postclock::scheduler

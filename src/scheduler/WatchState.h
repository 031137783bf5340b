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
  // The day's clock texts, made at the first check; with the worker while a check runs.
  std::unique_ptr<check::ClockTexts> clockTexts;
  bool checking = false;  // a check is with the worker
};

}  // namespace postclock::scheduler

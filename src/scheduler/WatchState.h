#pragma once

#include <optional>
#include <string>

#include "platform/TextFiles.h"

namespace postclock::scheduler {

// What the scheduler remembers of the schedule it last checked for lines that can never go out.
struct WatchState {
  std::string schedulePath;
  // The version of the file last checked; nullopt when there was none.
  std::optional<platform::TextFiles::Stamp> checked;
  bool checking = false;  // a check is with the worker
};

}  // namespace postclock::scheduler

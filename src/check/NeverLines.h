#pragma once

#include <cstddef>
#include <string>

#include "check/ClockTexts.h"
#include "platform/TextFiles.h"

namespace postclock::check {

// The schedule's lines that can never go out (ScheduleCheck::NeverLines), read from `path`
// through `files`, which it leaves closed; 0 when the file cannot be read.
std::size_t CountNeverLines(platform::TextFiles& files, const std::string& path, const ClockTexts& clock);

}  // namespace postclock::check

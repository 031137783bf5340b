#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "check/ClockTexts.h"
#include "check/NextPosts.h"
#include "platform/TextFiles.h"

namespace postclock::check {

// The schedule's lines that can never go out (ScheduleCheck::NeverLines), read from `path`
// through `files`, which it leaves closed, with dated lines judged from the real second `now`;
// 0 when the file cannot be read. The same reading gives `next` its lines, when there is one.
std::size_t CountNeverLines(platform::TextFiles& files, const std::string& path, const ClockTexts& clock,
                            std::int64_t now, NextPosts* next = nullptr);

}  // namespace postclock::check

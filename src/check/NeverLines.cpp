#include "check/NeverLines.h"

#include <functional>
#include <string_view>

#include "check/ScheduleCheck.h"

namespace postclock::check {

std::size_t CountNeverLines(platform::TextFiles& files, const std::string& path, const ClockTexts& clock,
                            std::int64_t now, NextPosts* next) {
  ScheduleCheck check(clock);
  check.From(now);
  std::size_t number = 0;
  const auto add = [&](std::string_view text) {
    check.AddLine(++number, text);
    if (next) next->AddLine(number, text);
  };
  files.CloseAll();
  if (!files.OpenInput(path)) return 0;
  std::string line;
  // Lines found with memchr and decoded in runs: reading them one by one cost more than
  // checking them.
  auto visit = [&](std::string_view bytes) {
    line.clear();
    files.AppendDecoded(line, bytes);
    add(line);
    return true;
  };
  if (!files.ReadRawLines(std::ref(visit)))
    while (files.AtEnd() == false && files.ReadLine(line)) add(line);
  files.CloseAll();
  check.Finish();
  return check.NeverLines();
}

}  // namespace postclock::check

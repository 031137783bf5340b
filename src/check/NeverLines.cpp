#include "check/NeverLines.h"

#include <functional>
#include <string_view>

#include "check/ScheduleCheck.h"

namespace postclock::check {

std::size_t CountNeverLines(platform::TextFiles& files, const std::string& path, const ClockTexts& clock) {
  ScheduleCheck check(clock);
  files.CloseAll();
  if (!files.OpenInput(path)) return 0;
  std::size_t number = 0;
  std::string line;
  // Lines found with memchr and decoded in runs: reading them one by one cost more than
  // checking them.
  auto visit = [&](std::string_view bytes) {
    line.clear();
    files.AppendDecoded(line, bytes);
    check.AddLine(++number, line);
    return true;
  };
  if (!files.ReadRawLines(std::ref(visit)))
    while (files.AtEnd() == false && files.ReadLine(line)) check.AddLine(++number, line);
  files.CloseAll();
  check.Finish();
  return check.NeverLines();
}

}  // namespace postclock::check

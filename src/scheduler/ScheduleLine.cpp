#include "scheduler/ScheduleLine.h"

#include "platform/Trim.h"

namespace postclock::scheduler {

namespace {

// The field that starts at `from` and, when a separator ends it, the start of the next one.
std::string_view NextField(std::string_view line, std::size_t& from) {
  if (from == std::string_view::npos) return {};
  const std::size_t start = from;
  const std::size_t sep = line.find(kFieldSeparator, start);
  if (sep == std::string_view::npos) {
    from = std::string_view::npos;
    return TrimSpaces(line.substr(start));
  }
  from = sep + kFieldSeparator.size();
  return TrimSpaces(line.substr(start, sep - start));
}

}  // namespace

ScheduleLine SplitScheduleLine(std::string_view line) {
  std::size_t from = 0;
  ScheduleLine fields;
  fields.time = NextField(line, from);
  fields.text = NextField(line, from);
  fields.link = NextField(line, from);
  return fields;
}

}  // namespace postclock::scheduler

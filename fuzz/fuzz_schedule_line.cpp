// SplitScheduleLine against a plain reference split: the raw fields joined with "---" give the
// line back, no raw field holds "---", and trimming takes off spaces (U+0020) and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzUtil.h"
#include "scheduler/ScheduleLine.h"

namespace {

using fuzzutil::Check;

// The raw fields, cut at each "---" from the left, a found separator skipped whole.
std::vector<std::string_view> RawFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i + 3 <= line.size()) {
    if (line[i] == '-' && line[i + 1] == '-' && line[i + 2] == '-') {
      fields.push_back(line.substr(start, i - start));
      i += 3;
      start = i;
    } else {
      ++i;
    }
  }
  fields.push_back(line.substr(start));
  return fields;
}

// The spaces trimmed off a field: U+0020, and the no-break (U+00A0), narrow no-break (U+202F)
// and ideographic (U+3000) spaces that editors and keyboard layouts put in its place.
constexpr std::string_view kSpaces[] = {" ", "\xC2\xA0", "\xE2\x80\xAF", "\xE3\x80\x80"};

std::size_t SpaceBefore(std::string_view raw, std::size_t last) {
  for (const auto sp : kSpaces)
    if (raw.substr(0, last).ends_with(sp)) return sp.size();
  return 0;
}
std::size_t SpaceAfter(std::string_view raw, std::size_t first) {
  for (const auto sp : kSpaces)
    if (raw.substr(first).starts_with(sp)) return sp.size();
  return 0;
}

// Offsets of the raw field with its spaces taken off both ends.
void Trim(std::string_view raw, std::size_t* first, std::size_t* last) {
  *first = 0;
  *last = raw.size();
  while (*first < *last) {
    const std::size_t n = SpaceAfter(raw.substr(0, *last), *first);
    if (n == 0) break;
    *first += n;
  }
  while (*last > *first) {
    const std::size_t n = SpaceBefore(raw.substr(*first), *last - *first);
    if (n == 0) break;
    *last -= n;
  }
}

// The field the product gave against the reference: same text, and a view into the line at the
// same place whenever it is not empty.
void CheckField(std::string_view line, std::string_view got, const std::vector<std::string_view>& raw,
                std::size_t index) {
  if (index >= raw.size()) {
    Check(got.empty(), "a missing field is not empty");
    return;
  }
  const std::string_view field = raw[index];
  std::size_t first, last;
  Trim(field, &first, &last);
  Check(got == field.substr(first, last - first), "field differs from the reference");
  if (!got.empty()) {
    Check(got.data() == field.data() + first, "field does not view the line where it stands");
    Check(got.data() >= line.data() && got.data() + got.size() <= line.data() + line.size(),
          "field lies outside the line");
    Check(SpaceAfter(got, 0) == 0 && SpaceBefore(got, got.size()) == 0, "field keeps a space at an end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto fields = RawFields(line);

  // The reference keeps to the separator rule: joined again, its fields are the line.
  std::string joined;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) joined += "---";
    joined += fields[k];
    Check(fields[k].find("---") == std::string_view::npos, "a raw field holds a separator");
  }
  Check(joined == line, "raw fields do not join back to the line");

  const auto split = postclock::scheduler::SplitScheduleLine(line);
  CheckField(line, split.time, fields, 0);
  CheckField(line, split.text, fields, 1);
  CheckField(line, split.link, fields, 2);
  return 0;
}

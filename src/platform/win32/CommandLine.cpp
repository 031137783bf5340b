#include "platform/win32/CommandLine.h"

namespace postclock::win32 {

namespace {

void AppendQuotedArgument(std::u16string& out, std::u16string_view argument) {
  out += u'"';
  std::size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // Each backslash before a quotation mark doubled, then the mark itself escaped.
      out.append(backslashes * 2 + 1, u'\\');
    } else {
      out.append(backslashes, u'\\');
    }
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote would escape it.
  out.append(backslashes * 2, u'\\');
  out += u'"';
}

}  // namespace

std::optional<std::u16string> QuotedCommandLine(std::u16string_view program, std::u16string_view argument) {
  if (program.find(u'"') != std::u16string_view::npos) return std::nullopt;
  std::u16string line;
  line.reserve(program.size() + argument.size() + 8);
  line += u'"';
  line += program;
  line += u"\" ";
  AppendQuotedArgument(line, argument);
  return line;
}

}  // namespace postclock::win32

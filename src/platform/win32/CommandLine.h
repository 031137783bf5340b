#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace postclock::win32 {

// The command line that starts `program` with `argument` as its one argument, both in
// quotation marks with one space between, written so that a program splitting its command
// line by the Windows C runtime's rule (CommandLineToArgvW) gets `argument` back unchanged:
// backslashes that come before a quotation mark, or before the closing one, are doubled and
// the quotation mark is escaped. A program path is taken as it stands up to its closing quote,
// with no escapes, so one holding a quotation mark cannot be written: nullopt.
std::optional<std::u16string> QuotedCommandLine(std::u16string_view program, std::u16string_view argument);

}  // namespace postclock::win32

#pragma once

#include <string_view>

namespace postclock {

class Form1;

namespace posting {

// Separates the text from the link within a line of the log.
inline constexpr char kLogSeparator = '\t';

// Appends "text<TAB>link" and CR LF to Data/Errors.db, creating it if missing, on file number
// 1, which must be free; closes it again. False when the log could not be opened: nothing is
// written then, and a file that someone else holds open on number 1 is left alone.
bool AppendToErrorLog(Form1& form, std::string_view text, std::string_view link);

}  // namespace posting
}  // namespace postclock

#pragma once

#include <string>
#include <string_view>

namespace postclock::posting {

// Appends UTF-8 text with each control character (U+0000 to U+001F, U+007F to U+009F) written
// as "<U+XXXX>" in uppercase hex: a NUL would cut the line short in an editor, a TAB would
// split a log line's fields, and the others show as nothing at all.
void AppendVisible(std::string& out, std::string_view utf8);
std::string Visible(std::string_view utf8);

// Like Visible, and also each character that shows as nothing or as a plain space: the spaces
// other than U+0020, joiners, direction marks, the byte-order mark. For text shown to a user
// who must tell what is really there, as the schedule check does.
std::string ShowInvisible(std::string_view utf8);

// "U+XXXX", the way a character is named to people.
std::string CodePointName(char32_t c);

}  // namespace postclock::posting

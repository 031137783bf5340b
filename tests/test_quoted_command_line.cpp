/*
 * Checks how a program path and one argument are joined into a command line. Each table row pairs
 * a raw argument with the quoted text expected after a fixed program path that itself contains a
 * space, and a separate test covers a path for which no line results.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/CommandLine.h"

namespace postclock::win32 {
namespace {

struct Case {
  const char* name;
  std::u16string argument;
  std::u16string line;  // after the program part "\"C:\\A B\\e.exe\" "
};

TEST(QuotedCommandLine, OneArgumentWhateverItHolds) {
  // Backslashes double only where a quotation mark follows, the closing one included: a\"b has
  // one, which becomes two, plus one to escape the mark, so three.
  const Case cases[] = {
      {"plain path", u"C:\\Data\\Scheduled.db", u"\"C:\\Data\\Scheduled.db\""},
      {"spaces", u"C:\\My Posts\\Data\\Errors.db", u"\"C:\\My Posts\\Data\\Errors.db\""},
      {"empty", u"", u"\"\""},
      {"a trailing backslash is doubled", u"C:\\", u"\"C:\\\\\""},
      {"trailing backslashes are all doubled", u"a\\\\", u"\"a\\\\\\\\\""},
      {"a quotation mark is escaped", u"say \"hi\"", u"\"say \\\"hi\\\"\""},
      {"backslashes before a quotation mark are doubled", u"a\\\"b", u"\"a\\\\\\\"b\""},
      {"backslashes elsewhere stay", u"\\\\server\\share", u"\"\\\\server\\share\""},
      {"non-ASCII stays", u"C:\\Beitr\u00E4ge\\\u20AC.db", u"\"C:\\Beitr\u00E4ge\\\u20AC.db\""},
  };
  for (const auto& c : cases) {
    const auto line = QuotedCommandLine(u"C:\\A B\\e.exe", c.argument);
    ASSERT_TRUE(line) << c.name;
    EXPECT_EQ(*line, u"\"C:\\A B\\e.exe\" " + c.line) << c.name;
  }
}

TEST(QuotedCommandLine, AProgramPathWithAQuotationMarkCannotBeWritten) {
  EXPECT_FALSE(QuotedCommandLine(u"C:\\a\"b.exe", u"x"));
}

}  // namespace
}  // namespace postclock::win32

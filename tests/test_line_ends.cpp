// Schedules and Url.ini as either desktop's editors save them: CR LF, CR or LF line ends, mixed,
// with or without a UTF-8 byte-order mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SchedulerFixture.h"
#include "platform/LineEnds.h"

namespace postclock::testing {
namespace {

using LineList = std::vector<std::string>;
const std::string kBom = "\xEF\xBB\xBF";

struct LinesCase {
  const char* name;
  std::string bytes;
  LineList lines;
};

const LinesCase kLineCases[] = {
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"CR", "a\rb\r", {"a", "b"}},
    {"LF", "a\nb\n", {"a", "b"}},
    {"mixed", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
    {"a final line without an end", "a\nb", {"a", "b"}},
    {"LF LF is an empty line", "a\n\nb", {"a", "", "b"}},
    {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
    {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
    {"a mark alone", kBom, {}},
    {"a mark and CR LF", kBom + "a\r\nb\r\n", {"a", "b"}},
    {"a mark and LF", kBom + "a\nb", {"a", "b"}},
    {"a mark and an empty line", kBom + "\n", {""}},
    {"a second mark is text", kBom + kBom + "a", {kBom + "a"}},
    {"half a mark is text",
     "\xEF\xBB"
     "a",
     {"\xC3\xAF\xC2\xBB"
      "a"}},
};

class LineEndsTest : public SchedulerFixture {};

// The scanner's reader and the check's splitter divide a file alike.
TEST_F(LineEndsTest, ScheduleReaderAndCheckSplitLinesAlike) {
  for (const auto& c : kLineCases) {
    SCOPED_TRACE(c.name);
    WriteData("Scheduled.db", c.bytes);
    LineList read;
    ASSERT_TRUE(files.OpenInput(DataPath("Scheduled.db")));
    std::string line;
    while (files.AtEnd() == false && files.ReadLine(line)) read.push_back(line);
    files.CloseAll();
    EXPECT_EQ(read, c.lines);

    // The splitter works on bytes; these cases hold UTF-8 only except the half mark.
    if (std::string(c.name) == "half a mark is text") continue;
    LineList split;
    std::size_t pos = std::string_view(c.bytes).starts_with(platform::kUtf8Bom) ? platform::kUtf8Bom.size() : 0;
    while (pos < c.bytes.size()) split.emplace_back(platform::NextLine(c.bytes, pos));
    EXPECT_EQ(split, c.lines);
  }
}

struct UrlCase {
  const char* name;
  std::string bytes;
  std::string url1, url2;
};

TEST_F(LineEndsTest, UrlIniPartsWhateverTheLineEnds) {
  const std::string a = "https://s.example/c?u=", b = "&via=pc";
  const UrlCase cases[] = {
      {"CR LF", a + "\r\n" + b + "\r\n", a, b},
      {"CR", a + "\r" + b + "\r", a, b},
      {"LF", a + "\n" + b + "\n", a, b},
      {"mixed", a + "\r\n" + b + "\n", a, b},
      {"a final line without an end", a + "\n" + b, a, b},
      {"a mark alone", kBom, "", ""},
      {"a mark and CR LF", kBom + a + "\r\n" + b + "\r\n", a, b},
      {"a mark and LF", kBom + a + "\n" + b + "\n", a, b},
      {"a mark and one line", kBom + "\"" + a + "\",\"" + b + "\"\n", a, b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
    WriteData("Url.ini", c.bytes);
    MainWindow f(sim->desktop());
    sim->Boot(f);
    EXPECT_EQ(f.Posting.addressParts().first, c.url1);
    EXPECT_EQ(f.Posting.addressParts().second, c.url2);
  }
}

// Saved in a Linux editor: a mark, LF line ends, three posts one second apart. Each goes out,
// in order, the later two as soon as the one before them is done.
TEST_F(LineEndsTest, LfScheduleWithAMarkSendsEveryPost) {
  BootAndStart(kBom +
               "12:00:02 --- First --- http://l/1\n12:00:03 --- Second --- http://l/2\n"
               "12:00:04 --- Third --- http://l/3\n");
  RunUntil(40000);
  EXPECT_EQ(OpenedTexts(), (std::vector<std::string>{"First", "Second", "Third"}));
  for (const auto& o : sim->opened) {
    EXPECT_EQ(o.target.find_first_of("\r\n"), std::string::npos) << o.target;
    EXPECT_EQ(o.target.find("%0A"), std::string::npos) << o.target;
    EXPECT_EQ(o.target.find("%EF%BB%BF"), std::string::npos) << o.target;
  }
  EXPECT_EQ(ErrorLog(), "");
}

}  // namespace
}  // namespace postclock::testing

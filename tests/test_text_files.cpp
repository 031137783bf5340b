#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "platform/Utf8.h"

namespace postclock::testing {
namespace {

using Lines = std::vector<std::string>;

class TextFilesTest : public ::testing::Test {
 protected:
  TextFilesTest() {
    dir = std::filesystem::temp_directory_path() /
          ("postclock-files-" + std::to_string(ProcessId()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir);
  }
  ~TextFilesTest() override {
    // An open file keeps its folder on Windows.
    files.CloseAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string Write(const std::string& bytes, const std::string& name = "f.txt") {
    const auto path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Reads the way the scanner does: test for the end, then read a line.
  Lines ReadAllLines(const std::string& bytes) {
    Lines lines;
    EXPECT_TRUE(files.OpenInput(Write(bytes)));
    std::string line;
    while (files.AtEnd() == false) {
      EXPECT_TRUE(files.ReadLine(line));
      lines.push_back(line);
    }
    EXPECT_FALSE(files.ReadLine(line)) << "a read past the end must fail";
    files.CloseAll();
    // The undecoded lines, decoded, are the same lines.
    Lines raw;
    EXPECT_TRUE(files.OpenInput((dir / "f.txt").string()));
    EXPECT_TRUE(files.ReadRawLines([&](std::string_view l) {
      files.AppendDecoded(raw.emplace_back(), l);
      return true;
    }));
    EXPECT_EQ(raw, lines) << "ReadRawLines";
    EXPECT_EQ(files.AtEnd(), true);
    files.CloseAll();
    return lines;
  }

  std::filesystem::path dir;
  HostTextFiles files;

 private:
  static inline int counter_ = 0;
};

struct LinesCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

TEST_F(TextFilesTest, LineRules) {
  const LinesCase cases[] = {
      {"CR LF ends a line", "one\r\ntwo\r\n", {"one", "two"}},
      {"a lone CR ends a line", "one\rtwo\r", {"one", "two"}},
      {"a lone LF ends a line", "one\ntwo\r\nthree", {"one", "two", "three"}},
      {"LF-only file", "a\nb\nc\n", {"a", "b", "c"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines are lines", "\r\n\r\n", {"", ""}},
      {"no final line end", "one\r\ntwo", {"one", "two"}},
      {"final line end leaves no empty line", "one\r\n", {"one"}},
      {"empty file", "", {}},
      {"a BOM at the start is skipped",
       "\xEF\xBB\xBF"
       "12:00:00---x\r\n",
       {"12:00:00---x"}},
      {"a BOM further on is text",
       "a\n\xEF\xBB\xBF"
       "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      {"valid UTF-8 stays",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n",
       {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}},
      {"invalid byte reads as Latin-1", "caf\xE9\r\n", {"caf\xC3\xA9"}},
      {"lone continuation byte", "\x80x", {Legacy(0x80) + "x"}},
      // As a Windows editor saves curly quotes and a dash; 0x81 is undefined there, read as Latin-1.
      {"Windows-1252 punctuation", "\x93q\x94 \x96\x81\r\n", {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x93\xC2\x81"}},
      {"overlong form is two Latin-1 chars", "\xC0\xAF", {"\xC3\x80\xC2\xAF"}},
      {"surrogate is three Latin-1 chars", "\xED\xA0\x80", {"\xC3\xAD\xC2\xA0" + Legacy(0x80)}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {"\xC3\xB4" + Legacy(0x90) + Legacy(0x80) + Legacy(0x80)}},
      {"sequence cut by a line end", "\xE2\x82\r\nx", {"\xC3\xA2" + Legacy(0x82), "x"}},
      {"sequence cut by the end of file", "a\xF0\x9F", {"a\xC3\xB0" + Legacy(0x9F)}},
      {"NUL is a character", std::string("a\0b", 3), {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAllLines(c.bytes), c.lines) << c.name;
}

// A line or field that is not all UTF-8 goes to the system's rule whole, never a byte at a
// time: a double-byte code page needs both bytes of a character. A rule that shows what it was
// handed makes that visible on any system; every reader of the files takes the same path.
TEST_F(TextFilesTest, ALineThatIsNotUtf8IsDecodedWhole) {
  const platform::DecodeLegacyLine shown = [](std::string& out, std::string_view line) {
    out += '<';
    out.append(line);
    out += '>';
  };
  // The reader with that rule; the change stamps are no part of it.
  struct ShownReader : platform::DecodingTextFiles {
    using DecodingTextFiles::DecodingTextFiles;
    std::optional<Stamp> StampOf(const std::string&) const override { return std::nullopt; }
  };
  HostByteFile bytes;
  ShownReader reader(bytes, shown);
  const std::string sjis = "12:00:00---\x83\x65\x83\x58\x83\x67";  // katakana in code page 932
  const std::string longSjis(HostTextFiles::kBufferSize + 7, '\x83');
  ASSERT_TRUE(reader.OpenInput(Write(sjis + "\r\ncaf\xC3\xA9\n" + longSjis + "\rend")));
  Lines lines;
  for (std::string line; reader.ReadLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, (Lines{"<" + sjis + ">", "caf\xC3\xA9", "<" + longSjis + ">", "end"}));
  reader.CloseAll();

  std::string raw;
  reader.AppendDecoded(raw, sjis);
  EXPECT_EQ(raw, "<" + sjis + ">");

  ASSERT_TRUE(reader.OpenInput(Write("\x83\x65,\"a\x83\x58\"\r\n")));
  std::string first, second;
  EXPECT_EQ(reader.ReadTwoFields(first, second), 2);
  EXPECT_EQ(first, "<\x83\x65>");
  EXPECT_EQ(second, "<a\x83\x58>");
  reader.CloseAll();
}

TEST_F(TextFilesTest, EmptyFileIsAtEndAtOnce) {
  ASSERT_TRUE(files.OpenInput(Write("")));
  EXPECT_EQ(files.AtEnd(), true);
  std::string line = "kept";
  EXPECT_FALSE(files.ReadLine(line));
  EXPECT_EQ(line, "kept");
}

// Lines longer than the buffer, multi-byte characters and a CR LF split across two reads.
TEST_F(TextFilesTest, LinesAcrossBufferBoundaries) {
  constexpr std::size_t kBuf = HostTextFiles::kBufferSize;
  std::string longLine;
  while (longLine.size() < 3 * kBuf + 5) longLine += "ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE9";
  std::string expectedLong;
  for (std::size_t i = 0; i < longLine.size(); ++i) {
    const auto b = static_cast<unsigned char>(longLine[i]);
    // The line is not all UTF-8, so all of it is read by the system's rule: in the ANSI code
    // page on Windows, as Windows-1252 on Linux.
    expectedLong += b < 0x80 ? std::string(1, longLine[i]) : Legacy(b);
  }
  const std::string splitCrLf(kBuf - 1, 'x');  // its CR is the buffer's last byte
  const Lines lines = ReadAllLines(splitCrLf + "\r\n" + longLine + "\r\n" + "tail");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], splitCrLf);
  EXPECT_EQ(lines[1], expectedLong);
  EXPECT_EQ(lines[2], "tail");
}

// A reader that stops ReadRawLines after a few lines goes on with ReadLine from the next one,
// even when the stop falls on a CR LF split across two reads.
TEST_F(TextFilesTest, RawLinesStopWhereReadLineGoesOn) {
  constexpr std::size_t kBuf = HostTextFiles::kBufferSize;
  const std::string full(kBuf - 1, 'x');  // its CR is the buffer's last byte
  struct Case {
    const char* name;
    std::string bytes;
    int take;
    Lines taken, rest;
  };
  const Case cases[] = {
      {"after the first", "a\r\nb\rc\r\n", 1, {"a"}, {"b", "c"}},
      {"at a CR LF split across reads", full + "\r\nnext\r\n", 1, {full}, {"next"}},
      {"at the last line", "a\r\nb", 2, {"a", "b"}, {}},
      {"none", "a\r\n", 0, {"a"}, {}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(files.OpenInput(Write(c.bytes)));
    Lines taken;
    EXPECT_TRUE(files.ReadRawLines([&](std::string_view l) {
      taken.emplace_back(l);
      return static_cast<int>(taken.size()) < c.take;
    }));
    Lines rest;
    std::string line;
    while (files.AtEnd() == false && files.ReadLine(line)) rest.push_back(line);
    files.CloseAll();
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
  EXPECT_FALSE(files.ReadRawLines([](std::string_view) { return true; })) << "no file open";
}

struct FieldsCase {
  const char* name;
  std::string bytes;
  int count;
  std::string first, second;
};

TEST_F(TextFilesTest, FieldRules) {
  const FieldsCase cases[] = {
      {"one line with a comma", "http://a,http://b\r\n", 2, "http://a", "http://b"},
      {"two lines", "http://a\r\nhttp://b\r\n", 2, "http://a", "http://b"},
      {"lone CR between lines", "a\rb", 2, "a", "b"},
      {"LF ends a field", "a\nb", 2, "a", "b"},
      {"empty lines before fields", "\r\n\r\n a\r\n\r\nb", 2, "a", "b"},
      {"quoted comma", "\"x,y\",z\r\n", 2, "x,y", "z"},
      {"both quoted", "\"x,y\",\"1,2\"", 2, "x,y", "1,2"},
      {"text after closing quote dropped", "\"x\" junk,z", 2, "x", "z"},
      {"quoted field ends at the line end", "\"x\"junk\r\nz", 2, "x", "z"},
      {"quoted field holds a line end", "\"x\r\ny\",z", 2, "x\r\ny", "z"},
      {"unclosed quote runs to the end", "\"x,y", 1, "x,y", ""},
      {"leading spaces skipped, trailing kept", "  a  ,  b  ", 2, "a  ", "b  "},
      {"leading tab not skipped", "\ta,b", 2, "\ta", "b"},
      {"a quote inside a field is a character", "a\"b,c", 2, "a\"b", "c"},
      {"empty field between commas", ",b", 2, "", "b"},
      {"more than two fields", "a,b,c\r\nd", 2, "a", "b"},
      {"section header is a value", "[Urls]\r\nfirst=1\r\n", 2, "[Urls]", "first=1"},
      {"one field only", "a\r\n", 1, "a", ""},
      {"comma then nothing", "a,", 1, "a", ""},
      {"only line ends", "\r\n\r\n", 0, "", ""},
      {"empty", "", 0, "", ""},
      {"Latin-1 byte in a field", "caf\xE9,x", 2, "caf\xC3\xA9", "x"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(files.OpenInput(Write(c.bytes))) << c.name;
    std::string first, second;
    EXPECT_EQ(files.ReadTwoFields(first, second), c.count) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
    files.CloseAll();
  }
}

TEST_F(TextFilesTest, AppendCreatesAndWritesAfterTheLastByte) {
  const auto path = (dir / "log.db").string();
  ASSERT_TRUE(files.OpenAppend(path));
  EXPECT_TRUE(files.PrintLine("first caf\xC3\xA9"));
  EXPECT_TRUE(files.PrintLine(""));
  files.CloseAll();
  EXPECT_EQ(Read("log.db"), "first caf\xC3\xA9\r\n\r\n");

  Write("no line end", "log2.db");
  ASSERT_TRUE(files.OpenAppend((dir / "log2.db").string()));
  EXPECT_TRUE(files.PrintLine("x"));
  files.CloseAll();
  EXPECT_EQ(Read("log2.db"), "no line endx\r\n");
}

// Every failure leaves file number 1 as it was.
TEST_F(TextFilesTest, FailuresHaveNoOtherEffect) {
  std::string line = "kept", a = "kept-a", b = "kept-b";
  const auto input = Write("one\r\ntwo\r\n");
  const auto other = Write("other\r\n", "other.txt");

  // Nothing open.
  EXPECT_EQ(files.AtEnd(), std::nullopt);
  EXPECT_FALSE(files.ReadLine(line));
  EXPECT_EQ(files.ReadTwoFields(a, b), 0);
  EXPECT_FALSE(files.PrintLine("x"));
  files.CloseAll();
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(a, "kept-a");
  EXPECT_EQ(b, "kept-b");

  // Missing file, missing folder, a folder: nothing opens, and number 1 stays free.
  EXPECT_FALSE(files.OpenInput((dir / "missing.txt").string()));
  EXPECT_FALSE(files.OpenInput((dir / "nofolder" / "x.txt").string()));
  EXPECT_FALSE(files.OpenInput(dir.string()));
  EXPECT_FALSE(files.OpenAppend((dir / "nofolder" / "log.db").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "nofolder"));
  EXPECT_FALSE(files.OpenAppend(dir.string()));

  // Open twice: the second open fails, the first file reads on from where it was.
  ASSERT_TRUE(files.OpenInput(input));
  ASSERT_TRUE(files.ReadLine(line));
  EXPECT_FALSE(files.OpenInput(other));
  EXPECT_FALSE(files.OpenAppend((dir / "new.db").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "new.db"));
  ASSERT_TRUE(files.ReadLine(line));
  EXPECT_EQ(line, "two");

  // Print to an input file.
  EXPECT_FALSE(files.PrintLine("x"));
  files.CloseAll();
  EXPECT_EQ(Read("f.txt"), "one\r\ntwo\r\n");

  // Read from an append file.
  const auto log = (dir / "log.db").string();
  ASSERT_TRUE(files.OpenAppend(log));
  line = "kept";
  EXPECT_EQ(files.AtEnd(), std::nullopt);
  EXPECT_FALSE(files.ReadLine(line));
  EXPECT_EQ(files.ReadTwoFields(a, b), 0);
  EXPECT_EQ(line, "kept");
  EXPECT_FALSE(files.OpenInput(input));
  files.CloseAll();

  // Close all is idempotent, and number 1 is free again afterwards.
  files.CloseAll();
  ASSERT_TRUE(files.OpenInput(other));
  ASSERT_TRUE(files.ReadLine(line));
  EXPECT_EQ(line, "other");
}

// One field read, the second fails: the first is delivered and the second left untouched.
TEST_F(TextFilesTest, SecondFieldFailureKeepsTheFirst) {
  ASSERT_TRUE(files.OpenInput(Write("only\r\n")));
  std::string a, b = "untouched";
  EXPECT_EQ(files.ReadTwoFields(a, b), 1);
  EXPECT_EQ(a, "only");
  EXPECT_EQ(b, "untouched");
  EXPECT_EQ(files.AtEnd(), true);
}

}  // namespace
}  // namespace postclock::testing

// Reading a file must not allocate once the caller's strings have grown: the scanner reads the
// whole schedule every second. This binary counts every operator new, so it stands apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostPlatform.h"

#include "CountingNew.h"

namespace postclock::testing {
namespace {

TEST(ReadNoAlloc, SecondPassAllocatesNothing) {
  const auto path =
      std::filesystem::temp_directory_path() / ("postclock-noalloc-" + std::to_string(ProcessId()) + ".db");
  {
    std::ofstream out(path, std::ios::binary);
    // Lines of every length up to well past the buffer, with UTF-8, Latin-1 bytes and both
    // line ends, so that every path of the decoder runs.
    for (int i = 0; i < 3000; ++i) {
      out << "12:00:" << (i % 60) << "---caf\xC3\xA9 \xE9t\xE9---http://example.org/" << i << ","
          << std::string(static_cast<std::size_t>(i * 7 % 300), 'x');
      out << (i % 3 ? "\r\n" : "\r");
    }
    out << std::string(HostTextFiles::kBufferSize * 2 + 3, 'y') << "\r\n";
  }
  HostTextFiles files;
  std::string line, first, second;
  const std::string pathText = path.string();

  auto pass = [&] {
    long lines = 0;
    bool ok = files.OpenInput(pathText);
    while (ok && files.AtEnd() == false && files.ReadLine(line)) ++lines;
    files.CloseAll();
    ok = ok && files.OpenInput(pathText);
    while (ok && files.ReadTwoFields(first, second) > 0) ++lines;
    files.CloseAll();
    return lines;
  };

  const long firstLines = pass();
  const long before = g_news.load();
  const long secondLines = pass();
  const long allocations = g_news.load() - before;
  std::filesystem::remove(path);

  ASSERT_GT(firstLines, 3000);
  EXPECT_EQ(secondLines, firstLines);
  EXPECT_EQ(allocations, 0);
}

// The counter itself works, so the zero above means something.
TEST(ReadNoAlloc, CounterSeesAnAllocation) {
  const long before = g_news.load();
  auto* s = new std::string(100, 'x');
  const long after = g_news.load();
  delete s;
  EXPECT_GE(after - before, 1);
}

}  // namespace
}  // namespace postclock::testing

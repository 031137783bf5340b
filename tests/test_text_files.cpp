#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/posix/PosixTextFiles.h"

namespace postclock::testing {
namespace {

class TextFilesTest : public ::testing::Test {
 protected:
  TextFilesTest() {
    dir = std::filesystem::temp_directory_path() /
          ("postclock-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir);
  }
  ~TextFilesTest() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string& bytes, const std::string& name = "f.txt") {
    const auto path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir;
  posix::PosixTextFiles files;

 private:
  static inline int counter_ = 0;
};

TEST_F(TextFilesTest, ReadsLinesEndedByCrLf) {
  ASSERT_TRUE(files.OpenInput(Write("one\r\ntwo\r\n")));
  std::string line;
  ASSERT_TRUE(files.ReadLine(line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(files.ReadLine(line));
  EXPECT_EQ(line, "two");
  EXPECT_EQ(files.AtEnd(), true);
}

}  // namespace
}  // namespace postclock::testing

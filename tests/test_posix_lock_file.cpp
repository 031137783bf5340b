#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/LockFile.h"

namespace postclock::testing {
namespace {

namespace fs = std::filesystem;
using Result = posix::LockFile::Result;

class LockFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "postclock lock XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    path_ = (folder_ / ".postclock.lock").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  std::string path_;
};

TEST_F(LockFileTest, OneHolderAtATimeAndTheFileGoesWithIt) {
  {
    posix::LockFile first(path_);
    ASSERT_EQ(first.Take("1\nsocket\n"), Result::Taken);
    EXPECT_TRUE(first.StillThere());
    // A second open file of the same process is turned away as another process would be.
    posix::LockFile second(path_);
    EXPECT_EQ(second.Take("2\n"), Result::Held);
    EXPECT_FALSE(second.Holding());
    EXPECT_EQ(second.Note(), "1\nsocket\n");
    // Letting go of a lock it never had must not remove the holder's file.
    second.Release();
    EXPECT_TRUE(first.StillThere());
  }
  EXPECT_FALSE(fs::exists(path_));
  posix::LockFile next(path_);
  EXPECT_EQ(next.Take("3\n"), Result::Taken);
}

TEST_F(LockFileTest, AFileLeftByAnEndedProcessIsTakenOver) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    posix::LockFile lock(path_);
    // Ends without unwinding, as a killed copy does: the file stays, its lock does not.
    _exit(lock.Take("child\n") == Result::Taken ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(path_));
  posix::LockFile heir(path_);
  EXPECT_EQ(heir.Take("heir\n"), Result::Taken);
  EXPECT_EQ(heir.Note(), "heir\n");
}

TEST_F(LockFileTest, AFolderDeletedAndPutBackIsSeenAndLockedAgain) {
  posix::LockFile lock(path_);
  ASSERT_EQ(lock.Take("1\n"), Result::Taken);
  fs::remove_all(folder_);
  EXPECT_FALSE(lock.StillThere());
  fs::create_directory(folder_);
  // The old lock is on a file nobody sees: a newcomer would get in.
  posix::LockFile newcomer(path_);
  ASSERT_EQ(newcomer.Take("2\n"), Result::Taken);
  newcomer.Release();
  EXPECT_FALSE(lock.StillThere());
  // Letting go of the lost file leaves whatever is at the path now alone.
  std::ofstream(path_) << "someone else's\n";
  lock.Release();
  EXPECT_TRUE(fs::exists(path_));
  fs::remove(path_);
  EXPECT_EQ(lock.Take("1\n"), Result::Taken);
  EXPECT_TRUE(lock.StillThere());
  EXPECT_EQ(posix::LockFile(path_).Take("2\n"), Result::Held);
}

TEST_F(LockFileTest, AFileReplacedByAnotherIsNotStillThere) {
  posix::LockFile lock(path_);
  ASSERT_EQ(lock.Take("1\n"), Result::Taken);
  const std::string aside = (folder_ / "aside").string();
  std::ofstream(aside) << "x";
  ASSERT_EQ(rename(aside.c_str(), path_.c_str()), 0);
  EXPECT_FALSE(lock.StillThere());
}

TEST_F(LockFileTest, CannotMakeSaysWhy) {
  posix::LockFile missingFolder((folder_ / "gone" / ".postclock.lock").string());
  EXPECT_EQ(missingFolder.Take("1\n"), Result::CannotMake);
  EXPECT_EQ(missingFolder.Error(), ENOENT);
  EXPECT_FALSE(missingFolder.Holding());
  // A link in place of the file is not followed.
  const std::string target = (folder_ / "target").string();
  std::ofstream(target) << "keep\n";
  ASSERT_EQ(symlink(target.c_str(), path_.c_str()), 0);
  posix::LockFile linked(path_);
  EXPECT_EQ(linked.Take("1\n"), Result::CannotMake);
  EXPECT_EQ(linked.Error(), ELOOP);
  std::ifstream in(target);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep");
}

}  // namespace
}  // namespace postclock::testing

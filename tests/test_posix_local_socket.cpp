#include <gtest/gtest.h>

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <string>

#include "PosixTempDir.h"
#include "platform/posix/LocalSocket.h"

namespace postclock::posix {
namespace {

using testing::TempDir;
using testing::WriteFile;

// What a listener that crashed leaves: a socket file nobody listens on.
void LeaveDeadSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// Asks on another thread while this one answers, as a later start asks the copy that runs.
std::optional<char> AskAndAnswer(LocalListener& listener, int& each) {
  auto asked = std::async(std::launch::async, [path = listener.Path()] { return AskLocal(path, 5000); });
  pollfd p{listener.Descriptor(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 5000), 1);
  EXPECT_EQ(listener.AnswerWaiting('!', [&] { ++each; }), 1);
  return asked.get();
}

TEST(PosixLocalSocket, ALaterStartIsAnsweredAndTheListenerRunsItsWork) {
  TempDir dir("socket");
  LocalListener listener;
  ASSERT_TRUE(listener.Listen((dir.path() / "copy").string())) << std::strerror(listener.Error());
  int each = 0;
  EXPECT_EQ(AskAndAnswer(listener, each), '!');
  EXPECT_EQ(each, 1);
  // Nothing else waits: the notifier's next call takes nothing and does not block.
  EXPECT_EQ(listener.AnswerWaiting('!', [&] { ++each; }), 0);
  EXPECT_EQ(AskAndAnswer(listener, each), '!');
  EXPECT_EQ(each, 2);
}

TEST(PosixLocalSocket, OnlyThisUserCanReachTheSocket) {
  TempDir dir("socket");
  LocalListener listener;
  ASSERT_TRUE(listener.Listen((dir.path() / "copy").string()));
  struct stat st;
  ASSERT_EQ(::stat(listener.Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(PosixLocalSocket, NoAnswerWhereNobodyListensOrAnswers) {
  TempDir dir("socket");
  const std::string path = (dir.path() / "copy").string();
  EXPECT_EQ(AskLocal(path, 5000), std::nullopt) << "no file";
  LeaveDeadSocket(path);
  EXPECT_EQ(AskLocal(path, 5000), std::nullopt) << "a crashed copy's socket";
  EXPECT_EQ(AskLocal(std::string(200, 'x'), 5000), std::nullopt) << "a path too long for an address";

  // A listener that never answers: the wait ends at its limit.
  LocalListener silent;
  ASSERT_TRUE(silent.Listen(path)) << "replaces the crashed copy's socket";
  EXPECT_EQ(AskLocal(path, 20), std::nullopt);
}

TEST(PosixLocalSocket, ReplacesOnlyASocketAndRemovesOnlyItsOwn) {
  TempDir dir("socket");
  const std::string path = (dir.path() / "copy").string();

  // Somebody's ordinary file at the path is left alone.
  WriteFile(path, "not a socket");
  LocalListener listener;
  EXPECT_FALSE(listener.Listen(path));
  EXPECT_EQ(listener.Error(), EADDRINUSE);
  EXPECT_FALSE(listener.StillThere());
  ASSERT_EQ(::unlink(path.c_str()), 0);

  ASSERT_TRUE(listener.Listen(path));
  EXPECT_TRUE(listener.StillThere());
  // Its file deleted and another listener's in its place: that one is not ours to remove.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_FALSE(listener.StillThere());
  LocalListener other;
  ASSERT_TRUE(other.Listen(path));
  listener.Close();
  EXPECT_TRUE(other.StillThere());
  other.Close();
  struct stat st;
  EXPECT_NE(::lstat(path.c_str(), &st), 0) << "the owner removes its file at the end";

  EXPECT_FALSE(listener.Listen(std::string(200, 'x')));
  EXPECT_EQ(listener.Error(), ENAMETOOLONG);
}

TEST(PosixLocalSocket, ANameWithoutAFolderLivesInTheTemporaryFolder) {
  struct Case {
    const char* tmpdir;  // nullptr: unset
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {nullptr, "postclock-1", "/tmp/postclock-1"},
      {"/var/tmp/", "postclock-1", "/var/tmp/postclock-1"},
      {"/var/tmp", "/run/user/1000/postclock-1", "/run/user/1000/postclock-1"},
      {"relative", "postclock-1", "/tmp/postclock-1"},
      {"", "postclock-1", "/tmp/postclock-1"},
  };
  const char* saved = std::getenv("TMPDIR");
  const std::string keep = saved ? saved : "";
  for (const Case& c : cases) {
    if (c.tmpdir)
      ::setenv("TMPDIR", c.tmpdir, 1);
    else
      ::unsetenv("TMPDIR");
    EXPECT_EQ(LocalSocketPath(c.name), c.path) << (c.tmpdir ? c.tmpdir : "(unset)") << " " << c.name;
  }
  if (saved)
    ::setenv("TMPDIR", keep.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace postclock::posix

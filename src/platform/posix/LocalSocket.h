#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace postclock::posix {

// Where a local socket called `name` lives: the name itself when it is a path, else a file of
// that name in the temporary folder ($TMPDIR, or /tmp).
std::string LocalSocketPath(const std::string& name);

// A stream socket that other processes of this user reach by its path, and that answers each
// of them with one byte.
class LocalListener {
 public:
  LocalListener() = default;
  ~LocalListener() { Close(); }
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  // Listens at `path`, replacing what a listener that ended left there; the socket file can
  // be reached by this user only. False with Error() when it cannot.
  bool Listen(const std::string& path);
  // Takes every connection waiting, without blocking: `each` runs for it, then the connection
  // gets `answer` and is closed. Returns how many were taken.
  template <typename Each>
  int AnswerWaiting(char answer, Each each) {
    int taken = 0;
    for (int fd; (fd = AcceptOne()) >= 0; ++taken) {
      each();
      Reply(fd, answer);
    }
    return taken;
  }
  // Stops listening and removes the socket file, while it is still the one made here.
  void Close();

  // Readable when a connection waits; -1 when not listening.
  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }
  // Whether the socket file made here is still at its path.
  bool StillThere() const;
  int Error() const { return error_; }

 private:
  int AcceptOne();
  static void Reply(int fd, char answer);

  int fd_ = -1;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  int error_ = 0;
};

// Connects to the listener at `path` and waits up to `answerMs` for its byte: nullopt when
// nobody listens there or no byte came in time.
std::optional<char> AskLocal(const std::string& path, int answerMs);

}  // namespace postclock::posix

#include "platform/posix/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace postclock::posix {

namespace {

// False (errno ENAMETOOLONG) when the path does not fit a socket address.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

bool IsSocket(const std::string& path, struct stat& st) {
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

std::string LocalSocketPath(const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp && *tmp == '/' ? tmp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool LocalListener::Listen(const std::string& path) {
  Close();
  error_ = 0;
  sockaddr_un address;
  if (!MakeAddress(path, address)) {
    error_ = errno;
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  // Only a socket is taken away: whatever else stands at the path is somebody's file.
  struct stat st;
  if (IsSocket(path, st)) ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0 || !IsSocket(path, st)) {
    error_ = errno;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return true;
}

void LocalListener::Close() {
  if (fd_ < 0) return;
  if (StillThere()) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool LocalListener::StillThere() const {
  struct stat st;
  return fd_ >= 0 && IsSocket(path_, st) && st.st_dev == device_ && st.st_ino == inode_;
}

int LocalListener::AcceptOne() {
  if (fd_ < 0) return -1;
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

void LocalListener::Reply(int fd, char answer) {
  // A fresh connection's buffer takes one byte; a peer that has gone already is no matter.
  while (::send(fd, &answer, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
  ::close(fd);
}

std::optional<char> AskLocal(const std::string& path, int answerMs) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) return std::nullopt;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::nullopt;
  // A local connect is made or refused at once; one to a listener whose queue is full (it is
  // stuck) fails rather than waits.
  int rc;
  while ((rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) != 0 && errno == EINTR) {}
  std::optional<char> answer;
  if (rc == 0) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&p, 1, answerMs)) < 0 && errno == EINTR) {}
    char c = 0;
    if (ready > 0 && ::recv(fd, &c, 1, 0) == 1) answer = c;
  }
  ::close(fd);
  return answer;
}

}  // namespace postclock::posix

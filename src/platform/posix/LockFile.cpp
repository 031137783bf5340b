#include "platform/posix/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace postclock::posix {

namespace {

// Each try loses only to a holder that removed the file between our open and our lock.
constexpr int kTries = 5;

}  // namespace

LockFile::Result LockFile::Take(const std::string& note) {
  if (fd_ >= 0) return Result::Taken;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // O_NOFOLLOW: the data folder may be shared, and a link planted there must not make us
    // write the note into a file elsewhere.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A file left in a folder that has since become read-only can still be locked.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      const int first = errno;
      fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0) errno = first;
    }
    if (fd < 0) {
      error_ = errno;
      return Result::CannotMake;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      error_ = errno;
      ::close(fd);
      return error_ == EWOULDBLOCK ? Result::Held : Result::CannotMake;
    }
    struct stat opened, named;
    if (::fstat(fd, &opened) != 0 || ::lstat(path_.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
      // The holder let go and removed the file after our open: the lock is on a file that is gone.
      ::close(fd);
      continue;
    }
    fd_ = fd;
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    error_ = 0;
    if (::ftruncate(fd, 0) == 0) {
      [[maybe_unused]] const ssize_t written = ::pwrite(fd, note.data(), note.size(), 0);
    }
    return Result::Taken;
  }
  error_ = EAGAIN;
  return Result::Held;
}

void LockFile::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so that a start that opened it meanwhile sees it gone and tries again.
  if (StillThere()) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool LockFile::StillThere() const {
  struct stat named;
  return fd_ >= 0 && ::lstat(path_.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_;
}

std::string LockFile::Note() const {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return {};
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace postclock::posix

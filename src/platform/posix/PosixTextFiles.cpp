#include "platform/posix/PosixTextFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace postclock::posix {

bool PosixByteFile::Open(const std::string& path, int flags) {
  if (fd_ >= 0) {
    lastErrno_ = EBUSY;
    return false;
  }
  // O_NONBLOCK keeps a FIFO from stalling the event loop at the open; only regular files pass.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    lastErrno_ = errno;
    return false;
  }
  struct stat st;
  const bool statted = ::fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    lastErrno_ = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool PosixByteFile::OpenRead(const std::string& path) { return Open(path, O_RDONLY); }

bool PosixByteFile::OpenAppend(const std::string& path) { return Open(path, O_WRONLY | O_APPEND | O_CREAT); }

void PosixByteFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// A read error ends the file as far as the reader is concerned.
std::size_t PosixByteFile::Read(unsigned char* data, std::size_t size) {
  if (fd_ < 0) return 0;
  for (;;) {
    const ssize_t n = ::read(fd_, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      lastErrno_ = errno;
      return 0;
    }
  }
}

std::string PosixByteFile::LastError() const {
  if (lastErrno_ == EINVAL) return "not a regular file";
  return lastErrno_ == 0 ? std::string() : std::string(std::strerror(lastErrno_));
}

bool PosixByteFile::Write(std::string_view first, std::string_view second) {
  if (fd_ < 0) {
    lastErrno_ = EBADF;
    return false;
  }
  // A line that cannot be written whole (a full disk, a size limit) is taken back, so that the
  // next one does not begin in the middle of a fragment.
  struct stat before;
  const bool sized = ::fstat(fd_, &before) == 0;
  iovec parts[2] = {{const_cast<char*>(first.data()), first.size()}, {const_cast<char*>(second.data()), second.size()}};
  std::size_t left = first.size() + second.size();
  int next = 0;
  while (left > 0) {
    const ssize_t n = ::writev(fd_, parts + next, 2 - next);
    if (n < 0) {
      if (errno == EINTR) continue;
      lastErrno_ = errno;
      if (sized && left < first.size() + second.size()) {
        while (::ftruncate(fd_, before.st_size) != 0 && errno == EINTR) {}
      }
      return false;
    }
    std::size_t done = static_cast<std::size_t>(n);
    left -= done;
    while (next < 2 && done >= parts[next].iov_len) {
      done -= parts[next].iov_len;
      ++next;
    }
    if (next < 2) {
      parts[next].iov_base = static_cast<char*>(parts[next].iov_base) + done;
      parts[next].iov_len -= done;
    }
  }
  return true;
}

std::optional<platform::TextFiles::Stamp> PosixTextFiles::StampOf(const std::string& path) const {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  Stamp stamp;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modifiedNs = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  stamp.changedNs = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace postclock::posix

#include "platform/posix/PosixTextFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/LineEnds.h"
#include "platform/Utf8.h"

namespace postclock::posix {

namespace {

constexpr unsigned char kCr = '\r';
constexpr unsigned char kLf = '\n';
using platform::IsLineEnd;

void AppendLatin1(std::string& out, unsigned char b) {
  out += static_cast<char>(0xC0 | (b >> 6));
  out += static_cast<char>(0x80 | (b & 0x3F));
}

}  // namespace

PosixTextFiles::~PosixTextFiles() { CloseAll(); }

bool PosixTextFiles::Open(const std::string& path, int flags, Mode mode) {
  if (mode_ != Mode::Closed) {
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
  mode_ = mode;
  eof_ = false;
  pos_ = end_ = 0;
  return true;
}

bool PosixTextFiles::OpenInput(const std::string& path) {
  if (!Open(path, O_RDONLY, Mode::Input)) return false;
  // Editors that mark UTF-8 put the mark before the first line; it is not the line's text.
  const auto bom = platform::kUtf8Bom;
  if (Fill(bom.size()) >= bom.size() && std::memcmp(buf_.data() + pos_, bom.data(), bom.size()) == 0)
    pos_ += bom.size();
  return true;
}

bool PosixTextFiles::OpenAppend(const std::string& path) {
  return Open(path, O_WRONLY | O_APPEND | O_CREAT, Mode::Append);
}

void PosixTextFiles::CloseAll() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  mode_ = Mode::Closed;
  eof_ = false;
  pos_ = end_ = 0;
}

// Makes at least `want` bytes (want <= kBufferSize) available unless the file ends first, and
// returns how many are. A read error ends the file as far as the reader is concerned.
std::size_t PosixTextFiles::Fill(std::size_t want) {
  std::size_t avail = end_ - pos_;
  if (avail >= want || eof_) return avail;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, avail);
    pos_ = 0;
    end_ = avail;
  }
  while (end_ < want && !eof_) {
    const ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      eof_ = true;
    }
  }
  return end_ - pos_;
}

// Decodes into `out` up to the first ASCII byte for which isStop holds, or to the end of the
// file; the stop byte stays unread. ASCII runs are copied in bulk.
template <class IsStop>
void PosixTextFiles::AppendUntil(std::string& out, IsStop isStop) {
  for (;;) {
    if (Fill(1) == 0) return;
    const unsigned char* const begin = buf_.data() + pos_;
    const unsigned char* const stop = buf_.data() + end_;
    const unsigned char* p = begin;
    while (p < stop && *p < 0x80 && !isStop(*p)) ++p;
    out.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(p - begin));
    pos_ += static_cast<std::size_t>(p - begin);
    if (p == stop) continue;
    if (*p < 0x80) return;  // a stop byte
    const std::size_t avail = Fill(4);
    const unsigned char* s = buf_.data() + pos_;
    const auto cp = platform::DecodeUtf8({reinterpret_cast<const char*>(s), avail}, 0);
    if (!cp) {
      AppendLatin1(out, *s);
      ++pos_;
    } else {
      out.append(reinterpret_cast<const char*>(s), cp->bytes);
      pos_ += cp->bytes;
    }
  }
}

std::optional<bool> PosixTextFiles::AtEnd() {
  if (mode_ != Mode::Input) return std::nullopt;
  return Fill(1) == 0;
}

bool PosixTextFiles::ReadLine(std::string& line) {
  if (mode_ != Mode::Input || Fill(1) == 0) return false;
  line.clear();
  AppendUntil(line, IsLineEnd);
  if (Fill(1) > 0 && buf_[pos_++] == kCr && Fill(1) > 0 && buf_[pos_] == kLf) ++pos_;
  return true;
}

// The line ends of ReadLine (platform/LineEnds.h), found with memchr over the buffer: a line is handed over as it
// stands in the buffer, and only one longer than the buffer is gathered elsewhere.
bool PosixTextFiles::ReadRawLines(const std::function<bool(std::string_view line)>& visit) {
  if (mode_ != Mode::Input) return false;
  longLine_.clear();
  bool gathering = false;
  for (;;) {
    if (Fill(1) == 0) {
      if (gathering) visit(longLine_);
      return true;
    }
    const char* const base = reinterpret_cast<const char*>(buf_.data());
    const char* p = base + pos_;
    const char* const stop = base + end_;
    while (p < stop) {
      // The first CR or LF: the next LF, then a CR before it (two memchr beat a byte loop).
      const char* lf = static_cast<const char*>(std::memchr(p, kLf, static_cast<std::size_t>(stop - p)));
      const char* cr = static_cast<const char*>(std::memchr(p, kCr, static_cast<std::size_t>((lf ? lf : stop) - p)));
      const char* lineEnd = cr ? cr : lf;
      if (!lineEnd) break;
      std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
      if (gathering) {
        longLine_.append(line);
        line = longLine_;
        gathering = false;
      }
      const bool more = visit(line);
      longLine_.clear();
      p = lineEnd + 1;
      pos_ = static_cast<std::size_t>(p - base);
      if (!cr) {
        if (!more) return true;
        continue;
      }
      if (p == stop) {
        // The LF of a CR LF may come with the next read.
        if (Fill(1) > 0 && buf_[pos_] == kLf) ++pos_;
        if (!more) return true;
        break;
      }
      if (*p == kLf) {
        ++p;
        ++pos_;
      }
      if (!more) return true;
    }
    if (p != base + pos_ || p >= stop) continue;  // refilled above, or the buffer is used up
    // No line end in what is left: the file ends there, or the line goes on in the next read.
    const std::size_t left = end_ - pos_;
    if (eof_) {
      std::string_view line(p, left);
      if (gathering) {
        longLine_.append(line);
        line = longLine_;
      }
      pos_ = end_;
      visit(line);
      return true;
    }
    if (pos_ == 0 && left == buf_.size()) {
      longLine_.append(p, left);
      gathering = true;
      pos_ = end_;
    } else {
      Fill(left + 1);
    }
  }
}

// After a closing quote: drops what follows up to the next comma or line end. Bytes past 0x7F
// cannot be one of those, so they are skipped undecoded.
void PosixTextFiles::SkipUntilFieldEnd() {
  while (Fill(1) > 0) {
    const unsigned char b = buf_[pos_];
    if (b == ',' || IsLineEnd(b)) return;
    ++pos_;
  }
}

bool PosixTextFiles::ReadField(std::string& out) {
  for (;;) {
    if (Fill(1) == 0) return false;
    const unsigned char b = buf_[pos_];
    if (b != ' ' && !IsLineEnd(b)) break;
    ++pos_;
  }
  out.clear();
  if (buf_[pos_] == '"') {
    ++pos_;
    AppendUntil(out, [](unsigned char b) { return b == '"'; });
    if (Fill(1) > 0) ++pos_;  // the closing quote
    SkipUntilFieldEnd();
  } else {
    AppendUntil(out, [](unsigned char b) { return b == ',' || IsLineEnd(b); });
  }
  // A comma belongs to this field; a line end is skipped before the next one.
  if (Fill(1) > 0 && buf_[pos_] == ',') ++pos_;
  return true;
}

int PosixTextFiles::ReadTwoFields(std::string& first, std::string& second) {
  if (mode_ != Mode::Input) return 0;
  if (!ReadField(first)) return 0;
  if (!ReadField(second)) return 1;
  return 2;
}

std::string PosixTextFiles::LastError() const {
  if (lastErrno_ == EINVAL) return "not a regular file";
  return lastErrno_ == 0 ? std::string() : std::string(std::strerror(lastErrno_));
}

bool PosixTextFiles::PrintLine(std::string_view line) {
  if (mode_ != Mode::Append) {
    lastErrno_ = EBADF;
    return false;
  }
  // A line that cannot be written whole (a full disk, a size limit) is taken back, so that the
  // next one does not begin in the middle of a fragment.
  struct stat before;
  const bool sized = ::fstat(fd_, &before) == 0;
  static const char kCrLf[] = "\r\n";
  iovec parts[2] = {{const_cast<char*>(line.data()), line.size()},
                    {const_cast<char*>(kCrLf), 2}};
  std::size_t left = line.size() + 2;
  int first = 0;
  while (left > 0) {
    const ssize_t n = ::writev(fd_, parts + first, 2 - first);
    if (n < 0) {
      if (errno == EINTR) continue;
      lastErrno_ = errno;
      if (sized && left < line.size() + 2) {
        while (::ftruncate(fd_, before.st_size) != 0 && errno == EINTR) {
        }
      }
      return false;
    }
    std::size_t done = static_cast<std::size_t>(n);
    left -= done;
    while (first < 2 && done >= parts[first].iov_len) {
      done -= parts[first].iov_len;
      ++first;
    }
    if (first < 2) {
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + done;
      parts[first].iov_len -= done;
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

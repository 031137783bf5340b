#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/TextFiles.h"

namespace postclock::posix {

// File number 1 on a POSIX file descriptor. Input streams through a fixed buffer, so a file of
// any size reads in constant memory, and a line is decoded straight into the caller's string.
class PosixTextFiles : public platform::TextFiles {
 public:
  // Big enough that a schedule line rarely straddles two reads; any line length works.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  PosixTextFiles() = default;
  PosixTextFiles(const PosixTextFiles&) = delete;
  PosixTextFiles& operator=(const PosixTextFiles&) = delete;
  ~PosixTextFiles() override;

  bool OpenInput(const std::string& path) override;
  bool OpenAppend(const std::string& path) override;
  std::optional<bool> AtEnd() override;
  bool ReadLine(std::string& line) override;
  bool ReadRawLines(const std::function<bool(std::string_view line)>& visit) override;
  int ReadTwoFields(std::string& first, std::string& second) override;
  bool PrintLine(std::string_view line) override;
  void CloseAll() override;
  std::optional<Stamp> StampOf(const std::string& path) const override;
  std::string LastError() const override;

 private:
  enum class Mode { Closed, Input, Append };

  bool Open(const std::string& path, int flags, Mode mode);
  std::size_t Fill(std::size_t want);
  template <class IsStop>
  void AppendUntil(std::string& out, IsStop isStop);
  void SkipUntilFieldEnd();
  bool ReadField(std::string& out);

  int fd_ = -1;
  int lastErrno_ = 0;
  Mode mode_ = Mode::Closed;
  bool eof_ = false;
  std::size_t pos_ = 0;  // next unread byte in buf_
  std::size_t end_ = 0;  // one past the last byte read into buf_
  std::array<unsigned char, kBufferSize> buf_{};
  std::string longLine_;  // ReadRawLines: a line longer than the buffer, gathered
};

}  // namespace postclock::posix

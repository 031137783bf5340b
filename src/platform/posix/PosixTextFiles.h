#pragma once

#include "platform/ByteFile.h"
#include "platform/DecodingTextFiles.h"

namespace postclock::posix {

// A regular file as bytes on a POSIX file descriptor.
class PosixByteFile : public platform::ByteFile {
 public:
  PosixByteFile() = default;
  PosixByteFile(const PosixByteFile&) = delete;
  PosixByteFile& operator=(const PosixByteFile&) = delete;
  ~PosixByteFile() override { Close(); }

  bool OpenRead(const std::string& path) override;
  bool OpenAppend(const std::string& path) override;
  std::size_t Read(unsigned char* data, std::size_t size) override;
  bool Write(std::string_view first, std::string_view second) override;
  void Close() override;
  std::string LastError() const override;

 private:
  bool Open(const std::string& path, int flags);
  int fd_ = -1;
  int lastErrno_ = 0;
};

// File number 1 on Linux: UTF-8, the locale's character set; a line that is not all UTF-8 is
// read as Windows-1252.
class PosixTextFiles : public platform::DecodingTextFiles {
 public:
  PosixTextFiles() : DecodingTextFiles(file_, platform::Windows1252Fallback) {}
  // Closes while file_ still exists.
  ~PosixTextFiles() override { CloseAll(); }

  std::optional<Stamp> StampOf(const std::string& path) const override;
  std::string LegacyReading() const override { return "as Windows-1252"; }

 private:
  PosixByteFile file_;
};

}  // namespace postclock::posix

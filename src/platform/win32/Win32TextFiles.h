#pragma once

#include "platform/ByteFile.h"
#include "platform/DecodingTextFiles.h"

namespace postclock::win32 {

// A file as bytes through the wide-character file functions.
class Win32ByteFile : public platform::ByteFile {
 public:
  // The system's write of one piece; a test hands in one that fails as a full disk does.
  using WriteCall = bool (*)(void* handle, const char* data, unsigned long size, unsigned long* done);

  explicit Win32ByteFile(WriteCall write = nullptr) : write_(write) {}
  Win32ByteFile(const Win32ByteFile&) = delete;
  Win32ByteFile& operator=(const Win32ByteFile&) = delete;
  ~Win32ByteFile() override { Close(); }

  bool OpenRead(const std::string& path) override;
  bool OpenAppend(const std::string& path) override;
  std::size_t Read(unsigned char* data, std::size_t size) override;
  bool Write(std::string_view first, std::string_view second) override;
  void Close() override;
  std::string LastError() const override;

 private:
  bool Open(const std::string& path, bool append);
  void CutBack(long long size) const;
  WriteCall write_;
  void* handle_ = nullptr;
  std::wstring widePath_;
  unsigned long lastError_ = 0;
};

// A line that is not all UTF-8 as the system's ANSI code page reads it, whole: a double-byte
// code page (932, 936, 949, 950) has characters of two bytes.
void AnsiLine(std::string& out, std::string_view line);

// File number 1 on Windows: a line that is all UTF-8 as it stands, any other in the ANSI code
// page.
class Win32TextFiles : public platform::DecodingTextFiles {
 public:
  Win32TextFiles() : DecodingTextFiles(file_, AnsiLine) {}
  // Closes while file_ still exists.
  ~Win32TextFiles() override { CloseAll(); }

  std::optional<Stamp> StampOf(const std::string& path) const override;

 private:
  Win32ByteFile file_;
  // The scanner asks for the schedule's stamp every second: the path's buffer is kept.
  mutable std::wstring stampPath_;
};

}  // namespace postclock::win32

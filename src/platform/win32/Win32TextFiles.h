#pragma once

#include "platform/ByteFile.h"
#include "platform/DecodingTextFiles.h"

namespace postclock::win32 {

// A file as bytes through the wide-character file functions.
class Win32ByteFile : public platform::ByteFile {
 public:
  Win32ByteFile() = default;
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
  void* handle_ = nullptr;
  std::wstring widePath_;
  unsigned long lastError_ = 0;
};

// The character of a byte in the system's ANSI code page, for bytes that are not UTF-8.
char32_t AnsiByte(unsigned char b);

// File number 1 on Windows: UTF-8 where the bytes are valid UTF-8, the ANSI code page elsewhere.
class Win32TextFiles : public platform::DecodingTextFiles {
 public:
  Win32TextFiles() : DecodingTextFiles(file_, AnsiByte) {}
  // Closes while file_ still exists.
  ~Win32TextFiles() override { CloseAll(); }

  std::optional<Stamp> StampOf(const std::string& path) const override;

 private:
  Win32ByteFile file_;
  // The scanner asks for the schedule's stamp every second: the path's buffer is kept.
  mutable std::wstring stampPath_;
};

}  // namespace postclock::win32

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace postclock::platform {

// One open file as bytes, the part of the text files that differs from system to system.
class ByteFile {
 public:
  virtual ~ByteFile() = default;
  // Only regular files open. Input fails for a missing file or folder; append creates a missing
  // file and fails for a missing folder. Fails when a file is open already.
  virtual bool OpenRead(const std::string& path) = 0;
  virtual bool OpenAppend(const std::string& path) = 0;
  // Up to `size` bytes; 0 at the end of the file or on an error.
  virtual std::size_t Read(unsigned char* data, std::size_t size) = 0;
  // All of `first` and then `second` after the file's last byte, in one write where the system
  // can, so that a reader never sees one without the other. When not all went out: false, and
  // the file as it was before the call where the system allows taking a part back.
  virtual bool Write(std::string_view first, std::string_view second) = 0;
  virtual void Close() = 0;
  // Why the last operation that failed did, in a few words; empty when it cannot be told.
  virtual std::string LastError() const = 0;
};

}  // namespace postclock::platform

#include "platform/win32/Win32TextFiles.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/Utf16.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

bool Win32ByteFile::Open(const std::string& path, bool append) {
  if (handle_) {
    lastError_ = ERROR_BUSY;
    return false;
  }
  // The scanner opens the schedule every second: the path's buffer is kept.
  WideInto(widePath_, path);
  // Others may read and write the file meanwhile: the user's editor keeps it open.
  // Appending, its size too: a line written in part is cut back to it.
  HANDLE h = CreateFileW(widePath_.c_str(), append ? FILE_APPEND_DATA | FILE_READ_ATTRIBUTES : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    lastError_ = GetLastError();
    return false;
  }
  // Only regular files: a device name such as CON or a pipe would stall the program.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    lastError_ = ERROR_BAD_FILE_TYPE;
    return false;
  }
  handle_ = h;
  return true;
}

bool Win32ByteFile::OpenRead(const std::string& path) { return Open(path, false); }
bool Win32ByteFile::OpenAppend(const std::string& path) { return Open(path, true); }

std::size_t Win32ByteFile::Read(unsigned char* data, std::size_t size) {
  if (!handle_) return 0;
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(static_cast<HANDLE>(handle_), data, want, &got, nullptr)) {
    lastError_ = GetLastError();
    return 0;
  }
  return got;
}

bool Win32ByteFile::Write(std::string_view first, std::string_view second) {
  if (!handle_) {
    lastError_ = ERROR_INVALID_HANDLE;
    return false;
  }
  // One write: with FILE_APPEND_DATA each write lands whole at the end of the file.
  std::string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first).append(second);
  std::string_view bytes = joined;
  // A line that cannot be written whole (a full disk, a quota) is taken back, so that the next
  // one, or this one written again later, does not begin after a fragment.
  LARGE_INTEGER before{};
  const bool sized = GetFileSizeEx(static_cast<HANDLE>(handle_), &before) != 0;
  while (!bytes.empty()) {
    DWORD done = 0;
    const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    const bool wrote = write_ ? write_(handle_, bytes.data(), chunk, &done)
                              : WriteFile(static_cast<HANDLE>(handle_), bytes.data(), chunk, &done, nullptr) != 0;
    if (!wrote || done == 0) {
      lastError_ = GetLastError();
      if (lastError_ == ERROR_SUCCESS) lastError_ = ERROR_HANDLE_DISK_FULL;
      // A failed call may still have written part, the first one too: the file's size tells.
      LARGE_INTEGER after{};
      if (sized && GetFileSizeEx(static_cast<HANDLE>(handle_), &after) && after.QuadPart > before.QuadPart)
        CutBack(before.QuadPart);
      return false;
    }
    bytes.remove_prefix(done);
  }
  return true;
}

void Win32ByteFile::CutBack(long long size) const {
  // The append handle may only add at the end; a second one, for this alone, may set the end.
  HANDLE h = CreateFileW(widePath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER end;
  end.QuadPart = size;
  if (SetFilePointerEx(h, end, nullptr, FILE_BEGIN)) SetEndOfFile(h);
  CloseHandle(h);
}

// The system's own words for the error, in the user's language, without the trailing line end.
std::string Win32ByteFile::LastError() const {
  if (lastError_ == 0) return {};
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, lastError_, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 && text ? std::wstring(text, n) : L"error " + std::to_wstring(lastError_);
  if (text) LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return Narrow(message);
}

void Win32ByteFile::Close() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

void AnsiLine(std::string& out, std::string_view line) {
  // Kept between lines: reading a file allocates nothing once the longest line was seen.
  thread_local std::wstring wide;
  const auto size = static_cast<int>(line.size());
  const int n = MultiByteToWideChar(CP_ACP, 0, line.data(), size, nullptr, 0);
  wide.resize(static_cast<std::size_t>(n));
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, line.data(), size, wide.data(), n);
  platform::AppendFromUtf16(out, wide);
}

namespace {

std::int64_t Nanoseconds(const FILETIME& t) {
  return static_cast<std::int64_t>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) * 100;
}

}  // namespace

// Windows keeps no status-change time; the creation time stands in, so that a file replaced by
// another of the same size and modification time still tells apart.
std::optional<platform::TextFiles::Stamp> Win32TextFiles::StampOf(const std::string& path) const {
  // No access asked for: the attributes only, whoever has the file open.
  WideInto(stampPath_, path);
  HANDLE h = CreateFileW(stampPath_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool got = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!got) return std::nullopt;
  Stamp stamp;
  stamp.device = info.dwVolumeSerialNumber;
  stamp.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stamp.modifiedNs = Nanoseconds(info.ftLastWriteTime);
  stamp.changedNs = Nanoseconds(info.ftCreationTime);
  return stamp;
}

}  // namespace postclock::win32

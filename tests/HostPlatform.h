#pragma once

// What the tests take from the system they run on: the text files, a file as bytes, and a number that tells
// this test process's temporary folders from another's.
#ifdef _WIN32
#include <process.h>

#include "platform/win32/Win32TextFiles.h"
#else
#include <unistd.h>

#include "platform/posix/PosixTextFiles.h"
#endif

#include <ctime>
#include <string>

namespace postclock::testing {

// The UTC calendar time of `t`, whichever C library is underneath.
inline std::tm UtcTime(std::time_t t) {
  std::tm tm{};
#ifdef _WIN32
  gmtime_s(&tm, &t);
#else
  gmtime_r(&t, &tm);
#endif
  return tm;
}

// What a byte that is not UTF-8 reads as, in UTF-8: its Windows-1252 character, where only 0x80
// to 0x9F differ from Latin-1. Linux reads such lines so; Windows reads them in the ANSI code
// page, which is 1252 in the tests' Wine prefix (and on Western Windows).
inline std::string Legacy(unsigned char b) {
  char32_t c = b;
  static constexpr char32_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (b >= 0x80 && b < 0xA0) c = kCp1252[b - 0x80];
  std::string out;
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// How the host's text files read a line that is not UTF-8, as the schedule check says it.
#ifdef _WIN32
inline constexpr const char* kLegacyReading = "in the system's 8-bit code page";
#else
inline constexpr const char* kLegacyReading = "as Windows-1252";
#endif

#ifdef _WIN32
using HostTextFiles = win32::Win32TextFiles;
using HostByteFile = win32::Win32ByteFile;
inline int ProcessId() { return _getpid(); }
#else
using HostTextFiles = posix::PosixTextFiles;
using HostByteFile = posix::PosixByteFile;
inline int ProcessId() { return static_cast<int>(::getpid()); }
#endif

}  // namespace postclock::testing

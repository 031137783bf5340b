/*
 * Reads the system time as Unix milliseconds and turns Unix seconds into local dates and times.
 * The three text methods go through LocalTimeOf and return nullopt when it fails. LocalStamp and
 * LocalDateOf write a fixed form, while TimeText follows the user's regional settings.
 */
#include "platform/win32/Win32Clock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

// FILETIME counts 100-ns steps from 1601; the Unix epoch lies this many of them later.
constexpr std::int64_t kEpochOffset100ns = 116444736000000000LL;

}  // namespace

std::int64_t Win32Clock::NowMs() const {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // The two 32-bit halves make one count of 100-ns steps, 10,000 of which are a millisecond.
  const std::int64_t t = (std::int64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
  return (t - kEpochOffset100ns) / 10000;
}

namespace {

// The way back from NowMs: second 1 becomes 116444736010000000 steps, then UTC, then local time in
// the system's current zone. A time before 1601 makes the count negative, which
// FileTimeToSystemTime refuses.
bool LocalTimeOf(std::int64_t epochSecond, SYSTEMTIME& local) {
  const std::int64_t t = epochSecond * 10000000LL + kEpochOffset100ns;
  FILETIME utc{static_cast<DWORD>(t & 0xffffffff), static_cast<DWORD>(t >> 32)};
  SYSTEMTIME utcTime;
  return FileTimeToSystemTime(&utc, &utcTime) && SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &local);
}

}  // namespace

std::optional<std::string> Win32Clock::LocalStamp(std::int64_t epochSecond) const {
  SYSTEMTIME local;
  if (!LocalTimeOf(epochSecond, local)) return std::nullopt;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{local.wYear}, unsigned{local.wMonth},
                unsigned{local.wDay}, unsigned{local.wHour}, unsigned{local.wMinute}, unsigned{local.wSecond});
  return std::string(buf);
}

std::optional<platform::LocalDate> Win32Clock::LocalDateOf(std::int64_t epochSecond) const {
  SYSTEMTIME local;
  // A five-digit year would not fit the ten characters of "2024-05-07" that are copied below.
  if (!LocalTimeOf(epochSecond, local) || local.wYear > 9999) return std::nullopt;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned{local.wYear}, unsigned{local.wMonth}, unsigned{local.wDay});
  platform::LocalDate date;
  std::copy(buf, buf + 10, date.iso.begin());
  return date;
}

std::optional<std::string> Win32Clock::TimeText(std::int64_t epochSecond) const {
  SYSTEMTIME local;
  if (!LocalTimeOf(epochSecond, local)) return std::nullopt;
  // The length first: a user's format may be longer than any buffer chosen here.
  const int size = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, nullptr, 0);
  // The size includes the closing null: 0 is a failure and 1 an empty text.
  if (size <= 1) return std::nullopt;
  std::wstring buf(static_cast<std::size_t>(size), L'\0');
  const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, buf.data(), size);
  if (n <= 1) return std::nullopt;
  return Narrow(std::wstring_view(buf.data(), static_cast<std::size_t>(n - 1)));
}

}  // namespace postclock::win32

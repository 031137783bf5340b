#include "platform/win32/Win32Clock.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

// FILETIME counts 100-ns steps from 1601; the Unix epoch lies this many of them later.
constexpr std::int64_t kEpochOffset100ns = 116444736000000000LL;

}  // namespace

std::int64_t Win32Clock::NowMs() const {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const std::int64_t t = (std::int64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
  return (t - kEpochOffset100ns) / 10000;
}

std::optional<std::string> Win32Clock::TimeText(std::int64_t epochSecond) const {
  const std::int64_t t = epochSecond * 10000000LL + kEpochOffset100ns;
  FILETIME utc{static_cast<DWORD>(t & 0xffffffff), static_cast<DWORD>(t >> 32)};
  SYSTEMTIME utcTime, local;
  if (!FileTimeToSystemTime(&utc, &utcTime) || !SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &local))
    return std::nullopt;
  wchar_t buf[128];
  const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, buf, static_cast<int>(std::size(buf)));
  if (n <= 1) return std::nullopt;
  return Narrow(std::wstring_view(buf, static_cast<std::size_t>(n - 1)));
}

}  // namespace postclock::win32

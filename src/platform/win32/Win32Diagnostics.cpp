/*
 * Delivers a warning to standard error or the parent's console, or else to the debugger and a log
 * file. Warn tries WriteToParent first and goes on to the other two just when it reports false.
 * AppendToFile opens and closes the file for each line and gives up silently, so a caller does not
 * learn that a line was lost.
 */
#include "platform/win32/Win32Diagnostics.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "platform/win32/ParentConsole.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

// Past this the file starts over, the older lines kept once beside it.
constexpr LONGLONG kMaxBytes = 1 << 20;

std::wstring LocalAppData() {
  // The environment first, as the user's session sets it; the shell's folder when it is unset.
  wchar_t buffer[MAX_PATH];
  // A value that does not fit returns the size it needs, which is not below MAX_PATH, so it falls
  // through to the shell's folder as an unset one does.
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return std::wstring(buffer, n);
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer))) return buffer;
  return {};
}

void AppendToFile(const std::string& line) {
  const std::wstring path = Win32Diagnostics::FilePath();
  if (path.empty()) return;
  CreateDirectoryW(path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  // Measured before the new line goes in, so the file can pass the limit by one line. Cutting the
  // four characters of ".log" turns Postclock.log into Postclock.old.log.
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes) &&
      ((LONGLONG{attributes.nFileSizeHigh} << 32) | attributes.nFileSizeLow) > kMaxBytes)
    MoveFileExW(path.c_str(), (path.substr(0, path.size() - 4) + L".old.log").c_str(), MOVEFILE_REPLACE_EXISTING);
  // With append access alone, each write lands at the end of the file, even when another process
  // is adding lines too.
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  const std::string text = stamp + line;
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

}  // namespace

std::wstring Win32Diagnostics::FilePath() {
  const std::wstring folder = LocalAppData();
  return folder.empty() ? std::wstring() : folder + L"\\Postclock\\Postclock.log";
}

void Win32Diagnostics::Warn(std::string_view message) {
  const std::string line = "postclock: " + std::string(message) + "\r\n";
  if (WriteToParent(Stream::Error, line)) return;
  OutputDebugStringW(Wide(line).c_str());
  AppendToFile(line);
}

}  // namespace postclock::win32

#include "platform/win32/ProgramFolder.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

std::string ProgramFolder() {
  // Paths may be longer than MAX_PATH; grow until the name fits.
  std::vector<wchar_t> buf(MAX_PATH);
  DWORD n = 0;
  for (;;) {
    n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return ".";
    if (n < buf.size()) break;
    buf.resize(buf.size() * 2);
  }
  std::wstring path(buf.data(), n);
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return ".";
  // "C:\postclock.exe" lies in "C:\", which keeps its separator.
  const bool root = slash == 2 && path[1] == L':';
  return Narrow(path.substr(0, root ? slash + 1 : slash));
}

platform::Folders ProgramFolders() {
  std::string data = ProgramFolder();
  if (!data.ends_with('\\')) data += '\\';
  data += "Data";
  return {data, data + "\\help.htm", {}};
}

}  // namespace postclock::win32

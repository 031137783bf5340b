#include "platform/win32/Win32Diagnostics.h"

#include <windows.h>

#include <string>

#include "platform/win32/ParentConsole.h"
#include "platform/win32/Wide.h"

namespace postclock::win32 {

void Win32Diagnostics::Warn(std::string_view message) {
  const std::string line = "postclock: " + std::string(message) + "\r\n";
  if (WriteToParent(Stream::Error, line)) return;
  OutputDebugStringW(Wide(line).c_str());
}

}  // namespace postclock::win32

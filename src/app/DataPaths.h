/*
 * Names the program's data files relative to the application folder, one set of constants for
 * Windows and one elsewhere, which DataPath turns into full paths.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/Window.h"

namespace postclock {

// Paths under the application folder, joined without adding or removing a separator.
#ifdef _WIN32
inline constexpr std::string_view kDataFolder = "\\Data";
inline constexpr std::string_view kUrlIni = "\\Data\\Url.ini";
inline constexpr std::string_view kScheduleFile = "\\Data\\Scheduled.db";
inline constexpr std::string_view kErrorLog = "\\Data\\Errors.db";
inline constexpr std::string_view kHistoryLog = "\\Data\\History.db";
inline constexpr std::string_view kHelpPage = "\\Data\\help.htm";
inline constexpr std::string_view kEditor = "\\Data\\Notepad2\\Notepad2.exe";
#else
// Same names as in the Windows branch: a path added to one only breaks the other platform's build
// where it is used.
inline constexpr std::string_view kDataFolder = "/Data";
inline constexpr std::string_view kUrlIni = "/Data/Url.ini";
inline constexpr std::string_view kScheduleFile = "/Data/Scheduled.db";
inline constexpr std::string_view kErrorLog = "/Data/Errors.db";
inline constexpr std::string_view kHistoryLog = "/Data/History.db";
inline constexpr std::string_view kHelpPage = "/Data/help.htm";
inline constexpr std::string_view kEditor = "/Data/Notepad2/Notepad2";
#endif

// Appends as is: folder "/opt/app" with kUrlIni gives "/opt/app/Data/Url.ini". The separator comes
// from the constant's start, so a folder ending in one gets it doubled.
inline std::string DataPath(const platform::Window& window, std::string_view relative) {
  std::string path = window.ApplicationFolder();
  path += relative;
  return path;
}

}  // namespace postclock

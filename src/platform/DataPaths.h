/*
 * Builds full paths to files of the data folder by appending a constant, which starts with the
 * system's own separator, to the folder's text.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/Window.h"

namespace postclock {

// Paths under the data folder, joined without adding or removing a separator.
#ifdef _WIN32
inline constexpr std::string_view kUrlIni = "\\Url.ini";
inline constexpr std::string_view kScheduleFile = "\\Scheduled.db";
inline constexpr std::string_view kErrorLog = "\\Errors.db";
inline constexpr std::string_view kHistoryLog = "\\History.db";
inline constexpr std::string_view kEditor = "\\Notepad2\\Notepad2.exe";
#else
inline constexpr std::string_view kUrlIni = "/Url.ini";
inline constexpr std::string_view kScheduleFile = "/Scheduled.db";
inline constexpr std::string_view kErrorLog = "/Errors.db";
inline constexpr std::string_view kHistoryLog = "/History.db";
inline constexpr std::string_view kEditor = "/Notepad2/Notepad2";
#endif

// A folder "/srv/p" gives "/srv/p/Url.ini"; the root "/" gives "//Url.ini", which Linux opens as
// "/Url.ini".
inline std::string DataPath(const std::string& dataFolder, std::string_view relative) {
  std::string path = dataFolder;
  path += relative;
  return path;
}

// Asks the window for the folder on each call, so no copy is kept here.
inline std::string DataPath(const platform::Window& window, std::string_view relative) {
  return DataPath(window.ProgramFolders().data, relative);
}

}  // namespace postclock

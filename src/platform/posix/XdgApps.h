#pragma once

#include <optional>
#include <string>
#include <vector>

namespace postclock::posix {

// Where a freedesktop.org desktop keeps its settings: the XDG base directories, the desktops
// named in XDG_CURRENT_DESKTOP, and PATH.
struct XdgEnvironment {
  std::string configHome;
  std::vector<std::string> configDirs;
  std::string dataHome;
  std::vector<std::string> dataDirs;
  std::vector<std::string> currentDesktops;  // lower case, most specific first
  std::vector<std::string> path;
  std::string browser;  // BROWSER: commands separated by ":"

  // From this process's environment, with the base-directory defaults for unset variables.
  static XdgEnvironment FromProcess();
};

// Whether a program of this file name (lower case) only runs the program named on its command
// line (env, flatpak, snap, firejail, ...) or is a shell: its name says nothing of the windows.
bool IsLauncherName(const std::string& name);

// The desktop file ids that handle `mimeType`, best first: the defaults named in the
// mimeapps.list files (in their order of precedence, then the older defaults.list), then the
// added associations, then whatever the desktop files claim (mimeinfo.cache). Ids may name
// applications that are not installed; each appears once.
std::vector<std::string> DefaultApplications(const XdgEnvironment& env, const std::string& mimeType);

// The [Desktop Entry] group of an application's desktop file.
struct DesktopEntry {
  std::string file;  // where it was found
  std::string type, name, icon, exec, tryExec, startupWMClass;
  bool hidden = false;
  bool terminal = false;

  // An application that can be started here without a terminal emulator.
  bool Launchable(const XdgEnvironment& env) const;
  // The argument vector of its Exec line for one local file: the field codes expanded, quoting
  // resolved; the file is appended when the line names none. Nothing when the line is malformed.
  std::optional<std::vector<std::string>> CommandFor(const std::string& file) const;
  // The names its windows may carry as their class, lower case: StartupWMClass, the program's
  // file name and that of the file it leads to through symbolic links; through env, firejail,
  // flatpak run, snap run and shell scripts (their last exec line), those of what they run.
  std::vector<std::string> WindowNames(const XdgEnvironment& env) const;
};

// Finds and reads the desktop file of `desktopId` ("org.example.Editor.desktop"; a "-" in an
// id may stand for a sub-folder of applications/). Nothing when it is not installed.
std::optional<DesktopEntry> LoadDesktopEntry(const XdgEnvironment& env, const std::string& desktopId);

// The window class names of the program xdg-open hands an address of `scheme` ("https") to:
// the default application for x-scheme-handler/SCHEME, else the first of the browsers named in
// BROWSER, else of the usual browser commands, that is on PATH. Empty when none is.
std::vector<std::string> BrowserWindowNames(const XdgEnvironment& env, const std::string& scheme);

}  // namespace postclock::posix

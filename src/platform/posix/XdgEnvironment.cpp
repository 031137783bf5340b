#include "platform/posix/XdgCommon.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace postclock::posix {

namespace xdg {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

namespace {

bool IsExecutableFile(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Relative entries in the base-directory variables are to be ignored.
std::vector<std::string> AbsoluteDirs(const std::string& list, const std::vector<std::string>& fallback) {
  std::vector<std::string> dirs;
  for (const std::string& d : Split(list, ':'))
    if (d.front() == '/') dirs.push_back(d);
  return dirs.empty() ? fallback : dirs;
}

}  // namespace

std::optional<std::string> LocateProgram(const XdgEnvironment& env, const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? std::optional(program) : std::nullopt;
  for (const std::string& dir : env.path)
    if (IsExecutableFile(dir + "/" + program)) return dir + "/" + program;
  return std::nullopt;
}

std::vector<std::string> ApplicationDirs(const XdgEnvironment& env) {
  std::vector<std::string> dirs{env.dataHome + "/applications"};
  for (const std::string& d : env.dataDirs) dirs.push_back(d + "/applications");
  return dirs;
}

}  // namespace xdg

XdgEnvironment XdgEnvironment::FromProcess() {
  using xdg::AbsoluteDirs, xdg::Env, xdg::Split;
  XdgEnvironment env;
  const std::string home = Env("HOME");
  env.configHome = Env("XDG_CONFIG_HOME");
  if (env.configHome.empty() || env.configHome.front() != '/') env.configHome = home + "/.config";
  env.dataHome = Env("XDG_DATA_HOME");
  if (env.dataHome.empty() || env.dataHome.front() != '/') env.dataHome = home + "/.local/share";
  env.configDirs = AbsoluteDirs(Env("XDG_CONFIG_DIRS"), {"/etc/xdg"});
  env.dataDirs = AbsoluteDirs(Env("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
  for (std::string d : Split(Env("XDG_CURRENT_DESKTOP"), ':')) {
    std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return std::tolower(c); });
    env.currentDesktops.push_back(d);
  }
  env.path = Split(Env("PATH"), ':');
  env.browser = Env("BROWSER");
  return env;
}

}  // namespace postclock::posix

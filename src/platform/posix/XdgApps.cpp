#include "platform/posix/XdgApps.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace postclock::posix {

namespace {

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

// A key file as groups of key/value pairs in file order. Values keep their escapes.
using Group = std::vector<std::pair<std::string, std::string>>;
using KeyFile = std::map<std::string, Group>;

std::optional<KeyFile> ReadKeyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  KeyFile groups;
  Group* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trim(line);
    if (t.empty() || t.front() == '#') continue;
    if (t.front() == '[') {
      const auto end = t.find(']');
      current = end == std::string::npos ? nullptr : &groups[t.substr(1, end - 1)];
      continue;
    }
    const auto eq = t.find('=');
    if (!current || eq == std::string::npos) continue;
    current->emplace_back(Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)));
  }
  return groups;
}

const std::string* Find(const Group& group, const std::string& key) {
  for (const auto& [k, v] : group)
    if (k == key) return &v;
  return nullptr;
}

// The string escapes of desktop files: \s \n \t \r \\. Others stay as written.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[i + 1]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += value[i]; out += value[i + 1]; break;
    }
    ++i;
  }
  return out;
}

bool IsExecutableFile(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Where `program` is run from: itself when it holds a slash, else the first match on PATH.
std::optional<std::string> LocateProgram(const XdgEnvironment& env, const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? std::optional(program) : std::nullopt;
  for (const std::string& dir : env.path)
    if (IsExecutableFile(dir + "/" + program)) return dir + "/" + program;
  return std::nullopt;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A program's own name and, when it is a symbolic link (x-www-browser through alternatives),
// that of the file it leads to; lower case, each once.
void AddProgramNames(const XdgEnvironment& env, const std::string& program, std::vector<std::string>& names) {
  auto add = [&](const std::string& path) {
    std::string name = Lower(path.substr(path.find_last_of('/') + 1));
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  add(program);
  if (const auto located = LocateProgram(env, program)) {
    std::error_code ec;
    const auto target = std::filesystem::canonical(*located, ec);
    if (!ec) add(target.string());
  }
}

// Every mimeapps.list, most important first.
std::vector<std::string> MimeAppsLists(const XdgEnvironment& env) {
  std::vector<std::string> files;
  auto add = [&](const std::string& dir) {
    for (const std::string& desktop : env.currentDesktops) files.push_back(dir + "/" + desktop + "-mimeapps.list");
    files.push_back(dir + "/mimeapps.list");
  };
  add(env.configHome);
  for (const std::string& d : env.configDirs) add(d);
  add(env.dataHome + "/applications");
  for (const std::string& d : env.dataDirs) add(d + "/applications");
  return files;
}

std::vector<std::string> ApplicationDirs(const XdgEnvironment& env) {
  std::vector<std::string> dirs{env.dataHome + "/applications"};
  for (const std::string& d : env.dataDirs) dirs.push_back(d + "/applications");
  return dirs;
}

// "a-b-c.desktop" may live at applications/a-b-c.desktop, a/b-c.desktop, a/b/c.desktop, ...
std::optional<std::string> FindUnder(const std::string& dir, const std::string& id) {
  if (access(dir.c_str(), X_OK) != 0) return std::nullopt;
  if (access((dir + "/" + id).c_str(), R_OK) == 0) return dir + "/" + id;
  for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    if (auto found = FindUnder(dir + "/" + id.substr(0, dash), id.substr(dash + 1))) return found;
  }
  return std::nullopt;
}

// Splits a desktop file's Exec value (already unescaped as a string) into arguments.
std::optional<std::vector<std::string>> SplitExec(const std::string& exec) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < exec.size()) {
    if (exec[i] == ' ' || exec[i] == '\t') {
      ++i;
      continue;
    }
    std::string arg;
    if (exec[i] == '"') {
      // Inside quotes a backslash escapes " ` $ and itself; the closing quote is required.
      for (++i;; ++i) {
        if (i == exec.size()) return std::nullopt;
        if (exec[i] == '"') break;
        if (exec[i] == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
          ++i;
        arg += exec[i];
      }
      ++i;
      if (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') return std::nullopt;
    } else {
      for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
        arg += exec[i];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace

XdgEnvironment XdgEnvironment::FromProcess() {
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

std::vector<std::string> DefaultApplications(const XdgEnvironment& env, const std::string& mimeType) {
  std::vector<std::string> ids;
  std::set<std::string> seen, removed;
  auto take = [&](const std::string& list, bool honourRemoved) {
    for (const std::string& id : Split(list, ';'))
      if (!(honourRemoved && removed.count(id)) && seen.insert(id).second) ids.push_back(id);
  };
  auto entry = [&](const KeyFile& file, const char* group) -> const std::string* {
    const auto g = file.find(group);
    return g == file.end() ? nullptr : Find(g->second, mimeType);
  };

  std::vector<KeyFile> lists;
  for (const std::string& path : MimeAppsLists(env))
    if (auto file = ReadKeyFile(path)) lists.push_back(std::move(*file));

  for (const KeyFile& file : lists)
    if (const std::string* v = entry(file, "Default Applications")) take(*v, false);
  for (const std::string& dir : ApplicationDirs(env))
    if (auto file = ReadKeyFile(dir + "/defaults.list"))
      if (const std::string* v = entry(*file, "Default Applications")) take(*v, false);
  for (const KeyFile& file : lists) {
    if (const std::string* v = entry(file, "Added Associations")) take(*v, true);
    if (const std::string* v = entry(file, "Removed Associations"))
      for (const std::string& id : Split(*v, ';')) removed.insert(id);
  }
  for (const std::string& dir : ApplicationDirs(env))
    if (auto file = ReadKeyFile(dir + "/mimeinfo.cache"))
      if (const std::string* v = entry(*file, "MIME Cache")) take(*v, true);
  return ids;
}

std::optional<DesktopEntry> LoadDesktopEntry(const XdgEnvironment& env, const std::string& desktopId) {
  if (desktopId.empty() || desktopId.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : ApplicationDirs(env)) {
    const std::optional<std::string> path = FindUnder(dir, desktopId);
    if (!path) continue;
    const std::optional<KeyFile> file = ReadKeyFile(*path);
    if (!file) continue;
    const auto group = file->find("Desktop Entry");
    if (group == file->end()) return std::nullopt;
    DesktopEntry e;
    e.file = *path;
    auto text = [&](const char* key) {
      const std::string* v = Find(group->second, key);
      return v ? Unescape(*v) : std::string();
    };
    e.type = text("Type");
    e.name = text("Name");
    e.icon = text("Icon");
    e.exec = text("Exec");
    e.tryExec = text("TryExec");
    e.startupWMClass = text("StartupWMClass");
    e.hidden = text("Hidden") == "true";
    e.terminal = text("Terminal") == "true";
    return e;  // the first one found hides those of less important folders
  }
  return std::nullopt;
}

bool DesktopEntry::Launchable(const XdgEnvironment& env) const {
  if (type != "Application" || hidden || terminal || exec.empty()) return false;
  if (!tryExec.empty() && !LocateProgram(env, tryExec)) return false;
  const std::optional<std::vector<std::string>> argv = SplitExec(exec);
  return argv && !argv->empty() && LocateProgram(env, argv->front());
}

std::optional<std::vector<std::string>> DesktopEntry::CommandFor(const std::string& fileToOpen) const {
  const std::optional<std::vector<std::string>> split = SplitExec(exec);
  if (!split || split->empty()) return std::nullopt;
  std::vector<std::string> argv;
  bool fileGiven = false;
  for (const std::string& arg : *split) {
    if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
      argv.push_back(fileToOpen);
      fileGiven = true;
      continue;
    }
    if (arg == "%i") {
      if (!icon.empty()) argv.insert(argv.end(), {"--icon", icon});
      continue;
    }
    std::string out;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        out += arg[i];
        continue;
      }
      switch (arg[++i]) {
        case '%': out += '%'; break;
        case 'f': case 'F': case 'u': case 'U': out += fileToOpen; fileGiven = true; break;
        case 'c': out += name; break;
        case 'k': out += file; break;
        case 'i': out += icon; break;
        default: break;
      }
    }
    // A code standing alone that expands to nothing (deprecated, unknown) leaves no argument.
    if (out.empty() && arg.size() == 2 && arg[0] == '%') continue;
    argv.push_back(std::move(out));
  }
  // An Exec line without a file code would start the editor on nothing at all.
  if (!fileGiven) argv.push_back(fileToOpen);
  return argv;
}

std::vector<std::string> DesktopEntry::WindowNames(const XdgEnvironment& env) const {
  std::vector<std::string> names;
  if (!startupWMClass.empty()) names.push_back(Lower(startupWMClass));
  const std::optional<std::vector<std::string>> argv = SplitExec(exec);
  if (argv && !argv->empty()) AddProgramNames(env, argv->front(), names);
  return names;
}

std::vector<std::string> BrowserWindowNames(const XdgEnvironment& env, const std::string& scheme) {
  for (const std::string& id : DefaultApplications(env, "x-scheme-handler/" + Lower(scheme))) {
    const std::optional<DesktopEntry> entry = LoadDesktopEntry(env, id);
    if (entry && entry->Launchable(env)) return entry->WindowNames(env);
  }
  // xdg-open's own fallbacks, in its order.
  std::vector<std::string> commands = Split(env.browser, ':');
  if (commands.empty())
    commands = {"x-www-browser", "firefox", "iceweasel", "seamonkey", "mozilla", "epiphany", "konqueror",
                "chromium", "chromium-browser", "google-chrome", "www-browser", "links2", "elinks", "links",
                "lynx", "w3m"};
  for (const std::string& command : commands) {
    const std::optional<std::vector<std::string>> argv = SplitExec(command);
    if (!argv || argv->empty() || !LocateProgram(env, argv->front())) continue;
    std::vector<std::string> names;
    AddProgramNames(env, argv->front(), names);
    return names;
  }
  return {};
}

}  // namespace postclock::posix

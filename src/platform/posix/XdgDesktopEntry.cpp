#include "platform/posix/XdgCommon.h"

#include <unistd.h>

#include <fstream>

namespace postclock::posix {

namespace xdg {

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

}  // namespace xdg

using xdg::ApplicationDirs, xdg::Find, xdg::Group, xdg::KeyFile, xdg::LocateProgram, xdg::ReadKeyFile, xdg::SplitExec;

namespace {

// The string escapes of desktop files: \s \n \t \r \\. Others stay as written.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[i + 1]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += value[i];
        out += value[i + 1];
        break;
    }
    ++i;
  }
  return out;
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

DesktopEntry EntryOf(const std::string& path, const Group& group) {
  auto text = [&](const char* key) {
    const std::string* v = Find(group, key);
    return v ? Unescape(*v) : std::string();
  };
  DesktopEntry e;
  e.file = path;
  e.type = text("Type");
  e.name = text("Name");
  e.icon = text("Icon");
  e.exec = text("Exec");
  e.tryExec = text("TryExec");
  e.startupWMClass = text("StartupWMClass");
  e.hidden = text("Hidden") == "true";
  e.terminal = text("Terminal") == "true";
  return e;
}

}  // namespace

std::optional<DesktopEntry> LoadDesktopEntry(const XdgEnvironment& env, const std::string& desktopId) {
  if (desktopId.empty() || desktopId.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : ApplicationDirs(env)) {
    const std::optional<std::string> path = FindUnder(dir, desktopId);
    if (!path) continue;
    const std::optional<KeyFile> file = ReadKeyFile(*path);
    if (!file) continue;
    const auto group = file->find("Desktop Entry");
    if (group == file->end()) return std::nullopt;
    return EntryOf(*path, group->second);  // the first one found hides those of less important folders
  }
  return std::nullopt;
}

bool DesktopEntry::Launchable(const XdgEnvironment& env) const {
  if (type != "Application" || hidden || terminal || exec.empty()) return false;
  if (!tryExec.empty() && !LocateProgram(env, tryExec)) return false;
  const std::optional<std::vector<std::string>> argv = SplitExec(exec);
  return argv && !argv->empty() && LocateProgram(env, argv->front());
}

}  // namespace postclock::posix

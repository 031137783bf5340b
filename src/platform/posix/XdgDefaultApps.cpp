/*
 * Ranks the applications for a MIME type and, from that ranking, finds the window names of the
 * browser for an address scheme. DefaultApplications parses the mimeapps.list files once, then
 * feeds their entries and those of the older per-folder files into an OfferedIds, which drops
 * repeats and removed ids. The order of these calls is the ranking, so moving one changes the
 * result. BrowserWindowNames takes the first launchable id and otherwise turns to plain commands.
 */
#include "platform/posix/XdgCommon.h"

#include <set>

namespace postclock::posix {

using xdg::KeyFile, xdg::Split;

namespace {

// Every mimeapps.list, most important first.
std::vector<std::string> MimeAppsLists(const XdgEnvironment& env) {
  std::vector<std::string> files;
  auto add = [&](const std::string& dir) {
    // The desktop's own list precedes the general one in each folder: gnome-mimeapps.list, then
    // mimeapps.list.
    for (const std::string& desktop : env.currentDesktops) files.push_back(dir + "/" + desktop + "-mimeapps.list");
    files.push_back(dir + "/mimeapps.list");
  };
  add(env.configHome);
  for (const std::string& d : env.configDirs) add(d);
  add(env.dataHome + "/applications");
  for (const std::string& d : env.dataDirs) add(d + "/applications");
  return files;
}

// The ids offered for one MIME type, each once, in the order they were offered; the removed
// associations hide the ids offered after them, except as defaults.
class OfferedIds {
 public:
  void Take(const std::string& list, bool honourRemoved) {
    // An id offered again keeps its first, better place.
    for (const std::string& id : Split(list, ';'))
      if (!(honourRemoved && removed_.count(id)) && seen_.insert(id).second) ids_.push_back(id);
  }
  void Remove(const std::string& list) {
    for (const std::string& id : Split(list, ';')) removed_.insert(id);
  }
  // Moves the list out, so it can be called on an object that is given up, as with
  // std::move(ids).Ids().
  std::vector<std::string> Ids() && { return std::move(ids_); }

 private:
  std::vector<std::string> ids_;
  std::set<std::string> seen_, removed_;
};

// Null when the group or the key is missing; otherwise a pointer into `file`, which has to outlive
// it.
const std::string* Entry(const KeyFile& file, const char* group, const std::string& mimeType) {
  const auto g = file.find(group);
  return g == file.end() ? nullptr : xdg::Find(g->second, mimeType);
}

// The list of ids a key file in each applications/ folder gives the MIME type, in their order.
void TakeFromApplicationDirs(const XdgEnvironment& env, const char* fileName, const char* group,
                             const std::string& mimeType, bool honourRemoved, OfferedIds& ids) {
  for (const std::string& dir : xdg::ApplicationDirs(env))
    if (auto file = xdg::ReadKeyFile(dir + "/" + fileName))
      if (const std::string* v = Entry(*file, group, mimeType)) ids.Take(*v, honourRemoved);
}

}  // namespace

std::vector<std::string> DefaultApplications(const XdgEnvironment& env, const std::string& mimeType) {
  std::vector<KeyFile> lists;
  for (const std::string& path : MimeAppsLists(env))
    if (auto file = xdg::ReadKeyFile(path)) lists.push_back(std::move(*file));

  OfferedIds ids;
  // Defaults are taken with removals ignored, ahead of everything else.
  for (const KeyFile& file : lists)
    if (const std::string* v = Entry(file, "Default Applications", mimeType)) ids.Take(*v, false);
  TakeFromApplicationDirs(env, "defaults.list", "Default Applications", mimeType, false, ids);
  for (const KeyFile& file : lists) {
    // Additions before removals: a file's removals affect the less important files and the cache,
    // not its own additions.
    if (const std::string* v = Entry(file, "Added Associations", mimeType)) ids.Take(*v, true);
    if (const std::string* v = Entry(file, "Removed Associations", mimeType)) ids.Remove(*v);
  }
  TakeFromApplicationDirs(env, "mimeinfo.cache", "MIME Cache", mimeType, true, ids);
  return std::move(ids).Ids();
}

std::vector<std::string> BrowserWindowNames(const XdgEnvironment& env, const std::string& scheme) {
  for (const std::string& id : DefaultApplications(env, "x-scheme-handler/" + xdg::Lower(scheme))) {
    const std::optional<DesktopEntry> entry = LoadDesktopEntry(env, id);
    if (entry && entry->Launchable(env)) return entry->WindowNames(env);
  }
  // xdg-open's own fallbacks, in its order.
  std::vector<std::string> commands = xdg::Split(env.browser, ':');
  // The built-in names serve when BROWSER yields no command, not when its commands cannot be
  // found.
  if (commands.empty())
    commands = {
        "x-www-browser",    "firefox",       "iceweasel",   "seamonkey", "mozilla", "epiphany", "konqueror", "chromium",
        "chromium-browser", "google-chrome", "www-browser", "links2",    "elinks",  "links",    "lynx",      "w3m"};
  for (const std::string& command : commands) {
    const std::optional<std::vector<std::string>> argv = xdg::SplitExec(command);
    if (!argv || argv->empty() || !xdg::LocateProgram(env, argv->front())) continue;
    std::vector<std::string> names;
    xdg::AddLaunchedNames(env, {argv->front()}, names, 0);
    return names;
  }
  return {};
}

}  // namespace postclock::posix

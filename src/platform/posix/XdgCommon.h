#pragma once

// What the parts of XdgApps share: a few string tools, the search of PATH, the key files that
// desktop files and mimeapps.list are written in, and the splitting of Exec lines.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/XdgApps.h"

namespace postclock::posix::xdg {

// `text` cut at each `separator`; empty parts left out.
std::vector<std::string> Split(const std::string& text, char separator);
// Without leading and trailing blanks and tabs.
std::string Trim(const std::string& s);
std::string Lower(std::string s);
std::string BaseName(const std::string& path);

// Where `program` is run from: itself when it holds a slash, else the first match on PATH.
std::optional<std::string> LocateProgram(const XdgEnvironment& env, const std::string& program);
// The applications/ folders, most important first.
std::vector<std::string> ApplicationDirs(const XdgEnvironment& env);

// A key file as groups of key/value pairs in file order. Values keep their escapes.
using Group = std::vector<std::pair<std::string, std::string>>;
using KeyFile = std::map<std::string, Group>;
std::optional<KeyFile> ReadKeyFile(const std::string& path);
const std::string* Find(const Group& group, const std::string& key);

// Reads the double-quoted string opening at `i` onto `out`, where a backslash escapes " ` $
// and itself; `i` is left on the closing quote. False when there is none.
bool ReadDoubleQuoted(const std::string& text, std::size_t& i, std::string& out);
// Splits a desktop file's Exec value (already unescaped as a string) into arguments.
std::optional<std::vector<std::string>> SplitExec(const std::string& exec);

// Adds `name` in lower case unless it is empty or there already.
void AddName(const std::string& name, std::vector<std::string>& names);
// The names the windows of the program `argv` starts may carry: its own file name and, through
// symbolic links, that of the file it leads to; for env, firejail, flatpak and snap, those of
// what they run; for a shell script, those of what its last exec line runs.
void AddLaunchedNames(const XdgEnvironment& env, const std::vector<std::string>& argv, std::vector<std::string>& names,
                      int depth);

}  // namespace postclock::posix::xdg

/*
 * Works out from the freedesktop.org settings which applications handle a MIME type, how to start
 * one on a file, and which class names its windows may carry. FromProcess takes a snapshot of the
 * environment, and the lookups work from that. DefaultApplications turns a MIME type into ids,
 * LoadDesktopEntry turns an id into a DesktopEntry, and the entry then answers for its command and
 * window names. BrowserWindowNames follows that whole path for an address scheme, with plain
 * commands as fallback. The window names come from AddLaunchedNames, which calls itself on
 * whatever a launcher or script starts.
 */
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

// Empty parts are dropped, so "a::b:" gives a and b, and callers may use front() on a part without
// checking it.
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
  // Text of nothing but blanks ends here; after this a last non-blank is sure to exist, so the
  // length below cannot wrap.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// An unset variable and an empty one both come back as an empty string. getenv's null must not
// reach the std::string constructor.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Relative entries in the base-directory variables are to be ignored.
std::vector<std::string> AbsoluteDirs(const std::string& list, const std::vector<std::string>& fallback) {
  std::vector<std::string> dirs;
  for (const std::string& d : Split(list, ':'))
    if (d.front() == '/') dirs.push_back(d);
  // The fallback stands in when no absolute entry is left: "rel:/opt/share" gives /opt/share,
  // "rel" alone gives the fallback.
  return dirs.empty() ? fallback : dirs;
}

// A key file as groups of key/value pairs in file order. Values keep their escapes.
using Group = std::vector<std::pair<std::string, std::string>>;
using KeyFile = std::map<std::string, Group>;

// Nothing means that the file could not be opened; an empty file gives an empty map. Lines before
// the first group or without "=" are skipped and do not fail the file.
std::optional<KeyFile> ReadKeyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  KeyFile groups;
  // Points into the map, which works because std::map keeps its elements in place while others are
  // added.
  Group* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trim(line);
    if (t.empty() || t.front() == '#') continue;
    if (t.front() == '[') {
      const auto end = t.find(']');
      // A header without "]" leaves no current group, so the lines below it are skipped up to the
      // next header. A group name that comes again goes on filling the same group.
      current = end == std::string::npos ? nullptr : &groups[t.substr(1, end - 1)];
      continue;
    }
    // The first "=" parts key and value, so "Exec=env A=1 app" keeps "env A=1 app" whole.
    const auto eq = t.find('=');
    if (!current || eq == std::string::npos) continue;
    current->emplace_back(Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)));
  }
  return groups;
}

// The first match wins when a key is repeated. A localised key such as "Name[de]" is a key of its
// own and does not match "Name". The result points into `group` and must not outlive it.
const std::string* Find(const Group& group, const std::string& key) {
  for (const auto& [k, v] : group)
    if (k == key) return &v;
  return nullptr;
}

// The string escapes of desktop files: \s \n \t \r \\. Others stay as written.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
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
    // Steps over the escaped character, so that it is not read again: two backslashes and an n
    // give one backslash and an n, not a line break.
    ++i;
  }
  return out;
}

bool IsExecutableFile(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Where `program` is run from: itself when it holds a slash, else the first match on PATH.
std::optional<std::string> LocateProgram(const XdgEnvironment& env, const std::string& program) {
  // An empty name would otherwise turn into "DIR/" in the search below and match the folder
  // itself.
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? std::optional(program) : std::nullopt;
  for (const std::string& dir : env.path)
    if (IsExecutableFile(dir + "/" + program)) return dir + "/" + program;
  return std::nullopt;
}

std::string Lower(std::string s) {
  // tolower is defined for unsigned char values and EOF, hence the parameter type; a plain char
  // may be negative.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Every mimeapps.list, most important first.
std::vector<std::string> MimeAppsLists(const XdgEnvironment& env) {
  std::vector<std::string> files;
  auto add = [&](const std::string& dir) {
    // Within one folder the desktop's own lists come first. With the desktops ubuntu and gnome the
    // order is ubuntu-mimeapps.list, gnome-mimeapps.list, mimeapps.list.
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
  // The user's folder leads, which is what lets a desktop file there take the place of a
  // system-wide one in LoadDesktopEntry.
  std::vector<std::string> dirs{env.dataHome + "/applications"};
  for (const std::string& d : env.dataDirs) dirs.push_back(d + "/applications");
  return dirs;
}

// "a-b-c.desktop" may live at applications/a-b-c.desktop, a/b-c.desktop, a/b/c.desktop, ...
std::optional<std::string> FindUnder(const std::string& dir, const std::string& id) {
  // Ends the branch when the folder does not exist. Without this the search would try every way of
  // cutting the id at its dashes, and their number doubles with each dash.
  if (access(dir.c_str(), X_OK) != 0) return std::nullopt;
  if (access((dir + "/" + id).c_str(), R_OK) == 0) return dir + "/" + id;
  // Each dash in turn is taken as a folder boundary and the rest of the id is searched below it.
  // For a-b-c.desktop that is a/ with b-c.desktop, which itself leads to a/b/ with c.desktop, then
  // a-b/ with c.desktop.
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
        if (exec[i] == '\\' && i + 1 < exec.size() &&
            std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
          ++i;
        arg += exec[i];
      }
      ++i;
      // A closing quote must end the argument: "a"b is malformed here, whereas ShellWords joins
      // such pieces into one word.
      if (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') return std::nullopt;
    } else {
      for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
        arg += exec[i];
      }
    }
    // Also reached with an empty `arg`, so a pair of quotes with nothing between them gives an
    // empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

void AddName(const std::string& name, std::vector<std::string>& names) {
  // Comparing after lowering makes "Firefox" and "firefox" one name. The list stays in the order
  // in which names were first added.
  const std::string lower = Lower(name);
  if (!lower.empty() && std::find(names.begin(), names.end(), lower) == names.end()) names.push_back(lower);
}

bool IsShell(const std::string& name) {
  static const std::set<std::string> kShells{"sh", "dash", "bash", "zsh", "ksh"};
  return kShells.count(Lower(name)) > 0;
}

// A shell assignment standing before a command: NAME=value.
bool IsAssignment(const std::string& word) {
  const auto eq = word.find('=');
  // An "=" in front has no name before it. Past this check the word has a first character, which
  // the next line reads. "A_1=x" passes; "1A=x" and "--a=x" do not.
  if (eq == std::string::npos || eq == 0) return false;
  if (std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  return std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(eq),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// A shell line split into words: quotes and backslashes resolved, `$` left as written. Enough
// for the one command of an exec line; nothing when the quoting is unbalanced.
std::optional<std::vector<std::string>> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // Tells an empty quoted word from no word at all: '' adds no character but sets this, so an
  // empty word is still pushed.
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      // The string may just have been moved from, which leaves its content unspecified.
      word.clear();
      inWord = false;
      continue;
    }
    // A "#" opens a comment at the start of a word; inside one, as in a#b, it is an ordinary
    // character.
    if (c == '#' && !inWord) break;
    if (c == ';' || c == '&' || c == '|') break;  // the rest is another command
    inWord = true;
    if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
    } else if (c == '\'') {
      // Single quotes know no escapes, so everything up to the next one is taken as it stands.
      // Text after it continues the same word.
      const auto end = line.find('\'', i + 1);
      if (end == std::string::npos) return std::nullopt;
      word += line.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == line.size()) return std::nullopt;
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size() &&
            std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos)
          ++i;
        word += line[i];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// The command of a shell script's last `exec` line, its assignments and exec's options left
// out: what the script turns into. Nothing when `path` is no shell script or has no such line.
std::optional<std::vector<std::string>> ScriptExec(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // rfind with position 0 tests the start of the line alone, so a file that does not begin with
  // "#!" is given up after one line.
  if (!std::getline(in, line) || line.rfind("#!", 0) != 0) return std::nullopt;
  const std::optional<std::vector<std::string>> interpreter = SplitExec(line.substr(2));
  if (!interpreter || interpreter->empty()) return std::nullopt;
  std::string shell = BaseName(interpreter->front());
  // "#!/usr/bin/env bash" names env first; the shell is the word after it.
  if (shell == "env" && interpreter->size() > 1) shell = BaseName((*interpreter)[1]);
  if (!IsShell(shell)) return std::nullopt;
  std::optional<std::vector<std::string>> last;
  // The limit keeps a very long file from being read to its end.
  for (int n = 0; n < 10000 && std::getline(in, line); ++n) {
    const std::optional<std::vector<std::string>> words = ShellWords(line);
    // The line counts when exec is its first word. One with unbalanced quotes is passed over, and
    // the search goes on.
    if (!words || words->empty() || words->front() != "exec") continue;
    std::vector<std::string> command;
    std::size_t i = 1;
    for (; i < words->size(); ++i) {
      const std::string& w = (*words)[i];
      if (w == "-a")
        ++i;  // the name it gives the program
      else if (w == "--") {
        ++i;
        break;
      } else if (w.empty() || w.front() != '-')
        break;
    }
    for (; i < words->size() && IsAssignment((*words)[i]); ++i) {}
    // For exec -a "$0" "$HERE/chrome" "$@" this leaves $HERE/chrome and $@. An -a at the end of
    // the line has moved `i` past the last word, so it is capped to keep the range valid.
    command.assign(words->begin() + static_cast<std::ptrdiff_t>(std::min(i, words->size())), words->end());
    // An exec without a command leaves the one found earlier in place.
    if (!command.empty()) last = std::move(command);
  }
  return last;
}

// The command `env` runs: its options and assignments left out; -S's string is split.
std::vector<std::string> AfterEnv(std::vector<std::string> args) {
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    // These options have their value in the next argument, which would otherwise be taken for the
    // command. As the last argument they move `i` past the end; the return below caps it.
    if (a == "-u" || a == "-C" || a == "--unset" || a == "--chdir") {
      i += 2;
      continue;
    }
    if (a == "-S" || a.rfind("--split-string=", 0) == 0 || (a.rfind("-S", 0) == 0 && a.size() > 2)) {
      // The string to split is the next argument after a bare -S, what follows "=" in
      // --split-string=TEXT, and what follows the two letters in -STEXT.
      const std::string text = a == "-S" ? (i + 1 < args.size() ? args[i + 1] : "")
                                         : a.substr(a.front() == '-' && a[1] == '-' ? a.find('=') + 1 : 2);
      // A string with broken quoting counts as empty, so that the arguments after it are still
      // looked at.
      std::vector<std::string> split = SplitExec(text).value_or(std::vector<std::string>{});
      split.insert(split.end(),
                   args.begin() + static_cast<std::ptrdiff_t>(std::min(i + (a == "-S" ? 2 : 1), args.size())),
                   args.end());
      // The split words may begin with options and assignments of their own, so they pass through
      // the same filter: -S "A=1 app --x" followed by y gives app, --x, y.
      return AfterEnv(std::move(split));
    }
    if (!a.empty() && a.front() == '-') {
      ++i;
      continue;
    }
    if (IsAssignment(a)) {
      ++i;
      continue;
    }
    break;
  }
  return {args.begin() + static_cast<std::ptrdiff_t>(std::min(i, args.size())), args.end()};
}

// `flatpak run [OPTIONS] APP-ID`: the application id ("org.mozilla.firefox"), its last part
// ("firefox"), and the program --command names, which is what the windows are called after.
void AddFlatpakNames(const std::vector<std::string>& args, std::vector<std::string>& names) {
  // Options whose value may be the next argument. Unless that value is skipped, "--branch stable
  // ID" would take "stable" for the application id. The form --branch=stable is one argument and
  // is skipped as a plain option.
  static const std::set<std::string> kValued{
      "--arch",   "--branch",         "--command",  "--runtime",  "--runtime-version", "--cwd",
      "--commit", "--runtime-commit", "--app-path", "--usr-path", "--instance-id-fd",  "--parent-pid"};
  auto run = std::find(args.begin(), args.end(), "run");
  if (run == args.end()) return;
  std::string command;
  for (auto it = run + 1; it != args.end(); ++it) {
    const std::string& a = *it;
    if (a.rfind("--command=", 0) == 0) command = a.substr(10);
    if (a == "--command" && it + 1 != args.end()) command = *(it + 1);
    if (kValued.count(a)) {
      // Stops when the value is missing; the loop's own increment would otherwise step beyond the
      // end.
      if (++it == args.end()) break;
      continue;
    }
    if (!a.empty() && a.front() == '-') continue;
    const auto dot = a.find_last_of('.');
    AddName(a, names);
    if (dot != std::string::npos) AddName(a.substr(dot + 1), names);
    // What follows the id belongs to the application, so an option there is not read as one of
    // flatpak's.
    break;
  }
  // Added after the id, whatever the order on the command line. A name already taken from the id
  // is not repeated: --command=firefox adds nothing to org.mozilla.firefox.
  if (!command.empty()) AddName(BaseName(command), names);
}

// The names the windows of the program `argv` starts may carry: its own file name and, through
// symbolic links, that of the file it leads to; for env, firejail, flatpak and snap, those of
// what they run; for a shell script, those of what its last exec line runs.
void AddLaunchedNames(const XdgEnvironment& env, const std::vector<std::string>& argv, std::vector<std::string>& names,
                      int depth) {
  // The depth limit ends chains that lead back to themselves, such as a script whose last exec
  // line runs that script. Callers begin at 0. The checks for empty input let the branches below
  // pass on whatever is left over, even nothing.
  if (argv.empty() || argv.front().empty() || depth > 8) return;
  const std::string& program = argv.front();
  const std::vector<std::string> rest(argv.begin() + 1, argv.end());
  const std::string name = Lower(BaseName(program));
  // The launcher branches return before the program's own name is added, so "env" or "flatpak"
  // does not become a window name.
  if (name == "env") return AddLaunchedNames(env, AfterEnv(rest), names, depth + 1);
  if (name == "firejail") {
    // An empty argument has to be tested before front(). It ends the search as well, and the next
    // call then returns at once.
    auto it =
        std::find_if(rest.begin(), rest.end(), [](const std::string& a) { return a.empty() || a.front() != '-'; });
    return AddLaunchedNames(env, {it, rest.end()}, names, depth + 1);
  }
  if (name == "flatpak") return AddFlatpakNames(rest, names);
  if (name == "snap") {
    // `snap run [OPTIONS] NAME[.COMMAND]`: the snap's name.
    auto run = std::find(rest.begin(), rest.end(), "run");
    if (run == rest.end()) return;
    auto it = std::find_if(run + 1, rest.end(), [](const std::string& a) { return a.empty() || a.front() != '-'; });
    // "name.command" gives "name"; without a dot, find returns npos and substr takes the whole
    // argument.
    if (it != rest.end()) AddName(it->substr(0, it->find('.')), names);
    return;
  }
  if (IsShell(name)) {
    // `sh -c 'COMMAND'` or `sh SCRIPT`.
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == "-c" && i + 1 < rest.size()) {
        if (const auto words = ShellWords(rest[i + 1])) {
          std::vector<std::string> command = *words;
          // A leading exec just replaces the shell, so the word after it is the program: 'exec
          // firefox "$@"' leads to firefox.
          if (!command.empty() && command.front() == "exec") command.erase(command.begin());
          AddLaunchedNames(env, command, names, depth + 1);
        }
        return;
      }
      // The first argument that is no option is the script. It is followed like a program of its
      // own, which adds its file name and reads its last exec line.
      if (rest[i].empty() || rest[i].front() != '-')
        return AddLaunchedNames(env, {rest.begin() + static_cast<std::ptrdiff_t>(i), rest.end()}, names, depth + 1);
    }
    return;
  }
  // A program whose path holds a variable ("$HERE/chrome") is known by its file name alone.
  if (program.find('$') != std::string::npos) {
    // When the file name itself holds the variable, as in "$BROWSER", there is nothing to go by
    // and no name is added.
    if (name.find('$') == std::string::npos) AddName(name, names);
    return;
  }
  AddName(name, names);
  const std::optional<std::string> located = LocateProgram(env, program);
  // The name from the command line has been added by now, so a program that is not found still
  // counts under it.
  if (!located) return;
  std::error_code ec;
  // With `ec` given, a failure is reported there and does not throw. For a link x-www-browser
  // leading to /usr/lib/firefox/firefox the names are x-www-browser and firefox.
  const std::string target = std::filesystem::canonical(*located, ec).string();
  // A link into a launcher (/snap/bin/NAME to snap) is known by the link's name.
  if (!ec && !IsLauncherName(Lower(BaseName(target)))) AddName(BaseName(target), names);
  // The resolved file is read, or the located one when resolving failed. A binary has no "#!" line
  // and ends the chain here.
  if (const auto next = ScriptExec(ec ? *located : target)) AddLaunchedNames(env, *next, names, depth + 1);
}

}  // namespace

XdgEnvironment XdgEnvironment::FromProcess() {
  XdgEnvironment env;
  const std::string home = Env("HOME");
  env.configHome = Env("XDG_CONFIG_HOME");
  // A relative path is treated like an unset variable and gives way to the default under the home
  // folder.
  if (env.configHome.empty() || env.configHome.front() != '/') env.configHome = home + "/.config";
  env.dataHome = Env("XDG_DATA_HOME");
  if (env.dataHome.empty() || env.dataHome.front() != '/') env.dataHome = home + "/.local/share";
  env.configDirs = AbsoluteDirs(Env("XDG_CONFIG_DIRS"), {"/etc/xdg"});
  env.dataDirs = AbsoluteDirs(Env("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
  for (std::string d : Split(Env("XDG_CURRENT_DESKTOP"), ':')) {
    // The names become file name prefixes in MimeAppsLists, so "GNOME" has to turn into "gnome" to
    // find gnome-mimeapps.list.
    std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return std::tolower(c); });
    env.currentDesktops.push_back(d);
  }
  // Split drops empty entries, so LocateProgram does not search the current folder on their
  // account.
  env.path = Split(Env("PATH"), ':');
  env.browser = Env("BROWSER");
  return env;
}

bool IsLauncherName(const std::string& name) {
  // Includes the shells that IsShell knows; a shell added to one list belongs in the other too.
  static const std::set<std::string> kLaunchers{"env", "flatpak", "bwrap", "snap", "snap-confine", "firejail",
                                                "sh",  "dash",    "bash",  "zsh",  "ksh"};
  return kLaunchers.count(name) > 0;
}

std::vector<std::string> DefaultApplications(const XdgEnvironment& env, const std::string& mimeType) {
  std::vector<std::string> ids;
  // `seen` keeps a second offer of an id from moving or repeating it; `removed` grows while the
  // lists are walked further down.
  std::set<std::string> seen, removed;
  auto take = [&](const std::string& list, bool honourRemoved) {
    for (const std::string& id : Split(list, ';'))
      if (!(honourRemoved && removed.count(id)) && seen.insert(id).second) ids.push_back(id);
  };
  auto entry = [&](const KeyFile& file, const char* group) -> const std::string* {
    const auto g = file.find(group);
    return g == file.end() ? nullptr : Find(g->second, mimeType);
  };

  // Parsed once and kept, because two passes below go over the same files. Lists that cannot be
  // opened are left out.
  std::vector<KeyFile> lists;
  for (const std::string& path : MimeAppsLists(env))
    if (auto file = ReadKeyFile(path)) lists.push_back(std::move(*file));

  // Defaults go first and ignore removals: an id named as a default is kept even if a list removes
  // it.
  for (const KeyFile& file : lists)
    if (const std::string* v = entry(file, "Default Applications")) take(*v, false);
  for (const std::string& dir : ApplicationDirs(env))
    if (auto file = ReadKeyFile(dir + "/defaults.list"))
      if (const std::string* v = entry(*file, "Default Applications")) take(*v, false);
  // The order in this loop matters. A file's additions are taken before its removals are noted, so
  // a removal hides what less important files add, but not what its own file or a more important
  // one has added.
  for (const KeyFile& file : lists) {
    if (const std::string* v = entry(file, "Added Associations")) take(*v, true);
    if (const std::string* v = entry(file, "Removed Associations"))
      for (const std::string& id : Split(*v, ';')) removed.insert(id);
  }
  // Comes last, when the removals of all lists are known, so that they apply to the whole cache.
  for (const std::string& dir : ApplicationDirs(env))
    if (auto file = ReadKeyFile(dir + "/mimeinfo.cache"))
      if (const std::string* v = entry(*file, "MIME Cache")) take(*v, true);
  return ids;
}

std::optional<DesktopEntry> LoadDesktopEntry(const XdgEnvironment& env, const std::string& desktopId) {
  // A slash would make the id a path and could lead the search out of the applications folders.
  if (desktopId.empty() || desktopId.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : ApplicationDirs(env)) {
    const std::optional<std::string> path = FindUnder(dir, desktopId);
    if (!path) continue;
    const std::optional<KeyFile> file = ReadKeyFile(*path);
    // A file that cannot be opened does not end the search; one without the group does, and so
    // hides its namesakes in later folders.
    if (!file) continue;
    const auto group = file->find("Desktop Entry");
    if (group == file->end()) return std::nullopt;
    DesktopEntry e;
    e.file = *path;
    auto text = [&](const char* key) {
      const std::string* v = Find(group->second, key);
      // A missing key and an empty value look the same to the callers.
      return v ? Unescape(*v) : std::string();
    };
    e.type = text("Type");
    e.name = text("Name");
    e.icon = text("Icon");
    // String escapes are resolved here, and SplitExec later resolves its own quoting. Four
    // backslashes in the file are therefore two in `exec` and one in the argument.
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
  // Checks the first word of the line. For "env A=1 app" that is env, so this does not tell
  // whether app is installed.
  return argv && !argv->empty() && LocateProgram(env, argv->front());
}

std::optional<std::vector<std::string>> DesktopEntry::CommandFor(const std::string& fileToOpen) const {
  // Splitting comes before the field codes are expanded, so a file name with blanks or quotes
  // stays within one argument.
  const std::optional<std::vector<std::string>> split = SplitExec(exec);
  if (!split || split->empty()) return std::nullopt;
  std::vector<std::string> argv;
  bool fileGiven = false;
  for (const std::string& arg : *split) {
    // The list codes %F and %U are handled like the single ones, since there is one file to pass.
    if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
      argv.push_back(fileToOpen);
      fileGiven = true;
      continue;
    }
    if (arg == "%i") {
      // Becomes two arguments, or none when the entry has no icon.
      if (!icon.empty()) argv.insert(argv.end(), {"--icon", icon});
      continue;
    }
    std::string out;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      // A "%" at the end of the argument has no code after it and is kept.
      if (arg[i] != '%' || i + 1 == arg.size()) {
        out += arg[i];
        continue;
      }
      switch (arg[++i]) {
        case '%':
          out += '%';
          break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
          // A code inside a longer argument is replaced in place: --file=%f with /tmp/a becomes
          // --file=/tmp/a.
          out += fileToOpen;
          fileGiven = true;
          break;
        case 'c':
          out += name;
          break;
        case 'k':
          out += file;
          break;
        case 'i':
          out += icon;
          break;
        default:
          break;
      }
    }
    // A code standing alone that expands to nothing (deprecated, unknown) leaves no argument.
    if (out.empty() && arg.size() == 2 && arg[0] == '%') continue;
    // An argument written as empty quotes does get here and stays, as its length is 0 and not 2.
    argv.push_back(std::move(out));
  }
  // An Exec line without a file code would start the editor on nothing at all.
  if (!fileGiven) argv.push_back(fileToOpen);
  return argv;
}

std::vector<std::string> DesktopEntry::WindowNames(const XdgEnvironment& env) const {
  std::vector<std::string> names;
  // Put first, as the name the entry states itself; the names below are derived from the command.
  // The list is still empty, so no check for duplicates is needed.
  if (!startupWMClass.empty()) names.push_back(Lower(startupWMClass));
  // A malformed Exec line leaves just the class above, if there is one.
  if (std::optional<std::vector<std::string>> argv = SplitExec(exec)) {
    // The field codes stand for what is opened, never for a program.
    std::erase_if(*argv, [](const std::string& a) { return a.size() == 2 && a[0] == '%'; });
    AddLaunchedNames(env, *argv, names, 0);
  }
  return names;
}

std::vector<std::string> BrowserWindowNames(const XdgEnvironment& env, const std::string& scheme) {
  // The ids come best first, and the first that can be started decides, even if it yields no
  // names.
  for (const std::string& id : DefaultApplications(env, "x-scheme-handler/" + Lower(scheme))) {
    const std::optional<DesktopEntry> entry = LoadDesktopEntry(env, id);
    if (entry && entry->Launchable(env)) return entry->WindowNames(env);
  }
  // xdg-open's own fallbacks, in its order.
  std::vector<std::string> commands = Split(env.browser, ':');
  // The built-in list applies when BROWSER is unset or holds nothing but separators. If BROWSER
  // names commands and none can be found, the list is not tried.
  if (commands.empty())
    commands = {
        "x-www-browser",    "firefox",       "iceweasel",   "seamonkey", "mozilla", "epiphany", "konqueror", "chromium",
        "chromium-browser", "google-chrome", "www-browser", "links2",    "elinks",  "links",    "lynx",      "w3m"};
  for (const std::string& command : commands) {
    const std::optional<std::vector<std::string>> argv = SplitExec(command);
    // Malformed or absent commands are passed over, and the first one found ends the search.
    if (!argv || argv->empty() || !LocateProgram(env, argv->front())) continue;
    std::vector<std::string> names;
    AddLaunchedNames(env, {argv->front()}, names, 0);
    return names;
  }
  return {};
}

}  // namespace postclock::posix

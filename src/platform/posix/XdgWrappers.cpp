#include "platform/posix/XdgCommon.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

namespace postclock::posix {

namespace xdg {

namespace {

bool IsShell(const std::string& name) {
  static const std::set<std::string> kShells{"sh", "dash", "bash", "zsh", "ksh"};
  return kShells.count(Lower(name)) > 0;
}

// A shell assignment standing before a command: NAME=value.
bool IsAssignment(const std::string& word) {
  const auto eq = word.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  if (std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  return std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(eq),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Adds to `word` what stands at `i`: an escaped character, a quoted string or the character
// itself; `i` is left on its last character. False when a quote is not closed.
bool ReadShellPiece(const std::string& line, std::size_t& i, std::string& word) {
  const char c = line[i];
  if (c == '\\' && i + 1 < line.size()) {
    word += line[++i];
  } else if (c == '\'') {
    const auto end = line.find('\'', i + 1);
    if (end == std::string::npos) return false;
    word += line.substr(i + 1, end - i - 1);
    i = end;
  } else if (c == '"') {
    return ReadDoubleQuoted(line, i, word);
  } else {
    word += c;
  }
  return true;
}

// A shell line split into words: quotes and backslashes resolved, `$` left as written. Enough
// for the one command of an exec line; nothing when the quoting is unbalanced.
std::optional<std::vector<std::string>> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    if (c == '#' && !inWord) break;
    if (c == ';' || c == '&' || c == '|') break;  // the rest is another command
    inWord = true;
    if (!ReadShellPiece(line, i, word)) return std::nullopt;
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// The command of a shell script's last `exec` line, its assignments and exec's options left
// out: what the script turns into. Nothing when `path` is no shell script or has no such line.
std::optional<std::vector<std::string>> ScriptExec(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line.rfind("#!", 0) != 0) return std::nullopt;
  const std::optional<std::vector<std::string>> interpreter = SplitExec(line.substr(2));
  if (!interpreter || interpreter->empty()) return std::nullopt;
  std::string shell = BaseName(interpreter->front());
  if (shell == "env" && interpreter->size() > 1) shell = BaseName((*interpreter)[1]);
  if (!IsShell(shell)) return std::nullopt;
  std::optional<std::vector<std::string>> last;
  for (int n = 0; n < 10000 && std::getline(in, line); ++n) {
    const std::optional<std::vector<std::string>> words = ShellWords(line);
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
    command.assign(words->begin() + static_cast<std::ptrdiff_t>(std::min(i, words->size())), words->end());
    if (!command.empty()) last = std::move(command);
  }
  return last;
}

bool IsSplitStringOption(const std::string& a) {
  return a == "-S" || a.rfind("--split-string=", 0) == 0 || (a.rfind("-S", 0) == 0 && a.size() > 2);
}

// The string of env's -S option at `i` split into arguments, followed by those after it.
std::vector<std::string> SplitStringArguments(const std::vector<std::string>& args, std::size_t i) {
  const std::string& a = args[i];
  const std::string text = a == "-S" ? (i + 1 < args.size() ? args[i + 1] : "")
                                     : a.substr(a.front() == '-' && a[1] == '-' ? a.find('=') + 1 : 2);
  std::vector<std::string> split = SplitExec(text).value_or(std::vector<std::string>{});
  split.insert(split.end(), args.begin() + static_cast<std::ptrdiff_t>(std::min(i + (a == "-S" ? 2 : 1), args.size())),
               args.end());
  return split;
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
    if (a == "-u" || a == "-C" || a == "--unset" || a == "--chdir") {
      i += 2;
      continue;
    }
    if (IsSplitStringOption(a)) return AfterEnv(SplitStringArguments(args, i));
    if ((!a.empty() && a.front() == '-') || IsAssignment(a)) {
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
      if (++it == args.end()) break;
      continue;
    }
    if (!a.empty() && a.front() == '-') continue;
    const auto dot = a.find_last_of('.');
    AddName(a, names);
    if (dot != std::string::npos) AddName(a.substr(dot + 1), names);
    break;
  }
  if (!command.empty()) AddName(BaseName(command), names);
}

std::vector<std::string>::const_iterator FirstOperand(std::vector<std::string>::const_iterator first,
                                                      std::vector<std::string>::const_iterator last) {
  return std::find_if(first, last, [](const std::string& a) { return a.empty() || a.front() != '-'; });
}

// `snap run [OPTIONS] NAME[.COMMAND]`: the snap's name.
void AddSnapNames(const std::vector<std::string>& args, std::vector<std::string>& names) {
  auto run = std::find(args.begin(), args.end(), "run");
  if (run == args.end()) return;
  auto it = FirstOperand(run + 1, args.end());
  if (it != args.end()) AddName(it->substr(0, it->find('.')), names);
}

// `sh -c 'COMMAND'` or `sh SCRIPT`.
void AddShellNames(const XdgEnvironment& env, const std::vector<std::string>& args, std::vector<std::string>& names,
                   int depth) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-c" && i + 1 < args.size()) {
      if (const auto words = ShellWords(args[i + 1])) {
        std::vector<std::string> command = *words;
        if (!command.empty() && command.front() == "exec") command.erase(command.begin());
        AddLaunchedNames(env, command, names, depth + 1);
      }
      return;
    }
    if (args[i].empty() || args[i].front() != '-')
      return AddLaunchedNames(env, {args.begin() + static_cast<std::ptrdiff_t>(i), args.end()}, names, depth + 1);
  }
}

// A program that is no launcher: its file name, that of the file its links lead to, and those
// of what it runs when it is a shell script.
void AddProgramNames(const XdgEnvironment& env, const std::string& program, const std::string& name,
                     std::vector<std::string>& names, int depth) {
  // A program whose path holds a variable ("$HERE/chrome") is known by its file name alone.
  if (program.find('$') != std::string::npos) {
    if (name.find('$') == std::string::npos) AddName(name, names);
    return;
  }
  AddName(name, names);
  const std::optional<std::string> located = LocateProgram(env, program);
  if (!located) return;
  std::error_code ec;
  const std::string target = std::filesystem::canonical(*located, ec).string();
  // A link into a launcher (/snap/bin/NAME to snap) is known by the link's name.
  if (!ec && !IsLauncherName(Lower(BaseName(target)))) AddName(BaseName(target), names);
  if (const auto next = ScriptExec(ec ? *located : target)) AddLaunchedNames(env, *next, names, depth + 1);
}

}  // namespace

void AddName(const std::string& name, std::vector<std::string>& names) {
  const std::string lower = Lower(name);
  if (!lower.empty() && std::find(names.begin(), names.end(), lower) == names.end()) names.push_back(lower);
}

void AddLaunchedNames(const XdgEnvironment& env, const std::vector<std::string>& argv, std::vector<std::string>& names,
                      int depth) {
  if (argv.empty() || argv.front().empty() || depth > 8) return;
  const std::string& program = argv.front();
  const std::vector<std::string> rest(argv.begin() + 1, argv.end());
  const std::string name = Lower(BaseName(program));
  if (name == "env") return AddLaunchedNames(env, AfterEnv(rest), names, depth + 1);
  if (name == "firejail")
    return AddLaunchedNames(env, {FirstOperand(rest.begin(), rest.end()), rest.end()}, names, depth + 1);
  if (name == "flatpak") return AddFlatpakNames(rest, names);
  if (name == "snap") return AddSnapNames(rest, names);
  if (IsShell(name)) return AddShellNames(env, rest, names, depth);
  AddProgramNames(env, program, name, names, depth);
}

}  // namespace xdg

bool IsLauncherName(const std::string& name) {
  // Nothing to destroy at exit: the open watch's thread may still ask while the program ends.
  static constexpr std::array<std::string_view, 11> kLaunchers{
      "env", "flatpak", "bwrap", "snap", "snap-confine", "firejail", "sh", "dash", "bash", "zsh", "ksh"};
  return std::find(kLaunchers.begin(), kLaunchers.end(), name) != kLaunchers.end();
}

std::vector<std::string> DesktopEntry::WindowNames(const XdgEnvironment& env) const {
  std::vector<std::string> names;
  if (!startupWMClass.empty()) names.push_back(xdg::Lower(startupWMClass));
  if (std::optional<std::vector<std::string>> argv = xdg::SplitExec(exec)) {
    // The field codes stand for what is opened, never for a program.
    std::erase_if(*argv, [](const std::string& a) { return a.size() == 2 && a[0] == '%'; });
    xdg::AddLaunchedNames(env, *argv, names, 0);
  }
  return names;
}

}  // namespace postclock::posix

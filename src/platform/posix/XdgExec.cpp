#include "platform/posix/XdgCommon.h"

#include <string_view>

namespace postclock::posix {

namespace xdg {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One argument of an Exec line from `i`, which is left after it. Nothing when its quoting is
// malformed.
std::optional<std::string> ExecArgument(const std::string& exec, std::size_t& i) {
  std::string arg;
  if (exec[i] == '"') {
    if (!ReadDoubleQuoted(exec, i, arg)) return std::nullopt;
    ++i;
    // Quotes hold a whole argument, never a part of one.
    if (i < exec.size() && !IsBlank(exec[i])) return std::nullopt;
    return arg;
  }
  for (; i < exec.size() && !IsBlank(exec[i]); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
    arg += exec[i];
  }
  return arg;
}

}  // namespace

bool ReadDoubleQuoted(const std::string& text, std::size_t& i, std::string& out) {
  for (++i;; ++i) {
    if (i == text.size()) return false;
    if (text[i] == '"') return true;
    if (text[i] == '\\' && i + 1 < text.size() &&
        std::string_view("\"`$\\").find(text[i + 1]) != std::string_view::npos)
      ++i;
    out += text[i];
  }
}

std::optional<std::vector<std::string>> SplitExec(const std::string& exec) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < exec.size()) {
    if (IsBlank(exec[i])) {
      ++i;
      continue;
    }
    std::optional<std::string> arg = ExecArgument(exec, i);
    if (!arg) return std::nullopt;
    args.push_back(std::move(*arg));
  }
  return args;
}

}  // namespace xdg

std::optional<std::vector<std::string>> DesktopEntry::CommandFor(const std::string& fileToOpen) const {
  const std::optional<std::vector<std::string>> split = xdg::SplitExec(exec);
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
        case '%':
          out += '%';
          break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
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
    argv.push_back(std::move(out));
  }
  // An Exec line without a file code would start the editor on nothing at all.
  if (!fileGiven) argv.push_back(fileToOpen);
  return argv;
}

}  // namespace postclock::posix

/*
 * Keeps the restore token as one line of text in a file, and works out the folder for it from two
 * given paths. Load takes anything but a single non-empty line as no token. Save writes a second
 * file and renames it over the first, so a failed write leaves the earlier token in place.
 */
#include "platform/portal/TokenFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace postclock::portal {

namespace {

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string StateFolder(const char* xdgStateHome, const char* home) {
  // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
  if (Absolute(xdgStateHome)) return std::string(xdgStateHome) + "/postclock";
  if (Absolute(home)) return std::string(home) + "/.local/state/postclock";
  return {};
}

std::optional<std::string> TokenFile::Load() {
  if (path_.empty()) return std::nullopt;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return std::nullopt;
  std::string token{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  // Line ends at the close of the text are gone by now, so a break found here lies inside it:
  // "abc\n" loads as "abc", "abc\ndef" as no token.
  if (token.empty() || token.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  return token;
}

std::string TokenFile::Save(const std::string& token) {
  if (path_.empty()) return "no state folder: neither XDG_STATE_HOME nor HOME is an absolute path";
  const std::filesystem::path path(path_);
  std::error_code ec;
  // `ec` keeps this from throwing and is not looked at: a folder that could not be made shows in
  // the open below.
  std::filesystem::create_directories(path.parent_path(), ec);
  // In the same folder as the target, because a rename replaces a file in one step only within one
  // file system.
  const std::string temporary = path_ + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return path_ + ": " + std::strerror(errno);
  const std::string line = token + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  const int writeErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    const std::string error = path_ + ": " + std::strerror(written ? errno : writeErrno);
    ::unlink(temporary.c_str());
    return error;
  }
  return {};
}

}  // namespace postclock::portal

/*
 * Chooses where the data, the help page and the samples lie, and fills a data folder that is new.
 * ProgramFolders gathers the facts from the system, and ChooseFolders decides from those alone
 * without touching the disk. PrepareDataFolder then works on the chosen folders, and does nothing
 * when something is already at the data path.
 */
#include "platform/posix/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/ProgramFolder.h"

namespace postclock::posix {

namespace {

std::string Join(const std::string& folder, const char* name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string Parent(const std::string& folder) {
  // The search starts one before the last character, to pass over a closing slash: "/usr/bin/" is
  // searched back from index 7, finds the slash at 4 and gives "/usr". "/bin" gives "/", and "bin"
  // gives ".".
  const auto slash = folder.find_last_of('/', folder.size() > 1 ? folder.size() - 2 : 0);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : folder.substr(0, slash);
}

bool IsWritableFolder(const std::string& path) {
  struct stat st {};
  // Making a file in a folder takes the right to search it as well as to write to it, hence both
  // bits.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string HomeFolder() {
  // An empty HOME counts as unset, and the user database is asked instead.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

bool MakeFolders(const std::string& path, std::string& why) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    // Stops at each slash and at the end, so "/a/b" makes "/a" at 2 and "/a/b" at 4. Starting at 1
    // keeps the leading slash from yielding an empty part.
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    // EEXIST is the usual answer for parents that are already there. New folders are open to the
    // user alone.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Writes `bytes` to a new file `to`; a file already at `to` is the user's and stays.
bool WriteNew(const std::string& to, const std::string& bytes, std::string& why) {
  // O_EXCL makes the check and the creation one step, so a file that appears in between is not
  // overwritten.
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return true;
    why = to + ": " + std::strerror(errno);
    return false;
  }
  // One write may take fewer bytes than it was given, so `done` carries the position on. With no
  // bytes the loop is skipped and an empty file remains.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = to + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0;
}

// A small file whole; empty when it cannot be read.
std::string ReadSmall(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buf[4096];
  // A read broken off by a signal returns -1 and goes round again, adding nothing; 0 marks the end
  // of the file.
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
    if (n > 0) bytes.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

}  // namespace

platform::Folders ChooseFolders(const FolderFacts& facts) {
  const std::string beside = Join(facts.programFolder, "Data");
  // The samples entry stays empty here, so PrepareDataFolder writes no Url.ini for a folder beside
  // the program.
  if (facts.besideUsable) return {beside, Join(beside, "help.htm"), {}};
  std::string base = facts.xdgDataHome;
  if (!base.starts_with('/')) base = facts.home.empty() ? std::string() : Join(facts.home, ".local/share");
  // With nowhere else to go, the folder beside the program is still the best guess.
  if (base.empty()) return {beside, Join(beside, "help.htm"), {}};
  const std::string shared = Join(Parent(facts.programFolder), "share/postclock");
  // For a program in /usr/bin and a home of /home/me, with no XDG_DATA_HOME, the data goes to
  // /home/me/.local/share/postclock/Data and the help page is /usr/share/postclock/help.htm.
  return {Join(base, "postclock/Data"), Join(shared, "help.htm"), shared};
}

platform::Folders ProgramFolders() {
  FolderFacts facts;
  facts.programFolder = ProgramFolder().value_or(".");
  facts.besideUsable = IsWritableFolder(Join(facts.programFolder, "Data"));
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) facts.xdgDataHome = xdg;
  facts.home = HomeFolder();
  return ChooseFolders(facts);
}

bool PrepareDataFolder(const platform::Folders& folders, std::string& why) {
  const std::string& dataFolder = folders.data;
  struct stat st {};
  if (::stat(dataFolder.c_str(), &st) == 0) return true;
  if (!MakeFolders(dataFolder, why)) return false;
  // Without the installed sample Url.ini the program starts all the same and names the file.
  const std::string sample = folders.samples.empty() ? std::string() : ReadSmall(Join(folders.samples, "Url.ini"));
  return (sample.empty() || WriteNew(Join(dataFolder, "Url.ini"), sample, why)) &&
         WriteNew(Join(dataFolder, "Scheduled.db"), {}, why);
}

}  // namespace postclock::posix

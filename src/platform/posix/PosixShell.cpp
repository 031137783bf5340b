#include "platform/posix/PosixShell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/posix/XdgApps.h"

extern char** environ;

namespace postclock::posix {

namespace {

// Children whose waiter thread could not be made; reaped without blocking at the next start.
std::mutex gUnreapedMutex;
std::vector<pid_t> gUnreaped;

void ReapFinished() {
  std::lock_guard lock(gUnreapedMutex);
  std::erase_if(gUnreaped, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// A child left unreaped stays a zombie for as long as this program runs. A thread that sleeps
// in waitpid on that one child collects it the moment it ends and costs nothing meanwhile;
// waiting for that pid only never steals another part's child.
void ReapWhenFinished(pid_t pid) {
  try {
    std::thread([pid] {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard lock(gUnreapedMutex);
    gUnreaped.push_back(pid);
  }
}

class SpawnAttributes {
 public:
  SpawnAttributes() {
    ok_ = posix_spawnattr_init(&attr_) == 0;
    if (!ok_) return;
    // The toolkit's blocked signals and handlers are its own business, not the child's.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    // Its own session: a Ctrl+C in the terminal that started this program leaves it alone.
    flags |= POSIX_SPAWN_SETSID;
#endif
    ok_ = posix_spawnattr_setsigmask(&attr_, &none) == 0 && posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
          posix_spawnattr_setflags(&attr_, flags) == 0;
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
  bool ok_;
};

class FileActions {
 public:
  FileActions() {
    ok_ = posix_spawn_file_actions_init(&actions_) == 0 &&
          posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
  }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  bool ok() const { return ok_; }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_;
};

// Starts argv[0] with `argv`, detached: own session, default signal handling, stdin from
// /dev/null. `searchPath` looks argv[0] up along PATH. The child is reaped when it ends,
// without the caller waiting for it. False when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv, bool searchPath) {
  ReapFinished();
  if (argv.empty() || argv[0].empty()) return false;
  SpawnAttributes attr;
  FileActions actions;
  if (!attr.ok() || !actions.ok()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // glibc reports a failed exec (a missing or non-executable file) as the result here.
  const int rc = searchPath ? posix_spawnp(&pid, args[0], actions.get(), attr.get(), args.data(), environ)
                            : posix_spawn(&pid, args[0], actions.get(), attr.get(), args.data(), environ);
  if (rc != 0) return false;
  ReapWhenFinished(pid);
  return true;
}

}  // namespace

// xdg-open stays until the browser has taken the address, so it is never waited for.
bool PosixShell::Open(std::uint64_t /*owner*/, const std::string& target) {
  return SpawnDetached({"xdg-open", target}, true);
}

bool PosixShell::Start(const std::string& program, const std::string& argument) {
  return SpawnDetached({program, argument}, false);
}

bool PosixShell::OpenInTextEditor(const std::string& path) {
  const XdgEnvironment env = XdgEnvironment::FromProcess();
  for (const std::string& id : DefaultApplications(env, "text/plain")) {
    const std::optional<DesktopEntry> entry = LoadDesktopEntry(env, id);
    if (!entry || !entry->Launchable(env)) continue;
    const std::optional<std::vector<std::string>> argv = entry->CommandFor(path);
    if (argv && SpawnDetached(*argv, true)) return true;
  }
  return false;
}

}  // namespace postclock::posix

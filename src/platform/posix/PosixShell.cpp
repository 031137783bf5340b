#include "platform/posix/PosixShell.h"

#include "platform/posix/ProcStat.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/UriScheme.h"
#include "platform/posix/XdgApps.h"

extern char** environ;

namespace postclock::posix {

namespace {

// What is known of the children. Never destroyed: a detached waiter may still reap one while
// the program's exit runs the destructors of static objects.
struct Children {
  // Children whose waiter thread could not be made; reaped without blocking at the next start.
  std::mutex unreapedMutex;
  std::vector<pid_t> unreaped;
  // The programs that Start and OpenInTextEditor started and that have not been reaped: until
  // then no other process can have their id.
  std::mutex programsMutex;
  std::set<pid_t> programs;
};

Children& Known() {
  static Children* children = new Children;
  return *children;
}

void Reaped(pid_t pid) {
  Children& known = Known();
  std::lock_guard lock(known.programsMutex);
  known.programs.erase(pid);
}

void ReapFinished() {
  std::vector<pid_t> reaped;
  {
    Children& known = Known();
    std::lock_guard lock(known.unreapedMutex);
    std::erase_if(known.unreaped, [&](pid_t pid) {
      if (waitpid(pid, nullptr, WNOHANG) == 0) return false;
      reaped.push_back(pid);
      return true;
    });
  }
  for (pid_t pid : reaped) Reaped(pid);
}

// What became of the openers, from the threads that wait for them to the program's thread: a
// byte in the pipe wakes the event loop, which then takes the failures. Never destroyed, for a
// waiter may outlive every shell.
class OpenerReports {
 public:
  static OpenerReports& Instance() {
    static OpenerReports* reports = new OpenerReports;
    return *reports;
  }
  int Descriptor() {
    std::lock_guard lock(mutex_);
    if (pipe_[0] < 0 && ::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
    return pipe_[0];
  }
  void Report(platform::Shell::OpenFailure failure) {
    std::lock_guard lock(mutex_);
    failures_.push_back(std::move(failure));
    // A full pipe already says that there is something to take.
    if (pipe_[1] >= 0) {
      while (::write(pipe_[1], "!", 1) < 0 && errno == EINTR) {}
    }
  }
  std::vector<platform::Shell::OpenFailure> Take() {
    std::lock_guard lock(mutex_);
    char drain[64];
    for (ssize_t n = 1; pipe_[0] >= 0 && n != 0;) {
      n = ::read(pipe_[0], drain, sizeof drain);
      if (n < 0 && errno != EINTR) break;
    }
    return std::exchange(failures_, {});
  }

 private:
  std::mutex mutex_;
  int pipe_[2] = {-1, -1};
  std::vector<platform::Shell::OpenFailure> failures_;
};

// xdg-open's exit status in words, as its manual gives them.
std::string OpenerStatus(int status) {
  if (WIFSIGNALED(status)) return "xdg-open was ended by signal " + std::to_string(WTERMSIG(status));
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string why;
  switch (code) {
    case 1:
      why = "error in its command line";
      break;
    case 2:
      why = "a file it was given does not exist";
      break;
    case 3:
      why = "a tool it needs was not found";
      break;
    case 4:
      why = "the handler failed";
      break;
    default:
      why = "unknown failure";
      break;
  }
  return "xdg-open ended with status " + std::to_string(code) + " (" + why + ")";
}

// A child left unreaped stays a zombie for as long as this program runs. A thread that sleeps
// in waitpid on that one child collects it the moment it ends and costs nothing meanwhile;
// waiting for that pid only never steals another part's child. `ended`, when given, gets its
// status on that thread.
void ReapWhenFinished(pid_t pid, std::function<void(int status)> ended = {}) {
  try {
    std::thread([pid, ended = std::move(ended)] {
      int status = 0;
      pid_t got;
      while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
      Reaped(pid);
      if (got == pid && ended) ended(status);
    }).detach();
  } catch (const std::system_error&) {
    Children& known = Known();
    std::lock_guard lock(known.unreapedMutex);
    known.unreaped.push_back(pid);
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
// /dev/null. `searchPath` looks argv[0] up along PATH; `ours` counts the child as one of this
// program's own until it is reaped, which happens when it ends, without the caller waiting for
// it; `ended` then gets its status, on another thread. 0 when it could not be started, with the
// error number in `error`.
pid_t SpawnWatched(const std::vector<std::string>& argv, bool searchPath, bool ours, int& error,
                   std::function<void(int status)> ended = {}) {
  ReapFinished();
  error = EINVAL;
  if (argv.empty() || argv[0].empty()) return 0;
  SpawnAttributes attr;
  FileActions actions;
  error = ENOMEM;
  if (!attr.ok() || !actions.ok()) return 0;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // glibc reports a failed exec (a missing or non-executable file, an argument over the
  // system's limit) as the result here.
  error = searchPath ? posix_spawnp(&pid, args[0], actions.get(), attr.get(), args.data(), environ)
                     : posix_spawn(&pid, args[0], actions.get(), attr.get(), args.data(), environ);
  if (error != 0) return 0;
  if (ours) {
    Children& known = Known();
    std::lock_guard lock(known.programsMutex);
    known.programs.insert(pid);
  }
  ReapWhenFinished(pid, std::move(ended));
  return pid;
}

bool SpawnDetached(const std::vector<std::string>& argv, bool searchPath, bool ours) {
  int error = 0;
  return SpawnWatched(argv, searchPath, ours, error) != 0;
}

// The parent of a process from /proc; nothing when it has gone or cannot be read.
std::optional<pid_t> ParentOf(pid_t pid) {
  const auto stat = ReadProcStat(pid);
  if (!stat) return std::nullopt;
  return stat->parent;
}

}  // namespace

// xdg-open stays until the browser has taken the address, or as long as a browser it started
// runs, so it is never waited for; a status other than 0 comes back through OpenerReports.
std::uint64_t PosixShell::Open(std::uint64_t /*owner*/, const std::string& target) {
  const std::uint64_t request = ++requests_;
  int error = 0;
  const pid_t pid = SpawnWatched({"xdg-open", target}, true, false, error, [request](int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    OpenerReports::Instance().Report({request, OpenerStatus(status)});
  });
  if (pid == 0) {
    lastError_ = "xdg-open could not be started: " + std::string(std::strerror(error));
    openWatch_.Begin(0, target);
    return 0;
  }
  // Its own session (SpawnWatched's doing), which is how its processes are told.
  openWatch_.Begin(pid, target);
  return request;
}

std::vector<platform::Shell::OpenFailure> PosixShell::TakeOpenFailures() { return OpenerReports::Instance().Take(); }

int PosixShell::FailureDescriptor() { return OpenerReports::Instance().Descriptor(); }

bool PosixShell::Start(const std::string& program, const std::string& argument) {
  return SpawnDetached({program, argument}, false, true) != 0;
}

bool PosixShell::OpenInTextEditor(const std::string& path) {
  const XdgEnvironment env = XdgEnvironment::FromProcess();
  for (const std::string& id : DefaultApplications(env, "text/plain")) {
    const std::optional<DesktopEntry> entry = LoadDesktopEntry(env, id);
    if (!entry || !entry->Launchable(env)) continue;
    const std::optional<std::vector<std::string>> argv = entry->CommandFor(path);
    if (argv && SpawnDetached(*argv, true, true) != 0) return true;
  }
  return false;
}

std::vector<std::string> PosixShell::HandlerWindowNames(const std::string& target) {
  const auto scheme = platform::SchemeOf(target);
  if (!scheme) return {};
  return BrowserWindowNames(XdgEnvironment::FromProcess(), std::string(*scheme));
}

bool PosixShell::IsOpenedProcess(std::int64_t pid) { return openWatch_.Holds(static_cast<pid_t>(pid)); }

std::vector<std::string> PosixShell::OpenedProgramNames() { return openWatch_.Names(); }

bool PosixShell::IsOwnProcess(std::int64_t pid) {
  if (pid <= 0) return false;
  if (pid == getpid()) return true;
  ReapFinished();
  std::set<pid_t> programs;
  {
    Children& known = Known();
    std::lock_guard lock(known.programsMutex);
    programs = known.programs;
  }
  if (programs.empty()) return false;
  // Up the chain of parents; an editor's helpers run under it. The depth is bounded in case
  // /proc changes under the walk.
  std::optional<pid_t> p = static_cast<pid_t>(pid);
  for (int depth = 0; p && *p > 1 && depth < 64; ++depth, p = ParentOf(*p))
    if (programs.count(*p)) return true;
  return false;
}

}  // namespace postclock::posix

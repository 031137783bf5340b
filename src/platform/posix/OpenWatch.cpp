#include "platform/posix/OpenWatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/posix/ProcStat.h"
#include "platform/posix/XdgApps.h"

namespace postclock::posix {

struct OpenWatch::State {
  pid_t opener = 0;
  std::string target;
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  std::vector<std::string> names;
};

namespace {

// Long enough for a browser to start and hand the address over under load; the session's
// processes are looked at this often, which catches a copy that lives a few tens of
// milliseconds.
constexpr auto kWatchFor = std::chrono::seconds(15);
constexpr auto kEvery = std::chrono::milliseconds(5);

std::optional<pid_t> SessionOf(pid_t pid) {
  const auto stat = ReadProcStat(pid);
  if (!stat) return std::nullopt;
  return stat->session;
}

std::optional<std::string> ExeOf(pid_t pid) {
  char path[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return std::nullopt;
  std::string exe(path, static_cast<std::size_t>(n));
  // A program replaced on disk while it runs.
  if (exe.size() > 10 && exe.compare(exe.size() - 10, 10, " (deleted)") == 0) exe.resize(exe.size() - 10);
  return exe;
}

bool GivenTarget(pid_t pid, const std::string& target) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0'))
    if (arg.find(target) != std::string::npos) return true;
  return false;
}

// The id the kernel gave last, to any process or thread.
std::optional<pid_t> LastPid() {
  const int fd = open("/proc/sys/kernel/ns_last_pid", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[24];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return std::nullopt;
  text[n] = '\0';
  const long pid = std::atol(text);
  if (pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

// Whether an id is a process's own rather than one of its threads'.
bool IsProcess(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Tgid:", 0) == 0) return std::atol(line.c_str() + 5) == pid;
  return false;
}

class SessionLook {
 public:
  explicit SessionLook(const std::shared_ptr<OpenWatch::State>& state) : state_(state) {}

  // An id not looked at before: a process of the session is followed from now on.
  void Consider(pid_t pid) {
    if (members_.count(pid) || SessionOf(pid) != state_->opener || !IsProcess(pid)) return;
    members_[pid];
  }
  // Every id /proc lists, when the ids wrapped round or the last one cannot be read.
  void ConsiderAll() {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (const dirent* e = readdir(proc))
      if (std::isdigit(static_cast<unsigned char>(e->d_name[0]))) Consider(static_cast<pid_t>(std::atol(e->d_name)));
    closedir(proc);
  }
  // The program each follower runs now: exec keeps the id and changes the program.
  void LookAtMembers() {
    for (auto it = members_.begin(); it != members_.end();) {
      const std::optional<std::string> exe = ExeOf(it->first);
      if (!exe) {
        it = members_.erase(it);
        continue;
      }
      if (it->second != *exe) {
        it->second = *exe;
        Note(it->first, *exe);
      }
      ++it;
    }
  }

 private:
  void Note(pid_t pid, const std::string& exe) {
    std::string name = exe.substr(exe.find_last_of('/') + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.empty() || IsLauncherName(name) || !GivenTarget(pid, state_->target)) return;
    std::lock_guard lock(state_->mutex);
    if (std::find(state_->names.begin(), state_->names.end(), name) == state_->names.end())
      state_->names.push_back(name);
  }

  const std::shared_ptr<OpenWatch::State>& state_;
  std::map<pid_t, std::string> members_;
};

void Watch(const std::shared_ptr<OpenWatch::State>& state) {
  // Only the ids given since the last look are new: listing all of /proc every few
  // milliseconds cost a core's tenth for the whole watch.
  SessionLook look(state);
  pid_t seen = state->opener - 1;
  const auto until = std::chrono::steady_clock::now() + kWatchFor;
  while (!state->stop && std::chrono::steady_clock::now() < until) {
    const std::optional<pid_t> last = LastPid();
    if (!last || *last < seen) {
      look.ConsiderAll();
    } else {
      for (pid_t pid = seen + 1; pid <= *last; ++pid) look.Consider(pid);
    }
    if (last) seen = *last;
    look.LookAtMembers();
    std::this_thread::sleep_for(kEvery);
  }
}

}  // namespace

OpenWatch::~OpenWatch() {
  if (state_) state_->stop = true;
}

void OpenWatch::Begin(pid_t opener, const std::string& target) {
  if (state_) state_->stop = true;
  state_.reset();
  if (opener <= 0) return;
  auto state = std::make_shared<State>();
  state->opener = opener;
  state->target = target;
  state_ = state;
  try {
    std::thread([state] { Watch(state); }).detach();
  } catch (const std::system_error&) {
    // Without the thread, only the session is known: a browser the open started is still told.
  }
}

bool OpenWatch::Holds(pid_t pid) const { return state_ && pid > 0 && SessionOf(pid) == state_->opener; }

std::vector<std::string> OpenWatch::Names() const {
  if (!state_) return {};
  std::lock_guard lock(state_->mutex);
  return state_->names;
}

}  // namespace postclock::posix

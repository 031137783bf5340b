#include "platform/posix/OpenWatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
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
// A fork is given its id before /proc lists it whole; an id given to a process that ended at
// once never shows, so it is not waited for long.
constexpr int kPendingPasses = 40;

class Proc final : public ProcessTable {
 public:
  std::optional<pid_t> LastPid() override {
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
  std::vector<pid_t> Ids() override {
    std::vector<pid_t> ids;
    DIR* proc = opendir("/proc");
    if (!proc) return ids;
    while (const dirent* e = readdir(proc))
      if (std::isdigit(static_cast<unsigned char>(e->d_name[0])))
        ids.push_back(static_cast<pid_t>(std::atol(e->d_name)));
    closedir(proc);
    return ids;
  }
  std::optional<pid_t> SessionOf(pid_t pid) override {
    const auto stat = ReadProcStat(pid);
    if (!stat) return std::nullopt;
    return stat->session;
  }
  bool IsProcess(pid_t pid) override {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("Tgid:", 0) == 0) return std::atol(line.c_str() + 5) == pid;
    return false;
  }
  std::optional<std::string> ExeOf(pid_t pid) override {
    char path[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    if (n <= 0) return std::nullopt;
    std::string exe(path, static_cast<std::size_t>(n));
    // A program replaced on disk while it runs.
    if (exe.size() > 10 && exe.compare(exe.size() - 10, 10, " (deleted)") == 0) exe.resize(exe.size() - 10);
    return exe;
  }
  bool GivenTarget(pid_t pid, const std::string& target) override {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0'))
      if (arg.find(target) != std::string::npos) return true;
    return false;
  }
};

void Watch(const std::shared_ptr<OpenWatch::State>& state) {
  Proc proc;
  SessionLook look(proc, state->opener, state->target);
  const auto until = std::chrono::steady_clock::now() + kWatchFor;
  while (!state->stop && std::chrono::steady_clock::now() < until) {
    std::vector<std::string> names;
    {
      std::lock_guard lock(state->mutex);
      names = state->names;
    }
    look.Pass(names);
    {
      std::lock_guard lock(state->mutex);
      state->names = std::move(names);
    }
    std::this_thread::sleep_for(kEvery);
  }
}

}  // namespace

std::unique_ptr<ProcessTable> ProcTable() { return std::make_unique<Proc>(); }

SessionLook::SessionLook(ProcessTable& table, pid_t opener, std::string target)
    : table_(table), opener_(opener), target_(std::move(target)), seen_(opener - 1) {}

// An id not looked at before: a process of the session is followed from now on.
void SessionLook::Consider(pid_t pid) {
  if (members_.count(pid)) return;
  const std::optional<pid_t> session = table_.SessionOf(pid);
  if (!session) {
    pending_.try_emplace(pid, kPendingPasses);
    return;
  }
  pending_.erase(pid);
  if (*session == opener_ && table_.IsProcess(pid)) members_[pid];
}

void SessionLook::Pass(std::vector<std::string>& names) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    const pid_t pid = it->first;
    if (--it->second <= 0) {
      it = pending_.erase(it);
    } else {
      ++it;
      Consider(pid);
    }
  }
  // Only the ids given since the last look are new: listing all of /proc every few
  // milliseconds cost a core's tenth for the whole watch.
  const std::optional<pid_t> last = table_.LastPid();
  if (!last || *last < seen_) {
    for (const pid_t pid : table_.Ids()) Consider(pid);
  } else {
    for (pid_t pid = seen_ + 1; pid <= *last; ++pid) Consider(pid);
  }
  if (last) seen_ = *last;

  // The program each follower runs now: exec keeps the id and changes the program.
  for (auto it = members_.begin(); it != members_.end();) {
    const std::optional<std::string> exe = table_.ExeOf(it->first);
    if (!exe) {
      it = members_.erase(it);
      continue;
    }
    if (it->second != *exe) {
      it->second = *exe;
      std::string name = exe->substr(exe->find_last_of('/') + 1);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (!name.empty() && !IsLauncherName(name) && table_.GivenTarget(it->first, target_) &&
          std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    }
    ++it;
  }
}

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
  began_ = std::chrono::steady_clock::now();
  try {
    std::thread([state] { Watch(state); }).detach();
  } catch (const std::system_error&) {
    // Without the thread, only the session is known: a browser the open started is still told.
  }
}

bool OpenWatch::Holds(pid_t pid) const {
  if (!state_ || pid <= 0 || std::chrono::steady_clock::now() - began_ >= holdFor_) return false;
  const auto stat = ReadProcStat(pid);
  return stat && stat->session == state_->opener;
}

std::vector<std::string> OpenWatch::Names() const {
  if (!state_) return {};
  std::lock_guard lock(state_->mutex);
  return state_->names;
}

}  // namespace postclock::posix

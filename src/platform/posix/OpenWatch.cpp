#include "platform/posix/OpenWatch.h"

#include <dirent.h>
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

void Watch(const std::shared_ptr<OpenWatch::State>& state) {
  // Each process once per program it runs: exec keeps the id and changes the program.
  std::map<pid_t, std::string> looked;
  const auto until = std::chrono::steady_clock::now() + kWatchFor;
  while (!state->stop && std::chrono::steady_clock::now() < until) {
    if (DIR* proc = opendir("/proc")) {
      while (const dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
        // Ids grow: what the opener started came after it (short of the ids wrapping round).
        if (pid < state->opener || SessionOf(pid) != state->opener) continue;
        const std::optional<std::string> exe = ExeOf(pid);
        if (!exe) continue;
        auto& seen = looked[pid];
        if (seen == *exe) continue;
        seen = *exe;
        std::string name = exe->substr(exe->find_last_of('/') + 1);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name.empty() || IsLauncherName(name) || !GivenTarget(pid, state->target)) continue;
        std::lock_guard lock(state->mutex);
        if (std::find(state->names.begin(), state->names.end(), name) == state->names.end())
          state->names.push_back(name);
      }
      closedir(proc);
    }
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

bool OpenWatch::Holds(pid_t pid) const {
  return state_ && pid > 0 && SessionOf(pid) == state_->opener;
}

std::vector<std::string> OpenWatch::Names() const {
  if (!state_) return {};
  std::lock_guard lock(state_->mutex);
  return state_->names;
}

}  // namespace postclock::posix

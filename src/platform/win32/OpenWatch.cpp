/*
 * Samples the system's process list, pausing 10 ms between rounds for up to 15 s, and collects the
 * file names of what runs under one started process. Begin makes a state and shares it with a
 * detached thread, which fills the names; Names copies them under the mutex, while Holds takes a
 * snapshot of its own and does not read them. Ending a watch just raises the stop flag, without
 * waiting for the thread.
 */
#include "platform/win32/OpenWatch.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

// Shared by the OpenWatch and its thread. Whichever lets go last closes the handle, so `pid`
// cannot pass to another process while either still compares against it.
struct OpenWatch::State {
  HANDLE process = nullptr;
  DWORD pid = 0;
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  std::vector<std::string> names;
  ~State() {
    if (process) CloseHandle(process);
  }
};

namespace {

constexpr auto kWatchFor = std::chrono::seconds(15);
constexpr auto kEvery = std::chrono::milliseconds(10);

struct Process {
  DWORD parent;
  std::string file;  // lower case
};

std::map<DWORD, Process> Processes() {
  std::map<DWORD, Process> all;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return all;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snapshot, &e); ok; ok = Process32NextW(snapshot, &e)) {
    std::wstring file = e.szExeFile;
    std::transform(file.begin(), file.end(), file.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    all[e.th32ProcessID] = {e.th32ParentProcessID, Narrow(file)};
  }
  CloseHandle(snapshot);
  return all;
}

// Up the parents as the snapshot records them; a parent that has ended keeps its id there.
bool Under(const std::map<DWORD, Process>& all, DWORD pid, DWORD root) {
  // The limit of 64 steps ends the walk should reused ids make the parent links run in a circle.
  for (int depth = 0; depth < 64 && pid != 0; ++depth) {
    if (pid == root) return true;
    const auto it = all.find(pid);
    if (it == all.end() || it->second.parent == pid) return false;
    pid = it->second.parent;
  }
  return false;
}

void Watch(const std::shared_ptr<OpenWatch::State>& state) {
  const auto until = std::chrono::steady_clock::now() + kWatchFor;
  while (!state->stop && std::chrono::steady_clock::now() < until) {
    const auto all = Processes();
    for (const auto& [pid, p] : all) {
      // The started process is listed too, since Under accepts the root itself.
      if (p.file.empty() || !Under(all, pid, state->pid)) continue;
      std::lock_guard lock(state->mutex);
      if (std::find(state->names.begin(), state->names.end(), p.file) == state->names.end())
        state->names.push_back(p.file);
    }
    std::this_thread::sleep_for(kEvery);
  }
}

}  // namespace

OpenWatch::~OpenWatch() {
  if (state_) state_->stop = true;
}

void OpenWatch::Begin(void* process) {
  if (state_) state_->stop = true;
  state_.reset();
  if (!process) return;
  auto state = std::make_shared<State>();
  state->process = static_cast<HANDLE>(process);
  state->pid = GetProcessId(state->process);
  state_ = state;
  try {
    std::thread([state] { Watch(state); }).detach();
  } catch (const std::system_error&) {
    // Without the thread, the processes still running under it are still told.
  }
}

bool OpenWatch::Holds(unsigned long pid) const {
  // GetProcessId gives 0 when it fails, so a 0 on either side must not count as a match.
  return state_ && state_->pid != 0 && pid != 0 && Under(Processes(), static_cast<DWORD>(pid), state_->pid);
}

std::vector<std::string> OpenWatch::Names() const {
  if (!state_) return {};
  std::lock_guard lock(state_->mutex);
  return state_->names;
}

}  // namespace postclock::win32

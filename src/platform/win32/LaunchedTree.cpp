#include "platform/win32/LaunchedTree.h"

#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/win32/Wide.h"

namespace postclock::win32 {

namespace {

// Long enough for a browser to start under load; after it the tree no longer grows.
constexpr ULONGLONG kFollowMs = 15000;
// One look at the desktop asks for the names and then of several windows' processes: one
// snapshot serves them all.
constexpr ULONGLONG kSnapshotFreshMs = 100;

std::optional<std::uint64_t> CreatedAt(DWORD pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return std::nullopt;
  FILETIME created, exited, kernel, user;
  const bool got = GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
  CloseHandle(process);
  if (!got) return std::nullopt;
  return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

std::string LowerName(const wchar_t* exe) {
  std::wstring name = exe;
  std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
  return Narrow(name);
}

bool IsShellName(std::string_view name) {
  static constexpr std::string_view kShells[] = {"cmd.exe",  "conhost.exe", "powershell.exe",
                                                 "pwsh.exe", "wscript.exe", "cscript.exe"};
  return std::find(std::begin(kShells), std::end(kShells), name) != std::end(kShells);
}

}  // namespace

LaunchedTree::~LaunchedTree() { Begin(nullptr); }

void LaunchedTree::Begin(HANDLE root) {
  if (root_) CloseHandle(root_);
  root_ = root;
  members_.clear();
  since_ = GetTickCount64();
  grownAt_ = 0;
  if (!root_) return;
  const DWORD pid = GetProcessId(root_);
  FILETIME created, exited, kernel, user;
  if (pid == 0 || !GetProcessTimes(root_, &created, &exited, &kernel, &user)) return;
  members_[pid] = Member{(std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime, {}};
}

void LaunchedTree::Grow() {
  const ULONGLONG now = GetTickCount64();
  if (members_.empty() || now - since_ > kFollowMs || now - grownAt_ < kSnapshotFreshMs) return;
  grownAt_ = now;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  struct Entry {
    DWORD pid, parent;
    std::string name;
  };
  std::vector<Entry> entries;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snapshot, &e); ok; ok = Process32NextW(snapshot, &e))
    entries.push_back({e.th32ProcessID, e.th32ParentProcessID, LowerName(e.szExeFile)});
  CloseHandle(snapshot);
  // A snapshot may list a child before its parent.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Entry& entry : entries) {
      if (members_.count(entry.pid)) continue;
      const auto parent = members_.find(entry.parent);
      if (parent == members_.end()) continue;
      // Windows gives an ended process's id to the next: a parent id names ours only while the
      // process that has it now is the one we saw, and the child came after it.
      const auto created = CreatedAt(entry.pid);
      if (!created || *created < parent->second.created) continue;
      if (const auto parentNow = CreatedAt(entry.parent); parentNow && *parentNow != parent->second.created) continue;
      members_[entry.pid] = Member{*created, entry.name};
      grew = true;
    }
  }
}

bool LaunchedTree::Holds(DWORD pid) {
  Grow();
  const auto member = members_.find(pid);
  if (pid == 0 || member == members_.end()) return false;
  // A member that has ended may have left its id to another program since.
  const auto created = CreatedAt(pid);
  return created && *created == member->second.created;
}

std::vector<std::string> LaunchedTree::Names() {
  Grow();
  std::vector<std::string> names;
  for (const auto& [pid, member] : members_)
    if (!member.name.empty() && !IsShellName(member.name) &&
        std::find(names.begin(), names.end(), member.name) == names.end())
      names.push_back(member.name);
  return names;
}

}  // namespace postclock::win32

#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace postclock::posix {

// What the watch reads of the system's processes: /proc in the program, a stand-in in tests.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
  // The id the kernel gave last, to any process or thread.
  virtual std::optional<pid_t> LastPid() = 0;
  // Every id listed now.
  virtual std::vector<pid_t> Ids() = 0;
  // The session of `pid`; nothing while it has no entry, gone or not yet complete.
  virtual std::optional<pid_t> SessionOf(pid_t pid) = 0;
  // Whether the id is a process's own rather than one of its threads'.
  virtual bool IsProcess(pid_t pid) = 0;
  virtual std::optional<std::string> ExeOf(pid_t pid) = 0;
  virtual bool GivenTarget(pid_t pid, const std::string& target) = 0;
};

// The system's /proc.
std::unique_ptr<ProcessTable> ProcTable();

// One pass after another over the ids given since the last, following the processes of the
// opener's session: the names of those handed the target, launchers and shells left out.
class SessionLook {
 public:
  SessionLook(ProcessTable& table, pid_t opener, std::string target);
  // One look; the names it found new are added to `names`.
  void Pass(std::vector<std::string>& names);

 private:
  void Consider(pid_t pid);
  ProcessTable& table_;
  pid_t opener_;
  std::string target_;
  pid_t seen_;
  std::map<pid_t, std::string> members_;
  // Ids given but not yet listed whole, looked at again for a few passes.
  std::map<pid_t, int> pending_;
};

// Follows what one xdg-open started. The opener runs in a session of its own, which everything
// it starts inherits through wrappers, sandboxes and exec: a process in that session is the
// handler's. A browser already running is handed the address by a short-lived copy of itself;
// a thread looks at the session's new processes for a few seconds to catch the programs that
// were given the address before they exit.
class OpenWatch {
 public:
  // Longer than any post's wait for its page and its keys.
  static constexpr std::chrono::milliseconds kHoldFor = std::chrono::minutes(2);

  explicit OpenWatch(std::chrono::milliseconds holdFor = kHoldFor) : holdFor_(holdFor) {}
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // Starts following `opener`, the leader of its own session, which was handed `target`; ends
  // the watch of the one before. An opener of 0 (none started) ends it only.
  void Begin(pid_t opener, const std::string& target);
  // Whether process `pid` runs in the session of the opener. Only for a while: once the session
  // has ended, its id may lead another program's session.
  bool Holds(pid_t pid) const;
  // The file names, lower case, of the programs seen so far in that session with the target
  // on their command line, launchers and shells left out.
  std::vector<std::string> Names() const;

  struct State;

 private:
  std::chrono::milliseconds holdFor_;
  std::chrono::steady_clock::time_point began_;
  std::shared_ptr<State> state_;
};

}  // namespace postclock::posix

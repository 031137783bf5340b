#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace postclock::posix {

// Follows what one xdg-open started. The opener runs in a session of its own, which everything
// it starts inherits through wrappers, sandboxes and exec: a process in that session is the
// handler's. A browser already running is handed the address by a short-lived copy of itself;
// a thread looks at the session's new processes for a few seconds to catch the programs that
// were given the address before they exit.
class OpenWatch {
 public:
  OpenWatch() = default;
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // Starts following `opener`, the leader of its own session, which was handed `target`; ends
  // the watch of the one before. An opener of 0 (none started) ends it only.
  void Begin(pid_t opener, const std::string& target);
  // Whether process `pid` runs in the session of the opener.
  bool Holds(pid_t pid) const;
  // The file names, lower case, of the programs seen so far in that session with the target
  // on their command line, launchers and shells left out.
  std::vector<std::string> Names() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace postclock::posix

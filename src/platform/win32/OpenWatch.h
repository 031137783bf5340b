#pragma once

#include <memory>
#include <string>
#include <vector>

namespace postclock::win32 {

// Follows the process that ShellExecuteEx started for an address and what runs under it: a
// launcher registered as the browser starts the real one, which either shows the window or
// hands the address to a copy already running and ends. A thread looks at the processes for a
// few seconds to catch those short-lived ones.
class OpenWatch {
 public:
  OpenWatch() = default;
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // Starts following `process` (a process handle, which the watch keeps open so that its id
  // is not reused); ends the watch of the one before. A null handle ends it only.
  void Begin(void* process);
  // Whether process `pid` is the one started or runs under it.
  bool Holds(unsigned long pid) const;
  // The file names, lower case ("browser.exe"), of the programs seen under it so far.
  std::vector<std::string> Names() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace postclock::win32

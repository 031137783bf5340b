#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace postclock::platform {

// The desktop's launch services.
class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a file path or web address with the desktop's associated handler, on behalf of the
  // window `owner`; does not wait for the handler. Returns a number for the request, never the
  // same twice; 0 when the request could not be made, and LastError says why.
  virtual std::uint64_t Open(std::uint64_t owner, const std::string& target) = 0;
  // Why the last Open that returned 0 failed, in a few words; empty when it cannot be told.
  virtual std::string LastError() const { return {}; }
  // A request of Open that failed after Open returned: the opener could not hand the target to
  // a handler (xdg-open's status).
  struct OpenFailure {
    std::uint64_t request = 0;
    std::string reason;
  };
  // The failures reported since the last call, in the order they came; never waits. The
  // desktop tells the program when there are some.
  virtual std::vector<OpenFailure> TakeOpenFailures() { return {}; }
  // Starts `program` (used as given, never searched for) with `argument` as its one argument,
  // detached; returns at once. False when the program could not be started.
  virtual bool Start(const std::string& program, const std::string& argument) = 0;
  // Opens the file at `path` in the desktop's default text editor, whatever its name ends
  // with; does not wait. False when there is no such editor or it could not be started.
  virtual bool OpenInTextEditor(const std::string& path) = 0;

  // The names that the windows of the handler Open would give `target` to carry as their
  // class, lower case; empty when that handler cannot be told.
  virtual std::vector<std::string> HandlerWindowNames(const std::string& target) = 0;
  // Whether process `pid` is this program, a program that Start or OpenInTextEditor started
  // and that still runs, or a process under one of those. What Open starts is not counted:
  // the handler it reaches is the user's own.
  virtual bool IsOwnProcess(std::int64_t pid) = 0;

  // What the last Open started, for telling the handler's windows when their class says
  // nothing of it (a browser behind a wrapper or launcher): whether process `pid` is one of
  // those processes or runs under them, and the file names (lower case) of the programs seen
  // among them that were handed the target, launchers left out.
  virtual bool IsOpenedProcess(std::int64_t pid) = 0;
  virtual std::vector<std::string> OpenedProgramNames() = 0;
};

}  // namespace postclock::platform

#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace postclock::win32 {

// The processes one open started, followed down from the program the shell ran for it: a
// launcher registered for the scheme starts the real browser, whose windows are then known by
// their process. Grown from a process snapshot whenever asked, for 15 s after the open.
class LaunchedTree {
 public:
  LaunchedTree() = default;
  ~LaunchedTree();
  LaunchedTree(const LaunchedTree&) = delete;
  LaunchedTree& operator=(const LaunchedTree&) = delete;

  // Follows `root` (a process handle, owned from now on; kept so that its id is not reused);
  // null ends the watch of the open before.
  void Begin(HANDLE root);
  // Whether process `pid` is the root or one of its descendants seen so far.
  bool Holds(DWORD pid);
  // The file names, lower case, of the descendants seen so far, shells and consoles left out.
  std::vector<std::string> Names();

 private:
  struct Member {
    std::uint64_t created = 0;
    std::string name;
  };
  void Grow();

  HANDLE root_ = nullptr;
  ULONGLONG since_ = 0;
  ULONGLONG grownAt_ = 0;
  std::map<DWORD, Member> members_;
};

}  // namespace postclock::win32

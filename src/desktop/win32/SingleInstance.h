#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

namespace postclock::win32 {

// One scheduler per data folder, however the folder is named. The copy that runs holds, for its
// whole run (Windows lets go of them when the process ends, however it ends), two mutexes, one
// named after the folder's identity and one after its path, and, where it can be made, the file
// Data\.postclock.lock open for writing, which names the first; and a hidden message window
// with each mutex's name. A later start finds a mutex taken (the same folder by identity, or a
// folder deleted and made again at the same path), or the lock file open (a copy that reached
// the folder through another name), lets the running copy take the foreground, asks it through
// that window to bring its window forward, and ends.
class SingleInstance {
 public:
  enum class Outcome {
    Run,        // this copy holds the mutex
    Forwarded,  // the copy that runs brought its window forward: end with status 0
    NoAnswer,   // a copy holds the mutex but did not answer in time
  };

  explicit SingleInstance(const std::string& dataFolder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the mutex or reaches the copy that holds it, waiting at most 10 s for a copy that is
  // still starting. Call before the message loop runs.
  Outcome Claim();
  // From the message loop on, each later start runs `bringForward`.
  void OnOtherStart(std::function<void()> bringForward) { bringForward_ = std::move(bringForward); }

  // The name the mutex and the message window share: "postclock-" and the folder's volume
  // serial number and file index, the same through every spelling of the folder; from its full
  // path, letter case folded, only when the folder cannot be opened.
  static std::wstring KeyOf(const std::string& dataFolder);

 private:
  enum class Lock { Taken, Held, CannotMake };
  Lock TakeLock();
  // Writes the key a later start asks for into the lock file.
  void SignLock();
  // Makes the lock again in a data folder put back in place of the one it was made in.
  void RenewLock();
  // The name the copy that holds the lock file wrote into it; empty until it has.
  std::wstring HolderKey() const;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // Creates mutex `i` named `key`; false when another copy holds it.
  bool TakeMutex(int i, const std::wstring& key);
  // A message window named `key`, through which later starts reach this copy.
  HWND Listen(const std::wstring& key);

  std::wstring key_;
  std::wstring pathKey_;
  std::wstring lockPath_;
  HANDLE lock_ = INVALID_HANDLE_VALUE;
  // By the folder's identity, and by its path.
  std::array<HANDLE, 2> mutexes_{};
  std::array<HWND, 2> listeners_{};
  std::function<void()> bringForward_;
};

}  // namespace postclock::win32

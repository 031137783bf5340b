#pragma once

#include <string>
#include <sys/types.h>

namespace postclock::posix {

// A lock file held for the life of the object: a flock on the open file, which the system lets
// go of however the process ends, so a file left by a copy that crashed is taken over at once.
// The file is removed when the lock is let go, but only while it is still the file that was
// locked; a note written into it tells a later start who holds it.
class LockFile {
 public:
  enum class Result {
    Taken,       // this process holds the lock
    Held,        // another open file holds it
    CannotMake,  // the file cannot be made or opened (Error() says why)
  };

  explicit LockFile(std::string path) : path_(std::move(path)) {}
  ~LockFile() { Release(); }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // Takes the lock unless it is taken already; `note` replaces the file's text when it is ours.
  Result Take(const std::string& note);
  // Lets go of the lock; removes the file when it is still the one this process locked.
  void Release();
  bool Holding() const { return fd_ >= 0; }
  // Whether the file this process locked is still at its path: deleting the folder, or putting
  // another file in its place, leaves the lock on a file nobody else can see.
  bool StillThere() const;
  // The text the holder wrote into the file, at most a few kilobytes; empty when it cannot be read.
  std::string Note() const;
  const std::string& Path() const { return path_; }
  int Error() const { return error_; }

 private:
  std::string path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  int error_ = 0;
};

}  // namespace postclock::posix

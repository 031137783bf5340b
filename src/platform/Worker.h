#pragma once

#include <functional>

#include "platform/TextFiles.h"

namespace postclock::platform {

// Work that must not hold up the window's thread, such as reading a whole file. `work` may run
// on another thread, with text files of its own, and touches nothing else the window's thread
// uses; `done` then runs on the window's thread, between events. One piece of work at a time:
// the caller waits for `done` before it asks again.
class Worker {
 public:
  virtual ~Worker() = default;
  virtual void Run(std::function<void(TextFiles& files)> work, std::function<void()> done) = 0;
};

// Does the work at once, on the caller's thread and with the caller's text files, and `done`
// right after it: where a desktop has no thread to spare, and on simulated time, where the
// result must be there when the call returns.
class InlineWorker : public Worker {
 public:
  explicit InlineWorker(TextFiles& files) : files_(files) {}
  void Run(std::function<void(TextFiles& files)> work, std::function<void()> done) override {
    work(files_);
    done();
  }

 private:
  TextFiles& files_;
};

}  // namespace postclock::platform

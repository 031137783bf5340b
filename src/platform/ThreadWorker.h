#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "platform/Worker.h"

namespace postclock::platform {

// Does the work on a thread of its own, with text files of its own, and hands `done` to `post`,
// which a desktop makes run on the window's thread from its event loop. Waits for the work
// under way when it goes; a `done` posted after that must be dropped by the desktop.
class ThreadWorker : public Worker {
 public:
  ThreadWorker(std::function<std::unique_ptr<TextFiles>()> makeFiles, std::function<void(std::function<void()>)> post)
      : makeFiles_(std::move(makeFiles)), post_(std::move(post)) {}
  ThreadWorker(const ThreadWorker&) = delete;
  ThreadWorker& operator=(const ThreadWorker&) = delete;
  ~ThreadWorker() override {
    if (thread_.joinable()) thread_.join();
  }

  void Run(std::function<void(TextFiles& files)> work, std::function<void()> done) override {
    // The last piece has posted its `done` and is ending, if it has not ended.
    if (thread_.joinable()) thread_.join();
    if (!files_) files_ = makeFiles_();
    thread_ = std::thread([this, work = std::move(work), done = std::move(done)]() mutable {
      work(*files_);
      files_->CloseAll();
      post_(std::move(done));
    });
  }

 private:
  std::function<std::unique_ptr<TextFiles>()> makeFiles_;
  std::function<void(std::function<void()>)> post_;
  std::unique_ptr<TextFiles> files_;  // the worker thread's alone while it runs
  std::thread thread_;
};

}  // namespace postclock::platform

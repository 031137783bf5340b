#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

namespace postclock::qt {

// One scheduler per data folder. The copy that runs holds a lock file in the data folder for
// its whole run and listens on a local socket named after the folder; a later start finds the
// lock held, asks the holder through the socket to bring its window forward, and ends.
class SingleInstance : public QObject {
 public:
  enum class Outcome {
    Run,        // this copy holds the lock
    Unguarded,  // no lock could be made at all: run all the same (said on standard error)
    Forwarded,  // the copy that runs brought its window forward: end with status 0
    NoAnswer,   // a live copy holds the lock but did not answer in time (said on standard error)
  };

  explicit SingleInstance(const std::string& dataFolder);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock or reaches the copy that holds it. Waits at most a few seconds, and only
  // while another copy is starting or does not answer; call before the event loop runs.
  Outcome Claim();
  // From the event loop on, each later start runs `bringForward`.
  void OnOtherStart(std::function<void()> bringForward) { bringForward_ = std::move(bringForward); }

 private:
  enum class Try { Locked, Held, CannotLock };
  Try TryLock(const QString& path);
  bool AskHolder() const;
  void Listen();
  void Answer();

  QString dataFolder_;
  QString runtime_;  // the user's private runtime folder; empty when there is none
  QString key_;  // short, from the data folder's canonical path
  QString serverName_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
  std::function<void()> bringForward_;
};

}  // namespace postclock::qt

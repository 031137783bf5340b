#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Controls.h"
#include "platform/posix/LocalSocket.h"
#include "platform/posix/LockFile.h"

class QSocketNotifier;

namespace postclock::qt {

// One scheduler per data folder, whatever happens to the folder. The copy that runs holds two
// locks for its whole run: one in the user's runtime folder, named after the data folder's
// path, which no change of the folder's permissions or contents takes away; and one inside the
// data folder whenever it can be made there, which any spelling of the folder and any user
// reaching it runs into. A start must take both. The copy that runs listens on a local socket
// named after the folder; a later start asks it through the socket to bring its window
// forward, and ends.
class SingleInstance : public QObject {
 public:
  enum class Outcome {
    Run,        // this copy holds the locks it could make
    Unguarded,  // no lock could be made at all: run all the same (said on standard error)
    Forwarded,  // the copy that runs brought its window forward: end with status 0
    NoAnswer,   // a live copy holds a lock but did not answer in time (said on standard error)
  };

  explicit SingleInstance(const std::string& dataFolder);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the locks or reaches the copy that holds one. Waits at most a few seconds, and only
  // while another copy is starting or does not answer; call before the event loop runs.
  Outcome Claim();
  // From the event loop on, each later start runs `bringForward`.
  void OnOtherStart(std::function<void()> bringForward) { bringForward_ = std::move(bringForward); }
  // The look at the lock files, once a second from Claim on, for the event loop's timers to
  // drive on the beat they share.
  Timer& Watch() { return watch_; }

 private:
  struct Guard {
    explicit Guard(std::string path) : file(std::move(path)) {}
    posix::LockFile file;
    posix::LockFile::Result last = posix::LockFile::Result::Taken;
    int lastError = 0;
  };
  // Takes the locks; when another copy holds one, asks it to come forward and gives what came
  // of that. Nothing when no other copy holds either: this copy holds what it could make.
  std::optional<Outcome> ReachHolder();
  bool AskHolder(const QString& serverName) const;
  void Listen();
  // Makes again a lock file that was deleted with its folder, or that could not be made before.
  void Keep(Guard& guard);
  void Look();
  QString Note() const;

  QString dataFolder_;
  QString runtime_;  // the user's private runtime folder; empty when there is none
  QString key_;      // short, from the data folder's canonical path
  QString serverName_;
  // Taken in this order and let go in the reverse, so that two starts never wait on each other.
  std::unique_ptr<Guard> runtimeLock_;
  std::unique_ptr<Guard> folderLock_;
  posix::LocalListener listener_;
  QSocketNotifier* notifier_ = nullptr;
  int listenError_ = 0;  // why the last try to listen failed; 0 when it did not
  Timer watch_{"watch", 1000, false};
  std::function<void()> bringForward_;
};

}  // namespace postclock::qt

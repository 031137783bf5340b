#pragma once

#include <QObject>
#include <QString>

#include "platform/Diagnostics.h"
#include "platform/SleepGuard.h"

namespace postclock::qt {

// Keeps the computer from suspending through D-Bus, without waiting for any answer: the
// desktop portal's Inhibit (suspend only) on the session bus, which every desktop with a
// portal offers and which sandboxes allow; where there is none, logind's sleep inhibitor on
// the system bus, held as a file descriptor. When neither answers, one line on standard error.
class DBusSleepGuard : public QObject, public platform::SleepGuard {
 public:
  explicit DBusSleepGuard(platform::Diagnostics& diagnostics);
  ~DBusSleepGuard() override;
  DBusSleepGuard(const DBusSleepGuard&) = delete;
  DBusSleepGuard& operator=(const DBusSleepGuard&) = delete;

  void Hold() override;
  void Release() override;

 private:
  void AskPortal(unsigned request);
  void AskLogin1(unsigned request, const QString& portalError);
  void CloseRequest(const QString& handle);
  bool Current(unsigned request) const { return held_ && request == request_; }

  platform::Diagnostics& diagnostics_;
  bool held_ = false;
  // Counts the holds: an answer for an earlier one is given back as soon as it comes.
  unsigned request_ = 0;
  QString portalHandle_;
  int login1Fd_ = -1;
  bool warned_ = false;
};

}  // namespace postclock::qt

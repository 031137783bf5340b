#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace postclock::qt {

// SIGTERM, SIGINT and SIGHUP end the program the way closing its window does. The handler
// only writes a byte into a socket pair, which is all a signal handler may safely do; the event
// loop reads it and runs `onSignal` between two events, like any other. One at a time.
class EndSignals : public QObject {
 public:
  explicit EndSignals(std::function<void()> onSignal);
  ~EndSignals() override;
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  void Drain();

  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace postclock::qt

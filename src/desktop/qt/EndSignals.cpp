#include "desktop/qt/EndSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace postclock::qt {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is read by the event loop, [1] written by the handler. Non-blocking both: a burst of
// signals must not block the handler, and draining must not block the loop.
int gPair[2] = {-1, -1};

extern "C" void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gPair[1], &byte, 1);
  errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gPair) != 0) {
    std::fprintf(stderr, "postclock: signals will end the program at once, without closing it: %s\n",
                 std::strerror(errno));
    gPair[0] = gPair[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(gPair[0], QSocketNotifier::Read, this);
  QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });

  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls in Qt and libxdo go on rather than fail.
  action.sa_flags = SA_RESTART;
  for (int s : kSignals) {
    // A signal ignored by whoever started the program stays ignored: nohup, or a script's
    // background job that Ctrl+C in its terminal is not meant to reach.
    struct sigaction before {};
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

EndSignals::~EndSignals() {
  if (gPair[0] < 0) return;
  // From here on a signal ends the program as it did before: the pair is about to go.
  for (int s : kSignals) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == OnEndSignal) std::signal(s, SIG_DFL);
  }
  delete notifier_;
  ::close(gPair[0]);
  ::close(gPair[1]);
  gPair[0] = gPair[1] = -1;
}

void EndSignals::Drain() {
  char buffer[64];
  while (::read(gPair[0], buffer, sizeof buffer) > 0) {}
  if (onSignal_) onSignal_();
}

}  // namespace postclock::qt

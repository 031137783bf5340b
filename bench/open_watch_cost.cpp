// What following one open costs: the watch looks through /proc every few milliseconds for the
// programs an open starts, for as long as a browser may take. Printed beside one `ps -e`, the
// usual way to list processes, measured here in the same run.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/posix/OpenWatch.h"

namespace {

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ChildrenCpuMs() {
  rusage r{};
  getrusage(RUSAGE_CHILDREN, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

pid_t Spawn(bool newSession, const char* const argv[]) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (newSession) {
      setsid();
    } else {
      // ps's listing is the yardstick, not its output.
      FILE* null = std::freopen("/dev/null", "w", stdout);
      (void)null;
    }
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  return pid;
}

}  // namespace

int main() {
  // An opener in a session of its own that starts nothing: the watch looks for its whole span.
  const char* const opener[] = {"sleep", "30", nullptr};
  const pid_t leader = Spawn(true, opener);
  if (leader <= 0) return 1;

  const auto wall0 = std::chrono::steady_clock::now();
  const double cpu0 = ProcessCpuMs();
  {
    postclock::posix::OpenWatch watch;
    watch.Begin(leader, "https://service.example/compose?text=bench");
    std::this_thread::sleep_for(std::chrono::seconds(16));  // the watch's span, and a little
  }
  const double watchMs = ProcessCpuMs() - cpu0;
  const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  kill(leader, SIGTERM);
  waitpid(leader, nullptr, 0);

  const char* const ps[] = {"ps", "-e", nullptr};
  constexpr int kRuns = 20;
  const double ps0 = ChildrenCpuMs();
  for (int i = 0; i < kRuns; ++i) {
    const pid_t pid = Spawn(false, ps);
    waitpid(pid, nullptr, 0);
  }
  const double psMs = (ChildrenCpuMs() - ps0) / kRuns;

  std::printf("open watch, one open followed for its whole span: %.0f ms of CPU over %.1f s (%.2f %% of a core)\n",
              watchMs, wallS, watchMs / (wallS * 10));
  std::printf("  yardstick, one ps -e: %.1f ms of CPU; the watch costs %.0f of them\n", psMs,
              psMs > 0 ? watchMs / psMs : 0);
  return 0;
}

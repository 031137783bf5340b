// One scanner tick against `grep -F -m1` on the same file, in the same run. For schedules of
// 1,000, 86,400 and 1,000,000 lines whose last line is the one due, a tick with one new second
// and a tick with a minute to catch up are timed against a grep process that looks for the
// same time text. Each figure is the median of several rounds, taken in turn so that a busy
// spell on the machine weighs on both. CPU time is the measure: the tick's thread time, and
// the user plus system time grep's whole process used. After a save the whole-schedule check
// runs on a worker thread, as in the program, and is not part of the tick.
//
// Usage: postclock_scan_vs_grep [--quick]     (--quick: fewer rounds, for a smoke run)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "platform/ThreadWorker.h"
#include "platform/posix/PosixTextFiles.h"
#include "desktop/sim/SimDesktop.h"

#include "CountingNew.h"

extern char** environ;

namespace {

using namespace postclock;

constexpr std::int64_t kNoonMs = 1'781'870'400'000;  // 12:00:00 UTC on the simulated clock
constexpr std::int64_t kDueMs = kNoonMs + 1000;      // the second the last line names
constexpr const char* kDueText = "12:00:01";

double ThreadCpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::stol(line.substr(n + 1));
  return -1;
}

// A schedule of real clock times from 13:00:00 on, none of them in the minute before the due
// second, followed by the one line that is due. About 90 bytes a line.
void WriteSchedule(const std::filesystem::path& file, int lines) {
  std::string out;
  out.reserve(1 << 20);
  std::FILE* f = std::fopen(file.c_str(), "wb");
  for (int i = 0; i < lines - 1; ++i) {
    const int s = 13 * 3600 + i % (11 * 3600);
    char line[160];
    const int n = std::snprintf(line, sizeof line,
                                "%02d:%02d:%02d --- Post number %d, a sentence of an ordinary length #tag --- "
                                "https://example.test/articles/%d\r\n",
                                s / 3600, s / 60 % 60, s % 60, i, i);
    out.append(line, static_cast<std::size_t>(n));
    if (out.size() > (1 << 20) - 256) {
      std::fwrite(out.data(), 1, out.size(), f);
      out.clear();
    }
  }
  out += std::string(kDueText) + " --- The post that is due --- https://example.test/due\r\n";
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
}

// Changes the file's modification and change times, as a save in the editor does, so that
// nothing the last pass learned can answer for it.
void Touch(const std::filesystem::path& file, std::int64_t bump) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_nsec = static_cast<long>(bump % 1'000'000'000);
  times[1] = times[0];
  utimensat(AT_FDCWD, file.c_str(), times, 0);
}

struct TickResult {
  double cpuMs;
  long news;
  bool dispatched;
};

// The program started `gap` seconds before the due second, one tick at that time, then a tick
// at the due second that has `gap` seconds to compare. Only the second tick is timed.
// The check of the whole schedule after a save goes to a worker thread, as in the program;
// its result comes back before the next tick, as the event loop would bring it.
TickResult TimeTick(const std::filesystem::path& folder, int gap, bool changed, std::int64_t round) {
  posix::PosixTextFiles files;
  sim::SimDesktop sim(files, folder.string(), kDueMs - gap * 1000 - 500);
  std::mutex postedLock;
  std::vector<std::function<void()>> posted;
  platform::ThreadWorker worker([] { return std::make_unique<posix::PosixTextFiles>(); },
                                [&](std::function<void()> done) {
                                  std::lock_guard<std::mutex> hold(postedLock);
                                  posted.push_back(std::move(done));
                                });
  sim.worker = &worker;
  auto form = std::make_unique<MainWindow>(sim.desktop());
  auto deliver = [&] {
    while (form->Scan.watch.checking) {
      std::vector<std::function<void()>> ready;
      {
        std::lock_guard<std::mutex> hold(postedLock);
        ready.swap(posted);
      }
      for (auto& done : ready) done();
      if (form->Scan.watch.checking) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  sim.Boot(*form);
  form->StartButton.Click();
  deliver();
  sim.Stall(500);
  form->OnClockTick();
  form->Scan.OnScanTick();
  deliver();
  if (changed) Touch(folder / "Data" / "Scheduled.db", round);
  sim.Stall(gap * 1000);
  form->OnClockTick();
  const long news = g_news.load();
  const double t0 = ThreadCpuMs();
  form->Scan.OnScanTick();
  const double t1 = ThreadCpuMs();
  const long allocations = g_news.load() - news;
  deliver();
  form.reset();
  return {t1 - t0, allocations, sim.opened.size() == 1};
}

// grep's whole process: start, read up to the first match, exit.
double TimeGrep(const std::filesystem::path& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string path = file.string();
  char* argv[] = {const_cast<char*>("grep"),   const_cast<char*>("-F"),         const_cast<char*>("-m1"),
                  const_cast<char*>(kDueText), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ) != 0) {
    std::perror("grep");
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status;
  rusage ru;
  wait4(pid, &status, 0, &ru);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "grep did not find the due line\n");
    std::exit(2);
  }
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
  };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const auto folder = std::filesystem::temp_directory_path() / ("postclock-scan-vs-grep-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Data");
  const auto file = folder / "Data" / "Scheduled.db";
  // Address parts that compose a valid address, so that the due line is opened, not logged.
  std::ofstream(folder / "Data" / "Url.ini", std::ios::binary) << "\"https://svc.test/share?url=\",\"&via=pc&u=\"\r\n";

  std::printf("%-9s %-26s %10s %10s %7s %s\n", "lines", "tick", "scan ms", "grep ms", "ratio", "target");
  bool allMet = true;
  long memoryGrowthKb = 0;
  long newsPerTick = 0;
  for (const int lines : {1000, 86400, 1000000}) {
    WriteSchedule(file, lines);
    const int rounds = quick ? 3 : lines >= 1000000 ? 15 : lines >= 86400 ? 31 : 101;
    struct Case {
      const char* name;
      int gap;
      bool changed;
      std::vector<double> scan;
    };
    std::vector<Case> cases{{"one new second", 1, true, {}},
                            {"a minute to catch up", 60, true, {}},
                            {"one new second, unchanged", 1, false, {}}};
    std::vector<double> grep;
    TimeGrep(file);  // both read from the page cache from here on
    if (lines == 1000000) {
      // Resets the peak, so that the figure below is what the big schedule's ticks add.
      std::ofstream("/proc/self/clear_refs") << "5";
    }
    const long rssBefore = StatusKb("VmRSS:");
    for (int r = 0; r < rounds; ++r) {
      for (auto& c : cases) {
        const TickResult t = TimeTick(folder, c.gap, c.changed, r);
        if (!t.dispatched) {
          std::fprintf(stderr, "the tick did not dispatch the due line (%d lines, %s)\n", lines, c.name);
          return 2;
        }
        c.scan.push_back(t.cpuMs);
        newsPerTick = std::max(newsPerTick, t.news);
      }
      grep.push_back(TimeGrep(file));
    }
    if (lines == 1000000) memoryGrowthKb = StatusKb("VmHWM:") - rssBefore;
    const double g = Median(grep);
    for (const auto& c : cases) {
      const double s = Median(c.scan);
      const bool targeted = lines >= 86400 && c.changed;
      const bool met = s <= g;
      if (targeted) allMet = allMet && met;
      std::printf("%-9d %-26s %10.3f %10.3f %7.2f %s\n", lines, c.name, s, g, s / g,
                  targeted ? (met ? "<= 1.00: met" : "<= 1.00: MISSED") : "-");
    }
    std::fflush(stdout);
  }
  std::printf(
      "memory: the 1,000,000-line ticks raised the peak resident size by %ld kB (target: flat, no "
      "whole-file read)\n",
      memoryGrowthKb);
  std::printf("allocations in one timed tick, at most: %ld\n", newsPerTick);
  std::filesystem::remove_all(folder);
  return allMet ? 0 : 1;
}

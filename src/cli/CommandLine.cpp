/*
 * Runs the program's command-line options and tells the caller whether to go on to the window.
 * RunCommandLine picks the option and hands over to Check, which reports on a schedule and its
 * Url.ini, or to Next, which lists the coming posts. Both read the schedule through ReadInPieces,
 * so it is never held whole in memory. Results go to `out` and failures to `err`, and the number
 * returned is the exit status.
 */
#include "cli/CommandLine.h"

#include <charconv>
#include <functional>
#include <string_view>

#include "BuildConstants.h"
#include "platform/DataPaths.h"
#include "posting/AddressParts.h"
#include "platform/ClockText.h"
#include "check/ClockTexts.h"
#include "check/NextPosts.h"
#include "check/ScheduleCheck.h"
#include "posting/VisibleText.h"

namespace postclock::cli {

namespace {

constexpr const char* kUsage = "usage: postclock [--start | --check [FILE] | --next [N] | --help | --version]";
constexpr std::size_t kDefaultNext = 10;

void PrintHelp(std::ostream& out) {
  out << kUsage << "\n\n"
      << "Without options, opens the window with the scheduler paused.\n\n"
      << "  --start         open the window with the scheduler running, as after pressing Start\n"
      << "                  (for an autostart at login)\n"
      << "  --check [FILE]  check a schedule (by default Scheduled.db in the data folder: Data beside\n"
#ifdef _WIN32
      << "                  the program) and the Url.ini beside it (or the data folder's),\n"
      << "                  without opening a window;\n"
#else
      << "                  the program, or ~/.local/share/postclock/Data when the program is\n"
      << "                  installed) and the Url.ini beside it (or the data folder's), without\n"
      << "                  opening a window;\n"
#endif
      << "                  prints PATH:LINE: message for every line that will not go out as\n"
      << "                  written, once for a run of lines late from too many posts together.\n"
      << "                  Exit status: 0 no problem, 1 problems, 2 the file cannot be read.\n"
      << "  --next [N]      print the next N posts (10 by default) due within 24 hours, in the order\n"
      << "                  they go out: local date and time, text and link, separated by tabs;\n"
      << "                  a post the scanner gets to late says when, and one more than a minute\n"
      << "                  late says it is logged instead.\n"
      << "                  Exit status: 0, 1 the schedule cannot be read, 2 N is not a number\n"
      << "                  from 1 up.\n"
      << "\n"
      << "A schedule line goes out every day at its time: 08:30:00 --- text --- link. A line\n"
      << "whose time begins with a date goes out once, on that date:\n"
      << "2026-12-24 08:30:00 --- text --- link. Write the time as the window's clock shows it.\n"
      << "\n"
      << "  --help          show this help\n"
      << "  --version       show the program's version\n";
}

// Returns 2 for every misuse. For --check an unreadable schedule gives 2 as well, while for --next
// it gives 1.
int UsageError(std::ostream& err, const std::string& what) {
  err << "postclock: " << what << "\n" << kUsage << "\n";
  return 2;
}

// Hands the pieces of a regular file to `piece`, from its start, reading it a piece at a time
// so that a schedule of any length is checked in the same memory; why not in a few words when it
// cannot be read.
bool ReadInPieces(platform::ByteFile& file, const std::string& path, const std::function<void(std::string_view)>& piece,
                  std::string& why) {
  if (!file.OpenRead(path)) {
    why = file.LastError();
    return false;
  }
  // The view handed on points into this buffer and holds only until the next Read, so a receiver
  // must copy whatever it wants to keep.
  unsigned char buf[64 * 1024];
  while (const std::size_t n = file.Read(buf, sizeof buf))
    piece(std::string_view(reinterpret_cast<const char*>(buf), n));
  // Read gives 0 at the end of the file and on a failure alike; the error text tells them apart,
  // and an empty one means the whole file was read.
  why = file.LastError();
  file.Close();
  return why.empty();
}

// The name of a file beside `path`, written with the separator `path` uses.
std::string Beside(const std::string& path, const char* name) {
#ifdef _WIN32
  // A Windows path may mix both separators, so the last of either kind ends the folder part.
  const auto slash = path.find_last_of("/\\");
#else
  const auto slash = path.rfind('/');
#endif
  // "plans/my.db" gives "plans/Url.ini"; a bare "my.db" gives "Url.ini", which is looked up in the
  // current directory just as the schedule is.
  if (slash == std::string::npos) return name;
  return path.substr(0, slash + 1) + name;
}

// The Url.ini whose parts the posts of `schedule` go out with: the one beside a schedule given
// by name when there is one (another installation's data folder), else the program's own.
std::string UrlIniFor(const std::optional<std::string>& schedule, Services& services) {
  if (schedule) {
    const std::string beside = Beside(*schedule, "Url.ini");
    if (services.files.StampOf(beside)) return beside;
  }
  return DataPath(services.dataFolder, kUrlIni);
}

// Goes through the clock, the schedule and Url.ini in turn, and a problem in one does not stop the
// next. Any problem makes the status 1; only a schedule that cannot be read ends the check early,
// with 2.
int Check(const std::optional<std::string>& file, Services& services, std::ostream& out, std::ostream& err) {
  const std::string path = file ? *file : DataPath(services.dataFolder, kScheduleFile);
  std::string why;
  const check::ClockTexts clock(services.clock, services.clock.NowMs() / 1000);
  bool any = false;
  // Before the lines: it concerns every one of them.
  if (ShownHalfADayBefore(services.clock, services.clock.NowMs() / 1000)) {
    out << path << ": " << check::kHalfDayClockNote << "\n";
    any = true;
  }
  // Passing a report function makes CheckSchedule read the file a second time to print the
  // problems. `read` therefore has to start from the beginning at each call, which it does because
  // ReadInPieces opens the file anew.
  check::ScheduleCheck schedule(clock, [&](const check::Problem& p) {
    out << path << ':' << p.line << ": " << p.message << "\n";
    any = true;
  });
  const auto read = [&](const std::function<void(std::string_view)>& piece) {
    return ReadInPieces(services.bytes, path, piece, why);
  };
  // Some problems may already be printed when the second reading fails; the status is 2 even then.
  if (!check::CheckSchedule(read, services.files, schedule)) {
    err << path << ": cannot be read: " << (why.empty() ? "unknown error" : why) << "\n";
    return 2;
  }

  // Read as start-up reads it.
  const std::string urlIni = UrlIniFor(file, services);
  auto& files = services.files;
  std::string first, second;
  // The schedule came through `services.bytes`, with `files` used only to decode it, so `files` is
  // opened here for the first time in this check.
  files.CloseAll();
  if (!files.OpenInput(urlIni)) {
    const std::string why = files.LastError();
    // This goes to `out` and counts as a problem with status 1, unlike an unreadable schedule,
    // because it is a finding about the posts and the schedule itself has been checked.
    out << urlIni << ": cannot be read" << (why.empty() ? "" : " (" + why + ")") << ": " << posting::kNoPostOpened
        << "\n";
    any = true;
  } else {
    const int read = files.ReadTwoFields(first, second);
    files.CloseAll();
    for (const auto& message : posting::AddressPartsProblems(read, first, second)) {
      out << urlIni << ": " << message << ": " << posting::kNoPostOpened << "\n";
      any = true;
    }
  }
  return any ? 1 : 0;
}

// What the scanner will serve within a day, read from the program's own schedule.
int Next(std::size_t count, Services& services, std::ostream& out, std::ostream& err) {
  const std::string path = DataPath(services.dataFolder, kScheduleFile);
  const platform::Clock& clock = services.clock;
  const std::int64_t now = clock.NowMs() / 1000;
  const check::ClockTexts texts(clock, now);
  // `next` keeps a reference to `texts`, which must outlive it. Both start from the same `now`, so
  // the day of clock texts and the 24 hours searched begin at one second.
  check::NextPosts next(texts, now, count);
  std::string why;
  const auto read = [&](const std::function<void(std::string_view)>& piece) {
    return ReadInPieces(services.bytes, path, piece, why);
  };
  // Posts are printed only after the whole file is read, since its last line may hold the earliest
  // one. A failed reading thus prints no partial list.
  if (!check::ReadScheduleLines(read, services.files,
                                [&](std::size_t n, std::string_view line) { next.AddLine(n, line); })) {
    err << path << ": cannot be read: " << (why.empty() ? "unknown error" : why) << "\n";
    return 1;
  }
  for (const check::NextPost& post : next.Finish()) {
    // Without a local stamp for that second, the time is shown as the line writes it, which has no
    // date.
    const auto stamp = clock.LocalStamp(post.second);
    out << (stamp ? *stamp : post.time) << '\t' << posting::Visible(post.text) << '\t' << posting::Visible(post.link);
    // A missed post gets this note alone. Otherwise a post can be both late and logged, and then
    // carries both notes, in that order.
    if (post.missed) {
      out << "\tmissed: more than a minute late, logged in Errors.db";
    } else {
      if (post.turn > post.second) {
        const auto turn = clock.LocalStamp(post.turn);
        // Cuts the 11 characters of a date and its space: "2026-12-24 08:30:00" becomes
        // "08:30:00". A missing or shorter stamp gives "later".
        out << "\tlate: goes out about " << (turn && turn->size() > 11 ? turn->substr(11) : std::string("later"));
      }
      if (post.logged) out << "\tlogged in Errors.db, not posted";
    }
    out << "\n";
  }
  return 0;
}

// A count of posts: a whole number from 1 up.
std::optional<std::size_t> Count(const std::string& text) {
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars takes no leading space or sign for an unsigned number, so " 5", "+5" and "-5" fail,
  // as does a number too large for size_t. It stops quietly at the first other character, so the
  // comparison with the end is what refuses "10x". "007" passes as 7.
  if (ec != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

// --next [N]: the posts it prints, ten when N is not given.
int NextOption(const std::vector<std::string>& args, Services& services, std::ostream& out, std::ostream& err) {
  // The option itself is args[0], so a size of 2 means one number was given.
  if (args.size() > 2) return UsageError(err, "--next takes one number at most");
  std::size_t count = kDefaultNext;
  if (args.size() == 2) {
    const auto n = Count(args[1]);
    if (!n) return UsageError(err, "--next takes a number of posts from 1 up, not '" + args[1] + "'");
    count = *n;
  }
  return Next(count, services, out, err);
}

}  // namespace

// nullopt tells the caller to open the window, and a number is the exit status to end with. `args`
// starts at the first option, without the program's name. `window` may be null, and then --start
// is accepted without effect on it.
std::optional<int> RunCommandLine(const std::vector<std::string>& args, Services& services, std::ostream& out,
                                  std::ostream& err, WindowStart* window) {
  if (args.empty()) return std::nullopt;
  const std::string& option = args[0];
  if (option == "--start") {
    if (args.size() > 1) return UsageError(err, "--start takes no argument");
    // Set only once the argument count is found right, so a refused --start leaves the window's
    // state as it was.
    if (window) window->running = true;
    return std::nullopt;
  }
#ifdef _WIN32
  // What Windows programs answer to.
  const bool help = option == "--help" || option == "-h" || option == "/?";
#else
  const bool help = option == "--help" || option == "-h";
#endif
  if (help) {
    if (args.size() > 1) return UsageError(err, "--help takes no argument");
    PrintHelp(out);
    return 0;
  }
  if (option == "--version") {
    if (args.size() > 1) return UsageError(err, "--version takes no argument");
    out << "postclock " << build::kVersion << "\n";
    return 0;
  }
  if (option == "--check") {
    if (args.size() > 2) return UsageError(err, "--check takes one file at most");
    // Left unset when no name is given, which makes Check use the program's own schedule and
    // Url.ini.
    std::optional<std::string> file;
    if (args.size() == 2) file = args[1];
    return Check(file, services, out, err);
  }
  if (option == "--next") return NextOption(args, services, out, err);
  // "--chekc" ends here, while a bare "my.db" falls through to the last line: a schedule is
  // accepted only after --check.
  if (option.starts_with("-")) return UsageError(err, "unknown option '" + option + "'");
  return UsageError(err, "unexpected argument '" + option + "'");
}

}  // namespace postclock::cli

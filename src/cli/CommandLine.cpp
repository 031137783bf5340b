#include "cli/CommandLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iostream>

#include "BuildConstants.h"
#include "app/DataPaths.h"
#include "check/AddressPartsCheck.h"
#include "check/ClockTexts.h"
#include "check/ScheduleCheck.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixTextFiles.h"
#include "platform/posix/ProgramFolder.h"

namespace postclock::cli {

namespace {

constexpr const char* kUsage = "usage: postclock [--check [FILE] | --help | --version]";

void PrintHelp(std::ostream& out) {
  out << kUsage << "\n\n"
      << "Without options, opens the window.\n\n"
      << "  --check [FILE]  check a schedule (by default Data/Scheduled.db beside the program) and the\n"
      << "                  Url.ini beside it (or the program's own), without opening a window;\n"
      << "                  prints PATH:LINE: message for every line that will not go out as\n"
      << "                  written. Exit status: 0 no problem, 1 problems, 2 the file cannot be read.\n"
      << "  --help          show this help\n"
      << "  --version       show the program's version\n";
}

int UsageError(std::ostream& err, const std::string& what) {
  err << "postclock: " << what << "\n" << kUsage << "\n";
  return 2;
}

// The whole of a regular file; the reason as errno when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat st {};
  error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (error != 0) {
    ::close(fd);
    return false;
  }
  bytes.clear();
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error = n < 0 ? errno : 0;
      ::close(fd);
      return n == 0;
    }
  }
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The Url.ini whose parts the posts of `schedule` go out with: the one beside a schedule given
// by name when there is one (another installation's data folder), else the program's own.
std::string UrlIniFor(const std::optional<std::string>& schedule, Services& services) {
  if (schedule) {
    const std::string beside = FolderOf(*schedule) + "/Url.ini";
    if (services.files.StampOf(beside)) return beside;
  }
  return services.applicationFolder + std::string(kUrlIni);
}

int Check(const std::optional<std::string>& file, Services& services, std::ostream& out, std::ostream& err) {
  const std::string path = file ? *file : services.applicationFolder + std::string(kScheduleFile);
  std::string bytes;
  int error = 0;
  if (!ReadWholeFile(path, bytes, error)) {
    err << path << ": cannot be read: " << std::strerror(error) << "\n";
    return 2;
  }

  const check::ClockTexts clock(services.clock, services.clock.NowMs() / 1000);
  check::ScheduleCheck schedule(clock);
  check::CheckScheduleBytes(bytes, schedule);
  bool any = false;
  for (const auto& p : schedule.Problems()) {
    out << path << ':' << p.line << ": " << p.message << "\n";
    any = true;
  }

  // Read as start-up reads it.
  const std::string urlIni = UrlIniFor(file, services);
  auto& files = services.files;
  std::string first, second;
  files.CloseAll();
  if (!files.OpenInput(urlIni)) {
    out << urlIni << ": cannot be read: every post opens without the service's address\n";
    any = true;
  } else {
    const int read = files.ReadTwoFields(first, second);
    files.CloseAll();
    for (const auto& message : check::AddressPartsProblems(read, first, second)) {
      out << urlIni << ": " << message << "\n";
      any = true;
    }
  }
  return any ? 1 : 0;
}

}  // namespace

std::optional<int> RunCommandLine(const std::vector<std::string>& args, Services& services, std::ostream& out,
                                  std::ostream& err) {
  if (args.empty()) return std::nullopt;
  const std::string& option = args[0];
  if (option == "--help" || option == "-h") {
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
    std::optional<std::string> file;
    if (args.size() == 2) file = args[1];
    return Check(file, services, out, err);
  }
  if (option.starts_with("-")) return UsageError(err, "unknown option '" + option + "'");
  return UsageError(err, "unexpected argument '" + option + "'");
}

std::optional<int> RunCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  // The clock's time format comes from the user's locale, as in the window.
  std::setlocale(LC_ALL, "");
  posix::PosixClock clock;
  posix::PosixTextFiles files;
  Services services{clock, files, posix::ProgramFolder().value_or(".")};
  return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), services, std::cout, std::cerr);
}

}  // namespace postclock::cli

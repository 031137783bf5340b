#pragma once

#include <sys/types.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace postclock::posix {

// The ids /proc/PID/stat gives of a process; nothing when it has gone or cannot be read.
struct ProcStat {
  pid_t parent = 0, group = 0, session = 0;
};

inline std::optional<ProcStat> ReadProcStat(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // "pid (name) state ppid pgrp session ...": the name may hold blanks and parentheses.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(close + 1));
  std::string state;
  long parent = 0, group = 0, session = 0;
  if (!(rest >> state >> parent >> group >> session)) return std::nullopt;
  return ProcStat{static_cast<pid_t>(parent), static_cast<pid_t>(group), static_cast<pid_t>(session)};
}

}  // namespace postclock::posix

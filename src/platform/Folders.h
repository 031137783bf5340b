#pragma once

#include <string>

namespace postclock::platform {

// Where the program keeps its files, chosen once when it starts.
struct Folders {
  // Url.ini, Scheduled.db, the logs, the lock and the optional editor; no trailing separator
  // except at the root.
  std::string data;
  // The page the Help button opens.
  std::string helpPage;
  // Where a data folder the program makes at its first start takes its sample Url.ini from;
  // empty where the data folder comes with the program.
  std::string samples;
};

}  // namespace postclock::platform

#pragma once

#include <string>

#include "platform/Folders.h"

namespace postclock::posix {

// What the choice of the data folder depends on, as the system reports it.
struct FolderFacts {
  std::string programFolder;
  bool besideUsable = false;  // programFolder/Data is a folder this user may write to
  std::string xdgDataHome;    // empty when unset
  std::string home;           // empty when unknown
};

// The data folder rule: the `Data` folder beside the program when it is there and writable (a
// copy unpacked or installed for one user, the build folder), else the user's own under
// $XDG_DATA_HOME/postclock/Data (~/.local/share when the variable is unset or not absolute),
// since an installed program cannot write beside itself. The help page lies in the data folder
// beside the program, else with the installed program's shared files (PREFIX/share/postclock
// for PREFIX/bin/postclock).
platform::Folders ChooseFolders(const FolderFacts& facts);

// The folders of this run: the rule above over the running program and its environment. Also
// what the single-copy lock is keyed on.
platform::Folders ProgramFolders();

// Makes a data folder that is not there yet (and its parents) with the sample Url.ini from
// `folders.samples` (PREFIX/share/postclock) and an empty Scheduled.db. A folder that is there
// is the user's and is left alone. False with the reason when it cannot be made.
bool PrepareDataFolder(const platform::Folders& folders, std::string& why);

}  // namespace postclock::posix

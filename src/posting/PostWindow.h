#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/Shell.h"

namespace postclock::posting {

// Finds, in the focus history since the address was opened, the browser window that came
// forward for the post: the first that
//  - is a window, neither `ownWindow` nor of a process the shell counts as this program's own
//    (the program itself, the editor it started);
//  - belongs to the browser: its process is one the open started, or its class is one of
//    `browserNames` or of the programs the open was seen to start; when the browser cannot be
//    told (no names), only a window that names its process can be shown not to be ours;
//  - shows something new: it was not there at the open, or its title has changed since (a
//    new tab in a window that was there, in front or not).
// Nullopt when no such window took the focus.
std::optional<std::uint64_t> PostWindow(const std::vector<platform::FocusEntry>& history,
                                        const std::vector<std::string>& browserNames, platform::Shell& shell,
                                        std::uint64_t ownWindow);

}  // namespace postclock::posting

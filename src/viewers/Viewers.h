#pragma once

#include <string_view>

#include "platform/Desktop.h"

namespace postclock::viewers {

// The schedule and the error log in the editor of the data folder, or else in the desktop's
// default text editor. Before anything was logged there is no log: the user is told so instead.
void EditSchedule(platform::Desktop& desktop);
void EditErrorLog(platform::Desktop& desktop);
// The help page in the desktop's handler.
void OpenHelp(platform::Desktop& desktop);
// The service's home page in the desktop's handler: the page a build for one service names
// (`builtIn`), else the scheme and host of the first address part; with neither, a warning.
void OpenHomePage(platform::Desktop& desktop, std::string_view builtIn, std::string_view firstAddressPart);

}  // namespace postclock::viewers

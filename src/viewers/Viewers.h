#pragma once

#include "platform/Desktop.h"

namespace postclock::viewers {

// The schedule and the error log in the editor of the data folder, or else in the desktop's
// default text editor.
void EditSchedule(platform::Desktop& desktop);
void EditErrorLog(platform::Desktop& desktop);
// The help page in the desktop's handler.
void OpenHelp(platform::Desktop& desktop);

}  // namespace postclock::viewers

#pragma once

#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/Documents.h"
#include "platform/Keyboard.h"
#include "platform/NotifyArea.h"
#include "platform/Shell.h"
#include "platform/SleepGuard.h"
#include "platform/TextFiles.h"
#include "platform/Window.h"
#include "platform/Worker.h"

namespace postclock::platform {

// Everything the program reaches outside itself. Only main (or a test) knows which one it is.
struct Desktop {
  Window& window;
  Clock& clock;
  TextFiles& files;
  Shell& shell;
  Keyboard& keyboard;
  NotifyArea& notifyArea;
  Diagnostics& diagnostics;
  Worker& worker;
  SleepGuard& sleepGuard;
  Documents& documents;
};

}  // namespace postclock::platform

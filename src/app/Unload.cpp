#include "app/MainWindow.h"
#include "posting/ErrorLog.h"
#include "posting/History.h"
#include "scheduler/ScheduleAccess.h"
#include "tray/TrayIcon.h"

namespace postclock {

void MainWindow::OnClose() {
  desktop.files.CloseAll();
  // The page of this post is open but its keys never went out: without this line it would
  // vanish without a trace. Switching PageWaitTimer and TabCloseTimer off below makes a second unload log nothing.
  if (PageWaitTimer.Enabled())
    posting::LogUnsent(*this, posting::Outcome::NotSent, "the program ended", Posting.text, Posting.link);
  scheduler::EndScheduleSpell(*this);
  // Its keys went but the page was not seen to change yet.
  if (TabCloseTimer.Enabled())
    posting::LogUnsent(*this, posting::Outcome::NotConfirmed, {}, Posting.text, Posting.link);
  // A last try for the lines that wait; what the logs still refuse is said in full.
  posting::FinishErrorLog(*this);
  posting::FinishLog(*this, posting::HistoryLogOf(*this));
  if (LightTimer.Enabled()) desktop.sleepGuard.Release();
  for (Timer* t : AllTimers()) t->SetEnabled(false);
  // An icon left behind would stay in the panel until the tray host notices the window gone.
  if (desktop.notifyArea.Has(TrayData.hWnd, TrayData.uID)) TrayIconRemove(desktop.notifyArea, TrayData);
}

}  // namespace postclock

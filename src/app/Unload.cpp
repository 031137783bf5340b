#include "app/Form1.h"
#include "posting/ErrorLog.h"
#include "posting/History.h"
#include "scheduler/ScheduleAccess.h"
#include "tray/Module2.h"

namespace postclock {

void Form1::Form_Unload() {
  desktop.files.CloseAll();
  // The page of this post is open but its keys never went out: without this line it would
  // vanish without a trace. Switching Chiudi and Fine off below makes a second unload log nothing.
  if (Chiudi.Enabled())
    posting::LogUnsent(*this, posting::Outcome::NotSent, "the program ended", Posting.text, Posting.link);
  scheduler::EndScheduleSpell(*this);
  // Its keys went but the page was not seen to change yet.
  if (Fine.Enabled()) posting::LogUnsent(*this, posting::Outcome::NotConfirmed, {}, Posting.text, Posting.link);
  // A last try for the lines that wait; what the logs still refuse is said in full.
  posting::FinishErrorLog(*this);
  posting::FinishLog(*this, posting::HistoryLogOf(*this));
  if (Kitt.Enabled()) desktop.sleepGuard.Release();
  for (Timer* t : AllTimers()) t->SetEnabled(false);
  // An icon left behind would stay in the panel until the tray host notices the window gone.
  if (desktop.notifyArea.Has(TrayData.hWnd, TrayData.uID)) TrayIconRemove(desktop.notifyArea, TrayData);
}

}  // namespace postclock

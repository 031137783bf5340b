/*
 * Turns the gathered notes into the texts of the status bar's tooltip and the tray icon's tip.
 * RefreshStatusTip copies the parts' current notes into Notes and builds both texts from that one
 * copy. The Wayland, half-day clock and Url.ini notes are not gathered here, so they keep what was
 * set before.
 */
#include "app/StatusNotes.h"

#include "BuildConstants.h"
#include "app/MainWindow.h"
#include "check/ClockTexts.h"

namespace postclock {

namespace {

// The line break goes before a sentence, never after it, so a tip without notes stays empty, which
// TrayTipText tests for.
void AddSentence(std::string& tip, const std::string& sentence) {
  if (!tip.empty()) tip += '\n';
  tip += sentence;
}

std::string Lines(std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

}  // namespace

std::string_view WaylandNote() {
  return "in a Wayland session only browsers running under Xwayland can take the keys; the README's "
         "section \"Wayland sessions\" explains how to run them so";
}

std::string WithSessionNote(const StatusNotes& notes, std::string reason) {
  if (notes.waylandSession) (reason += ": ") += WaylandNote();
  return reason;
}

std::string StatusTipText(const StatusNotes& notes) {
  std::string tip;
  if (notes.waylandSession) {
    std::string note(WaylandNote());
    // The note begins in lower case because WithSessionNote puts it after a colon; here it opens a
    // sentence. The letter is overwritten, not converted, so it must follow the note's first word.
    note.front() = 'I';
    AddSentence(tip, note);
  }
  if (!notes.keysNote.empty()) AddSentence(tip, "No key can be typed: " + notes.keysNote);
  if (notes.halfDayClock) {
    std::string note(check::kHalfDayClockNote);
    note.front() = 'T';
    AddSentence(tip, note);
  }
  if (notes.neverLines > 0) AddSentence(tip, Lines(notes.neverLines) + " can never go out: run postclock --check");
  if (!notes.scheduleNotRead.empty())
    AddSentence(tip, "Scheduled.db cannot be read since " + notes.scheduleNotReadSinceText + ": " +
                         notes.scheduleNotRead + "; posts due meanwhile are neither sent nor logged");
  if (!notes.urlIniProblem.empty()) AddSentence(tip, "Url.ini: " + notes.urlIniProblem + ": no post can be opened");
  if (notes.waitingLogLines > 0)
    AddSentence(tip, Lines(notes.waitingLogLines) + " of Errors.db could not be written yet and wait");
  if (notes.waitingHistoryLines > 0)
    AddSentence(tip, Lines(notes.waitingHistoryLines) + " of History.db could not be written yet and wait");
  if (!notes.lastOutcome.empty()) AddSentence(tip, "Last post: " + notes.lastOutcome);
  if (!notes.nextPost.empty()) AddSentence(tip, "Next: " + notes.nextPost);
  return tip;
}

std::string TrayTipText(const StatusNotes& notes, std::string_view usualLine) {
  const std::string tip = StatusTipText(notes);
  // The usual line stands only for running without notes. Paused, the heading appears even when
  // the tip is empty; running with a next post gives "Postclock: running", then "Next: ..." on its
  // own line.
  if (notes.running && tip.empty()) return std::string(usualLine);
  std::string text = notes.running ? "Postclock: running" : "Postclock: paused, no post goes out";
  if (!tip.empty()) (text += '\n') += tip;
  return text;
}

void MainWindow::RefreshStatusTip() {
  const auto& logs = Logs.notes();
  const auto& schedule = Scan.notes();
  Notes.neverLines = schedule.neverLines;
  Notes.scheduleNotRead = schedule.scheduleNotRead;
  Notes.scheduleNotReadSince = schedule.scheduleNotReadSince;
  Notes.scheduleNotReadSinceText = schedule.scheduleNotReadSinceText;
  Notes.waitingLogLines = logs.waitingErrorLines;
  Notes.waitingHistoryLines = logs.waitingHistoryLines;
  Notes.lastOutcome = logs.lastOutcome;
  Notes.nextPost = schedule.nextPost;
  // Read at the moment of the call, so a caller that starts or pauses the scheduler must do so
  // first, as OnStart and OnPause do.
  Notes.running = Scan.Running();
  Notes.keysNote = desktop.keyboard.WhyNoKeys();
  StatusBarLabel.SetToolTip(StatusTipText(Notes));
  // The icon stands for the window while it is hidden: its tip says what the bar would.
  Tray.SetTip(TrayTipText(Notes, build::kTipLine));
}

}  // namespace postclock

#include "app/StatusNotes.h"

#include "app/Form1.h"

namespace postclock {

namespace {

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
    note.front() = 'I';
    AddSentence(tip, note);
  }
  if (notes.neverLines > 0)
    AddSentence(tip, Lines(notes.neverLines) + " can never go out: run postclock --check");
  if (notes.addressPartsMissing)
    AddSentence(tip, "Url.ini is missing or lacks its two address parts: no post can be opened");
  if (notes.waitingLogLines > 0)
    AddSentence(tip, Lines(notes.waitingLogLines) + " of Errors.db could not be written yet and wait");
  if (notes.waitingHistoryLines > 0)
    AddSentence(tip, Lines(notes.waitingHistoryLines) + " of History.db could not be written yet and wait");
  if (!notes.lastOutcome.empty()) AddSentence(tip, "Last post: " + notes.lastOutcome);
  return tip;
}

void Form1::RefreshStatusTip() { Label1.SetToolTip(StatusTipText(Notes)); }

}  // namespace postclock

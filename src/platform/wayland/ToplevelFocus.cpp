/*
 * Keeps the state of each toplevel and records how the focus moves between Mark and Take. The
 * setters stage changes in pending_; Done moves them into shown_, updates active_ and calls Note,
 * which adds to the history while a mark is set. Closed ends the same way for a toplevel that goes
 * away. Lost is final: nothing here clears lost_, so Focused, WindowTitle and History give nullopt
 * from then on.
 */
#include "platform/wayland/ToplevelFocus.h"

#include <utility>

namespace postclock::wayland {

namespace {

// A history longer than this is cut: the post's window comes among the first.
constexpr std::size_t kMaxEntries = 256;

}  // namespace

void ToplevelFocus::Added(std::uint64_t id) { pending_[id]; }

void ToplevelFocus::Title(std::uint64_t id, std::string title) { pending_[id].title = std::move(title); }

void ToplevelFocus::AppId(std::uint64_t id, std::string appId) { ClassNames(id, appId, appId); }

void ToplevelFocus::ClassNames(std::uint64_t id, std::string instance, std::string windowClass) {
  Pending& p = pending_[id];
  p.instance = std::move(instance);
  p.windowClass = std::move(windowClass);
}

void ToplevelFocus::Process(std::uint64_t id, std::int64_t pid) { pending_[id].pid = pid; }

void ToplevelFocus::Activated(std::uint64_t id, bool activated) { pending_[id].activated = activated; }

void ToplevelFocus::Done(std::uint64_t id) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return;
  Pending change = std::move(found->second);
  pending_.erase(found);
  Toplevel& t = shown_[id];
  if (change.title && *change.title != t.title) {
    t.title = std::move(*change.title);
    // Stays set until the next Mark or Take even if the title returns: "A" to "B" and back to "A"
    // gives the focused toplevel both titleAtMark and retitled.
    if (titlesAtMark_.count(id)) retitled_.insert(id);
  }
  if (change.instance) t.instance = std::move(*change.instance);
  if (change.windowClass) t.windowClass = std::move(*change.windowClass);
  if (change.pid) t.pid = *change.pid;
  if (change.activated) {
    t.activated = *change.activated;
    if (t.activated) {
      // The newest activation wins without waiting for the old toplevel's deactivation: with 1
      // active, Done(2) sets active_ to 2, and a later deactivation of 1 leaves it there.
      active_ = id;
    } else if (active_ == id) {
      active_ = 0;
      // If several are still activated, the highest id is taken, as the map runs in ascending
      // order.
      for (const auto& [other, state] : shown_)
        if (state.activated) active_ = other;
    }
  }
  Note();
}

void ToplevelFocus::Closed(std::uint64_t id) {
  pending_.erase(id);
  // A toplevel closed before its first Done was not shown yet, so the focus and the history stay
  // as they were.
  if (shown_.erase(id) == 0) return;
  if (active_ == id) {
    active_ = 0;
    for (const auto& [other, state] : shown_)
      if (state.activated) active_ = other;
  }
  Note();
}

void ToplevelFocus::Lost() {
  lost_ = true;
  shown_.clear();
  pending_.clear();
  active_ = 0;
}

platform::FocusInfo ToplevelFocus::Describe(std::uint64_t id) const {
  platform::FocusInfo info;
  const auto found = shown_.find(id);
  if (found == shown_.end()) return info;
  info.window = id;
  info.title = found->second.title;
  info.pid = found->second.pid;
  info.instance = found->second.instance;
  info.windowClass = found->second.windowClass;
  return info;
}

std::optional<platform::FocusInfo> ToplevelFocus::Focused() const {
  if (lost_) return std::nullopt;
  return Describe(active_);
}

std::optional<std::string> ToplevelFocus::WindowTitle(std::uint64_t id) const {
  const auto found = shown_.find(id);
  if (lost_ || found == shown_.end()) return std::nullopt;
  return found->second.title;
}

bool ToplevelFocus::SomeWindowActive() const { return !lost_ && active_ != 0; }

void ToplevelFocus::Note() {
  if (!marked_ || history_.size() >= kMaxEntries) return;
  platform::FocusEntry entry;
  entry.focus = Describe(active_);
  const auto atMark = titlesAtMark_.find(active_);
  entry.existedAtMark = active_ != 0 && atMark != titlesAtMark_.end();
  entry.titleAtMark = entry.existedAtMark && atMark->second == entry.focus.title;
  entry.retitled = retitled_.count(active_) > 0;
  // Done also calls Note for background toplevels, whose changes leave the entry equal to the last
  // one and add nothing.
  if (!history_.empty() && history_.back() == entry) return;
  history_.push_back(std::move(entry));
}

void ToplevelFocus::Mark() {
  history_.clear();
  titlesAtMark_.clear();
  retitled_.clear();
  marked_ = !lost_;
  if (!marked_) return;
  // The titles must be in place before Note, which reads them to fill the first entry, the focus
  // at the mark.
  for (const auto& [id, state] : shown_) titlesAtMark_[id] = state.title;
  Note();
}

std::optional<std::vector<platform::FocusEntry>> ToplevelFocus::History() const {
  if (!marked_ || lost_) return std::nullopt;
  return history_;
}

std::optional<std::vector<platform::FocusEntry>> ToplevelFocus::Take() {
  // Copied out before the clearing below; a second Take without a new Mark gives nullopt.
  auto taken = History();
  marked_ = false;
  history_.clear();
  titlesAtMark_.clear();
  retitled_.clear();
  return taken;
}

}  // namespace postclock::wayland

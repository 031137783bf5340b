#include "platform/x11/FocusWatch.h"

#include <cstdlib>

#include "platform/x11/WindowFacts.h"

extern "C" {
#include <X11/Xatom.h>
}

namespace postclock::x11 {

namespace {

// A history longer than this is cut: the post's window comes among the first.
constexpr std::size_t kMaxEntries = 256;
// Events read by one Poll at most, so that a flood cannot hold up the program.
constexpr int kMaxEventsPerPoll = 512;

// The windows the window manager manages, else (none running) the children of the root.
std::vector<Window> TopLevelWindows(Display* display) {
  std::vector<Window> windows;
  const Window root = DefaultRootWindow(display);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 65536, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      data) {
    if (type == XA_WINDOW && format == 32) {
      const auto* ids = reinterpret_cast<const unsigned long*>(data);
      windows.assign(ids, ids + count);
    }
    XFree(data);
    if (!windows.empty()) return windows;
  }
  Window rootReturn = None, parent = None;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &n) && children) {
    windows.assign(children, children + n);
    XFree(children);
  }
  return windows;
}

}  // namespace

FocusWatch::~FocusWatch() {
  if (display_) XCloseDisplay(display_);
}

Display* FocusWatch::Connection() {
  if (!opened_) {
    opened_ = true;
    if (std::getenv("DISPLAY")) display_ = XOpenDisplay(nullptr);
    if (display_) {
      activeAtom_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
      netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
      XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
      XFlush(display_);
    }
  }
  return display_;
}

int FocusWatch::Descriptor() {
  Display* display = Connection();
  return display ? ConnectionNumber(display) : -1;
}

void FocusWatch::Poll() {
  Display* display = Connection();
  if (!display) return;
  int n = 0;
  do {
    ErrorTrap trap(display);
    // XPending reads what has come and never waits; looking at a window may bring more.
    for (; n < kMaxEventsPerPoll && XPending(display) > 0; ++n) {
      XEvent event;
      XNextEvent(display, &event);
      if (marked_ && event.type == PropertyNotify) PropertyChanged(event.xproperty.window, event.xproperty.atom);
    }
    // The trap's last round trip may have queued more, and the descriptor will not tell.
  } while (n < kMaxEventsPerPoll && XEventsQueued(display, QueuedAlready) > 0);
}

void FocusWatch::PropertyChanged(unsigned long window, unsigned long atom) {
  if (window == DefaultRootWindow(display_)) {
    if (atom == activeAtom_) Note(FocusedTopLevel(display_));
  } else if (atom == netWmName_ || atom == XA_WM_NAME) {
    if (titlesAtMark_.count(window)) retitled_.insert(window);
    if (history_.empty() || history_.back().focus.window != window) return;
    // The title is read as the event is handled, maybe well after it came: each change is
    // announced once on each of its properties, so a second announcement on one property
    // since the entry was read means a title it showed was never read.
    Note(window);
    if (++announced_[atom] > 1) history_.back().titleMissed = true;
  }
}

void FocusWatch::Note(unsigned long window) {
  if (history_.size() >= kMaxEntries) return;
  platform::FocusEntry entry;
  if (window != None) entry.focus = Describe(display_, window);
  const auto atMark = titlesAtMark_.find(window);
  entry.existedAtMark = window != None && atMark != titlesAtMark_.end();
  if (entry.existedAtMark && atMark->second != entry.focus.title) retitled_.insert(window);
  entry.titleAtMark = entry.existedAtMark && atMark->second == entry.focus.title;
  entry.retitled = retitled_.count(window) > 0;
  if (!history_.empty()) {
    entry.titleMissed = history_.back().titleMissed;
    if (history_.back() == entry) return;
    entry.titleMissed = false;
  }
  announced_.clear();
  history_.push_back(std::move(entry));
}

void FocusWatch::Unwatch() {
  for (unsigned long w : watched_) XSelectInput(display_, w, NoEventMask);
  watched_.clear();
}

void FocusWatch::Mark() {
  marked_ = false;
  history_.clear();
  titlesAtMark_.clear();
  retitled_.clear();
  announced_.clear();
  Display* display = Connection();
  if (!display) return;
  Poll();  // what came before the mark is of no interest
  ErrorTrap trap(display);
  Unwatch();
  for (Window w : TopLevelWindows(display)) {
    XSelectInput(display, w, PropertyChangeMask);
    watched_.push_back(w);
    titlesAtMark_[w] = Describe(display, w).title;
  }
  const Window focused = FocusedTopLevel(display);
  if (focused != None && !titlesAtMark_.count(focused)) {
    XSelectInput(display, focused, PropertyChangeMask);
    watched_.push_back(focused);
    titlesAtMark_[focused] = Describe(display, focused).title;
  }
  marked_ = true;
  Note(focused);
  // A window that went away meanwhile leaves an error and no title; the rest holds.
  trap.Failed();
}

std::optional<std::vector<platform::FocusEntry>> FocusWatch::History() {
  Display* display = Connection();
  if (!display || !marked_) return std::nullopt;
  Poll();
  {
    ErrorTrap trap(display);
    Note(FocusedTopLevel(display));
  }
  return history_;
}

std::optional<std::vector<platform::FocusEntry>> FocusWatch::Take() {
  Display* display = Connection();
  if (!display || !marked_) return std::nullopt;
  Poll();
  {
    ErrorTrap trap(display);
    Note(FocusedTopLevel(display));
    Unwatch();
  }
  marked_ = false;
  titlesAtMark_.clear();
  retitled_.clear();
  std::vector<platform::FocusEntry> taken = std::move(history_);
  history_.clear();
  return taken;
}

}  // namespace postclock::x11

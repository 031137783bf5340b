/*
 * Plays every part of the desktop in memory except the text files, which the caller supplies, on a
 * clock that moves only when told to. Boot ties the form's timers to their paces and must come
 * before RunUntil, which moves the clock from one due tick to the next and lets the form act at
 * each. What the form asks for goes into lists, mostly stamped with the simulated time, for a test
 * to read. The focus is a plain value that a test sets; NoteFocus turns it into window and history
 * records before each tick and each question about it.
 */
#include "desktop/sim/SimDesktop.h"

#ifdef _WIN32
#include <filesystem>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>

namespace postclock::sim {

namespace {

// The portable layout, joined as the real desktops join it.
platform::Folders FoldersIn(const std::string& applicationFolder) {
#ifdef _WIN32
  const std::string data = applicationFolder + "\\Data";
  return {data, data + "\\help.htm", {}};
#else
  const std::string data = applicationFolder + "/Data";
  return {data, data + "/help.htm", {}};
#endif
}

// UTC has no leap seconds in epoch time, so the time of day is plain arithmetic.
std::optional<std::string> UtcTimeText(std::int64_t epochSecond) {
  // The second remainder keeps times before 1970 in range: -1 gives -1, then 86399, which is
  // 23:59:59.
  const std::int64_t s = ((epochSecond % 86400) + 86400) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                static_cast<int>(s % 60));
  return std::string(buf);
}

}  // namespace

namespace {

// Days since the epoch to a civil date (Howard Hinnant's algorithm), as "YYYY-MM-DD".
platform::LocalDate CivilDate(std::int64_t epochSecond) {
  // Rounds down rather than towards zero, so second -1 falls on day -1 and not on day 0.
  const std::int64_t days = (epochSecond >= 0 ? epochSecond : epochSecond - 86399) / 86400;
  // Counts from 1 March of year 0, so a leap day ends its year. Day 0 gives z 719468, era 4, doe
  // 135080, yoe 369, doy 306, mp 10: day 1, month 1, year 369 + 1600 + 1 = 1970.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                static_cast<long long>(d));
  platform::LocalDate date;
  std::copy(buf, buf + date.iso.size(), date.iso.begin());
  return date;
}

}  // namespace

std::optional<platform::LocalDate> SimDesktop::LocalDateOf(std::int64_t epochSecond) const {
  // The offset is asked for at this very second, so it may differ through the year; with no offset
  // set, local time is UTC.
  return CivilDate(epochSecond + (utcOffset ? utcOffset(epochSecond) : 0));
}

std::optional<std::string> SimDesktop::LocalStamp(std::int64_t epochSecond) const {
  const std::int64_t local = epochSecond + (utcOffset ? utcOffset(epochSecond) : 0);
  // Date and time come from the same shifted second, so they agree across midnight.
  return std::string(CivilDate(local).Text()) + " " + *UtcTimeText(local);
}

SimDesktop::SimDesktop(platform::TextFiles& files, std::string applicationFolder, std::int64_t startEpochMs)
    : timeText(UtcTimeText),
      desktop_{*this, *this, files, *this, *this, *this, *this, *this, *this, *this},
      folders_(FoldersIn(applicationFolder)),
      nowUs_(startEpochMs * 1000) {}

// The observers go in before OnLoad, so that a timer the form switches there is followed at once.
// The window counts as seen only after loading, and the first resize comes last.
void SimDesktop::Boot(MainWindow& form) {
  form_ = &form;
  for (Timer* t : form.AllTimers()) {
    timers_.push_back(t);
    t->SetObserver([this, t] { Schedule(*t); });
    Schedule(*t);
  }
  form.OnLoad();
  visible_ = true;
  NoteSeen();
  RaiseResize();
}

void SimDesktop::Schedule(Timer& timer) {
  auto pace = paces_.find(&timer);
  if (pace == paces_.end()) {
    // The leader is looked up only when a timer gets its pace, so it must have been scheduled
    // earlier; otherwise the timer keeps a beat of its own.
    const auto leader = paces_.find(timer.KeepsBeatOf());
    pace = paces_.try_emplace(&timer, timer, leader == paces_.end() ? nullptr : &leader->second).first;
  }
  const auto change = pace->second.Follow(nowUs_);
  timer.CatchUp(change.missed);
}

void SimDesktop::NoteSeen() {
  const bool seen = visible_ && !covered_ && state_ != platform::WindowState::Minimized;
  if (seen == seen_) return;
  // Stored before the form is told, so a call back into here compares with the new value and does
  // not report it twice.
  seen_ = seen;
  if (form_) form_->OnSeen(seen);
}

void SimDesktop::Hide() {
  visible_ = false;
  NoteSeen();
}

void SimDesktop::Show() {
  visible_ = true;
  NoteSeen();
}

void SimDesktop::SetCovered(bool covered) {
  covered_ = covered;
  NoteSeen();
}

// Lets one timer go ahead of others due at the same instant. Its beat advances before the tick, so
// RunUntil does not deliver that tick again.
void SimDesktop::TickFirst(Timer& timer) {
  if (!timer.Running()) return;
  platform::TickBeat& beat = paces_.at(&timer).beat();
  if (beat.DueUs() > nowUs_) return;
  beat.Advance(nowUs_);
  NoteFocus();
  timer.Tick();
}

void SimDesktop::RunUntil(std::int64_t epochMs) {
  // The caller gives wall-clock time, while beats run on nowUs_, which leaves the offset out:
  // 65000 ms with an offset of 5000 ends at 60000000 us.
  const std::int64_t endUs = (epochMs - clockOffsetMs_) * 1000;
  for (;;) {
    // The earliest due tick; on a tie the timer listed first.
    Timer* next = nullptr;
    std::int64_t nextDue = 0;
    for (Timer* t : timers_) {
      if (!t->Running()) continue;
      const std::int64_t due = paces_.at(t).beat().DueUs();
      if (!next || due < nextDue) next = t, nextDue = due;
    }
    if (!next || nextDue > endUs) break;
    // A tick already overdue is delivered now; the clock never runs backwards.
    nowUs_ = std::max(nowUs_, nextDue);
    // Ticks missed while busy collapse into this one; the next falls due on the timer's beat.
    paces_.at(next).beat().Advance(nowUs_);
    NoteFocus();
    next->Tick();
  }
  nowUs_ = std::max(nowUs_, endUs);
  NoteFocus();
}

void SimDesktop::RaiseResize() {
  ++resizeEvents;
  // OnResize may set a size and so come back in here; the depth shows how far such calls nest.
  ++resizeDepth_;
  maxResizeDepth = std::max(maxResizeDepth, resizeDepth_);
  if (form_) form_->OnResize();
  --resizeDepth_;
}

bool SimDesktop::SetOuterWidth(Twips width) {
  if (state_ != platform::WindowState::Normal) return false;
  // An unchanged size raises no event, which ends the nesting once the form's handler settles on a
  // width.
  if (width_ == width) return true;
  width_ = width;
  RaiseResize();
  return true;
}

bool SimDesktop::SetOuterHeight(Twips height) {
  if (state_ != platform::WindowState::Normal) return false;
  if (height_ == height) return true;
  height_ = height;
  RaiseResize();
  return true;
}

void SimDesktop::SetState(platform::WindowState state) {
  if (state_ == state) return;
  using platform::WindowState;
  if (state == WindowState::Maximized && state_ == WindowState::Normal) {
    normalWidth_ = width_, normalHeight_ = height_;
    width_ = screenWidth, height_ = screenHeight;
  } else if (state == WindowState::Normal && state_ == WindowState::Maximized) {
    width_ = normalWidth_, height_ = normalHeight_;
  }
  // Set before the two calls below: NoteSeen reads it, and a size set from OnResize is refused
  // unless it is Normal.
  state_ = state;
  NoteSeen();
  RaiseResize();
}

// Unlike the setters above, sets both sizes before a single event, and raises it even when neither
// changed.
bool SimDesktop::UserResize(Twips width, Twips height) {
  if (state_ != platform::WindowState::Normal) return false;
  width_ = width;
  height_ = height;
  RaiseResize();
  return true;
}

std::uint64_t SimDesktop::Open(std::uint64_t owner, const std::string& target) {
  if (openError) return 0;
  opened.push_back({NowMs(), owner, target});
  // The request number is the new length of the list, so the first is 1 and 0 is left to mean a
  // refusal.
  return opened.size();
}

void SimDesktop::ActivateTrayIcon(platform::TrayActivation activation) {
  if (form_ && Has(kWindowHandle, platform::kTrayIconId)) form_->OnTrayActivated(activation);
}

void SimDesktop::FailOpen(std::uint64_t request, std::string reason) {
  openFailures_.push_back({request, std::move(reason)});
  if (form_) form_->OpenerEnded();
}

bool SimDesktop::Start(const std::string& program, const std::string& argument) {
#ifdef _WIN32
  // Windows starts any file that is there; whether it is a program shows only then.
  std::error_code ec;
  // Going through u8string makes the path read as UTF-8 rather than in the system's code page;
  // with `ec`, a failed look gives false instead of throwing.
  if (!std::filesystem::is_regular_file(std::filesystem::path(std::u8string(program.begin(), program.end())), ec))
    return false;
#else
  if (access(program.c_str(), X_OK) != 0) return false;
#endif
  started.push_back({NowMs(), program, argument, nextPid_++});
  return true;
}

bool SimDesktop::OpenInTextEditor(const std::string& path) {
  if (!hasTextEditor) return false;
  edited.push_back({NowMs(), 0, path});
  // Numbered from the same counter as Start, so no two processes share a pid.
  editedPids.push_back(nextPid_++);
  return true;
}

bool SimDesktop::IsOwnProcess(std::int64_t pid) {
  if (pid == kOwnPid || ownProcessChildren.count(pid)) return true;
  return std::any_of(started.begin(), started.end(), [&](const Started& s) { return s.pid == pid; }) ||
         std::find(editedPids.begin(), editedPids.end(), pid) != editedPids.end();
}

bool SimDesktop::Send(const std::vector<platform::KeyAction>& actions) {
  if (refuseKeys) return false;
  sent.push_back({NowMs(), actions});
  // Called after the record is in, so the hook finds it in `sent`.
  if (onSent) onSent(sent.back());
  return true;
}

std::optional<platform::FocusInfo> SimDesktop::Focused() {
  NoteFocus();
  return focus;
}

// A focus the test has set since the last look: its window is on the screen from now on, and
// a history going on takes it when it differs from its last entry.
void SimDesktop::NoteFocus() {
  if (!focus) return;
  // Kept after the focus moves on, so that WindowTitle can still answer for this window.
  if (focus->window != 0) windows[focus->window] = *focus;
  if (!history_ || (!history_->empty() && history_->back().focus == *focus)) return;
  const auto atMark = titlesAtMark_.find(focus->window);
  const bool existed = focus->window != 0 && atMark != titlesAtMark_.end();
  // Stays set until the next mark: a window marked as "A", then seen as "B" and again as "A", has
  // its last entry both retitled and bearing its title of the mark.
  if (existed && atMark->second != focus->title) retitled_.insert(focus->window);
  history_->push_back(
      {*focus, existed, retitled_.count(focus->window) > 0, existed && atMark->second == focus->title, announced_ > 1});
  announced_ = 0;
}

void SimDesktop::Retitle(std::string title) {
  if (!focus) return;
  // Counts titles that no look may catch: two calls before the next entry set that entry's last
  // flag, one does not.
  ++announced_;
  focus->title = std::move(title);
}

void SimDesktop::MarkFocus() {
  // Comes first so that the current focus is in `windows` when the titles are copied below; the
  // call at the end then makes it the history's first entry. Without a focus no history starts.
  NoteFocus();
  history_.reset();
  titlesAtMark_.clear();
  retitled_.clear();
  announced_ = 0;
  if (!focus) return;
  for (const auto& [id, w] : windows) titlesAtMark_[id] = w.title;
  history_.emplace();
  NoteFocus();
}

std::optional<std::vector<platform::FocusEntry>> SimDesktop::TakeFocusHistory() {
  NoteFocus();
  auto taken = std::move(history_);
  // A moved-from optional still holds a value, so only the reset ends the history.
  history_.reset();
  return taken;
}

std::optional<std::vector<platform::FocusEntry>> SimDesktop::FocusHistory() {
  NoteFocus();
  return history_;
}

std::optional<std::string> SimDesktop::WindowTitle(std::uint64_t window) {
  NoteFocus();
  if (focus && focus->window == window && window != 0) return focus->title;
  const auto w = windows.find(window);
  if (w == windows.end()) return std::nullopt;
  return w->second.title;
}

bool SimDesktop::Notify(std::uint64_t hWnd, std::uint32_t uID, const std::string& title, const std::string& text) {
  if (!Has(hWnd, uID)) return false;
  notices.push_back({NowMs(), title, text});
  return true;
}

void SimDesktop::Run(std::function<void(platform::TextFiles& files)> work, std::function<void()> done) {
  if (worker) {
    worker->Run(std::move(work), std::move(done));
    return;
  }
  platform::InlineWorker(desktop_.files).Run(std::move(work), std::move(done));
}

namespace {

std::u32string TipText(const platform::NotifyIconData& data) { return data.szTip; }

}  // namespace

bool SimDesktop::Add(const platform::NotifyIconData& data) {
  addCalls.push_back(data);
  // The call is recorded even when refused. A second icon with the same window and id is refused,
  // and its tip is left alone.
  if (!hasNotifyArea || !icons.insert({data.hWnd, data.uID}).second) return false;
  tips[{data.hWnd, data.uID}] = TipText(data);
  return true;
}

bool SimDesktop::ModifyTip(const platform::NotifyIconData& data) {
  if (!Has(data.hWnd, data.uID)) return false;
  ++modifyTipCalls;
  tips[{data.hWnd, data.uID}] = TipText(data);
  return true;
}

bool SimDesktop::Delete(const platform::NotifyIconData& data) {
  deleteCalls.push_back(data);
  return icons.erase({data.hWnd, data.uID}) > 0;
}

void SimDesktop::Hold() {
  // A flag, not a count: one Release ends any number of Holds.
  sleepHeld = true;
  sleepCalls.push_back({NowMs(), true});
}

void SimDesktop::Release() {
  sleepHeld = false;
  sleepCalls.push_back({NowMs(), false});
}

std::optional<platform::DocumentFacts> SimDesktop::Latest() const {
  if (followed.empty()) return std::nullopt;
  const auto it = documents.find(followed.back());
  if (it == documents.end()) return std::nullopt;
  platform::DocumentFacts facts = it->second;
  // Dates the facts back by the lag: at 10000 ms with a lag of 300 they count as asked for at
  // 9700.
  facts.askedAtMs = NowMs() - documentLagMs;
  return facts;
}

}  // namespace postclock::sim

// The status bar's tooltip: lines that can never go out, counted when the scheduler starts and
// again when the schedule is saved while it runs, and a Url.ini without its two parts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

// The files the program uses, counting how often the schedule is opened.
class CountingFiles : public platform::TextFiles {
 public:
  explicit CountingFiles(platform::TextFiles& real) : real_(real) {}
  int opens = 0;
  bool OpenInput(const std::string& path) override {
    if (path.ends_with("Scheduled.db")) ++opens;  // either separator
    return real_.OpenInput(path);
  }
  bool OpenAppend(const std::string& path) override { return real_.OpenAppend(path); }
  std::optional<bool> AtEnd() override { return real_.AtEnd(); }
  bool ReadLine(std::string& line) override { return real_.ReadLine(line); }
  int ReadTwoFields(std::string& a, std::string& b) override { return real_.ReadTwoFields(a, b); }
  bool PrintLine(std::string_view line) override { return real_.PrintLine(line); }
  void CloseAll() override { real_.CloseAll(); }
  std::optional<Stamp> StampOf(const std::string& path) const override { return real_.StampOf(path); }

 private:
  platform::TextFiles& real_;
};

class StatusTipTest : public SchedulerFixture {
 protected:
  // The tooltip without its sentence about the next post, which test_next_post.cpp follows.
  std::string Tip() const {
    const std::string& tip = form->StatusBarLabel.ToolTip();
    const auto next = tip.find("Next: ");
    if (next == std::string::npos) return tip;
    return tip.substr(0, next > 0 && tip[next - 1] == '\n' ? next - 1 : next);
  }
  // Saved as an editor does: a new file put in the old one's place.
  void Save(const std::string& schedule) {
    WriteData("Scheduled.db.new", schedule);
    std::filesystem::rename(DataPath("Scheduled.db.new"), DataPath("Scheduled.db"));
  }
};

const std::string kNever = "can never go out: run postclock --check";

TEST_F(StatusTipTest, CountedAtStartAndAfterEachSave) {
  BootWith(Lines({"13:00:00 --- Good --- http://l", "9:00:00 --- Wrong form --- http://l"}));
  EXPECT_EQ(Tip(), "") << "nothing is checked before the scheduler starts";
  form->StartButton.Click();
  EXPECT_EQ(Tip(), "1 line " + kNever);

  Save(Lines({"1:00:00 --- a --- l", "13:00:00 --- " + std::string(141, 'x') + " --- l", "13:00:00 --- b --- l"}));
  RunUntil(1500);
  EXPECT_EQ(Tip(), "2 lines " + kNever);

  // Appended to in place, as `echo >>` does.
  std::ofstream(DataPath("Scheduled.db"), std::ios::app | std::ios::binary) << "2:00:00 --- c --- l\n";
  RunUntil(2500);
  EXPECT_EQ(Tip(), "3 lines " + kNever);

  std::filesystem::remove(DataPath("Scheduled.db"));
  RunUntil(3500);
  EXPECT_EQ(Tip(), "") << "a missing schedule has no lines";

  Save(Lines({"9:00:00 --- Wrong form --- http://l"}));
  RunUntil(4500);
  EXPECT_EQ(Tip(), "1 line " + kNever);
}

TEST_F(StatusTipTest, PausedSchedulerDoesNotWatch) {
  BootAndStart(Lines({"13:00:00 --- Good --- http://l"}));
  form->PauseButton.Click();
  Save(Lines({"9:00:00 --- Wrong form --- http://l"}));
  RunUntil(3000);
  EXPECT_EQ(Tip(), "");
  form->StartButton.Click();
  EXPECT_EQ(Tip(), "1 line " + kNever);
}

// Reading the whole file again every second would double the scanner's work.
TEST_F(StatusTipTest, UnchangedScheduleIsNotCheckedAgain) {
  CountingFiles counting(files);
  sim = std::make_unique<sim::SimDesktop>(counting, folder.string(), kStartMs);
  BootAndStart(Lines({"13:00:00 --- Good --- http://l", "9:00:00 --- Wrong form --- http://l"}));
  EXPECT_EQ(counting.opens, 1) << "the check at start";
  RunUntil(10500);
  EXPECT_EQ(counting.opens, 1 + 10) << "the scanner's pass at each tick, nothing more";
  EXPECT_EQ(Tip(), "1 line " + kNever);
  Save(Lines({"13:00:00 --- Good --- http://l"}));
  RunUntil(11500);
  EXPECT_EQ(counting.opens, 1 + 11 + 1);
  EXPECT_EQ(Tip(), "");
}

// The desktop's worker as a real one behaves: the work and its result come later, when the
// test lets them, with text files of the worker's own.
class DeferredWorker : public platform::Worker {
 public:
  void Run(std::function<void(platform::TextFiles& files)> work, std::function<void()> done) override {
    ASSERT_FALSE(work_) << "a second check while one is away";
    work_ = std::move(work);
    done_ = std::move(done);
  }
  bool Pending() const { return static_cast<bool>(work_); }
  void Finish() {
    auto work = std::move(work_);
    auto done = std::move(done_);
    work_ = nullptr, done_ = nullptr;
    work(files_);
    done();
  }
  CountingFiles files_{own_};

 private:
  HostTextFiles own_;
  std::function<void(platform::TextFiles&)> work_;
  std::function<void()> done_;
};

// The whole file is read off the tick: the tick after a save only hands the check to the
// worker, and the count shows once it comes back; a save meanwhile is checked after it.
TEST_F(StatusTipTest, CheckedAwayFromTheTick) {
  CountingFiles counting(files);
  sim = std::make_unique<sim::SimDesktop>(counting, folder.string(), kStartMs);
  DeferredWorker worker;
  sim->worker = &worker;
  BootAndStart(Lines({"13:00:00 --- Good --- http://l", "9:00:00 --- Wrong form --- http://l"}));
  ASSERT_TRUE(worker.Pending());
  EXPECT_EQ(Tip(), "") << "counted before the worker ran";
  worker.Finish();
  EXPECT_EQ(Tip(), "1 line " + kNever);
  EXPECT_EQ(worker.files_.opens, 1);

  const int scannerOpens = counting.opens;
  Save(Lines({"1:00:00 --- a --- l", "2:00:00 --- b --- l"}));
  RunUntil(1500);
  ASSERT_TRUE(worker.Pending());
  EXPECT_EQ(counting.opens, scannerOpens + 1) << "the tick read the schedule once, for the scanner alone";
  Save(Lines({"1:00:00 --- a --- l", "2:00:00 --- b --- l", "3:00:00 --- c --- l"}));
  RunUntil(3500);  // ticks while the check is away start no other
  worker.Finish();
  EXPECT_EQ(Tip(), "3 lines " + kNever) << "the file as the worker found it";
  RunUntil(4500);
  ASSERT_TRUE(worker.Pending()) << "the save during the check is checked at the next tick";
  worker.Finish();
  EXPECT_EQ(Tip(), "3 lines " + kNever);
  RunUntil(6500);
  EXPECT_FALSE(worker.Pending()) << "an unchanged schedule is not checked again";
}

TEST_F(StatusTipTest, UrlIniWithoutBothParts) {
  struct Case {
    const char* name;
    std::optional<std::string> urlIni;
    std::string note;  // empty: none
  };
  const std::string after = ": no post can be opened";
  const Case cases[] = {
      {"both parts", "https://s.example/c?u=\n&via=pc\n", ""},
      {"missing", std::nullopt, "Url.ini: cannot be read ("},
      {"empty", "", "Url.ini: the first address part is missing" + after},
      {"one part", "https://s.example/c?u=\n", "Url.ini: the second address part is missing" + after},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
    std::filesystem::remove(DataPath("Url.ini"));
    if (c.urlIni) WriteData("Url.ini", *c.urlIni);
    MainWindow f(sim->desktop());
    sim->Boot(f);
    if (c.note.ends_with(after) || c.note.empty())
      EXPECT_EQ(f.StatusBarLabel.ToolTip(), c.note);
    else  // the system's own words for why
      EXPECT_TRUE(f.StatusBarLabel.ToolTip().starts_with(c.note) && f.StatusBarLabel.ToolTip().ends_with(after))
          << f.StatusBarLabel.ToolTip();
  }
}

// A control character in an address part would reach the browser as another address, or cut
// short at a NUL: the post is logged instead, and the scheduler goes on.
TEST_F(StatusTipTest, AddressWithAControlCharacterIsLoggedNotOpened) {
  WriteData("Url.ini", std::string("https://s.example/c?u=\0,&via=pc\n", 32));
  WriteData("Scheduled.db", Lines({"12:00:02 --- One --- http://l", "12:00:05 --- Two, tab\tand LF --- http://l"}));
  Boot();
  form->StartButton.Click();
  RunUntil(8000);
  EXPECT_TRUE(sim->opened.empty());
  EXPECT_EQ(ErrorLog(), "One\thttp://l\r\nTwo, tab<U+0009>and LF\thttp://l\r\n");
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());

  // With the parts right, a post goes out; one whose text holds a control character does not.
  form->Posting.SetAddressParts({"https://s.example/c?u=", form->Posting.addressParts().second});
  form->Posting.Dispatch({"there", "http://l/"});
  ASSERT_EQ(sim->opened.size(), 1u);
  EXPECT_EQ(sim->opened[0].target, "https://s.example/c?u=http%3A%2F%2Fl%2F&text=there&via=pchttp%3A%2F%2Fl%2F");
  form->Posting.PageWaitTimer.SetEnabled(false);
  form->Posting.Dispatch({"bellthere", "http://l/"});
  EXPECT_EQ(sim->opened.size(), 1u);
  EXPECT_TRUE(ErrorLog().ends_with("bell<U+0007>there\thttp://l/\r\n")) << ErrorLog();
}

}  // namespace
}  // namespace postclock::testing

namespace postclock::testing {
namespace {

// The tray icon stands for the hidden window: its tip says whether the scheduler runs and what
// the tooltip says, as it changes and only then.
TEST_F(StatusTipTest, TheTrayIconsTipSaysWhatTheWindowWould) {
  BootWith(Lines({"12:00:05 --- One --- http://l"}));
  sim->handlerNames.clear();  // the browser cannot be told: the post is not sent
  form->TrayButton.Click();
  const auto key = std::make_pair(sim::SimDesktop::kWindowHandle, platform::kTrayIconId);
  auto tip = [&] { return sim->tips[key]; };
  EXPECT_EQ(tip(), U"Postclock: paused, no post goes out");

  form->StartButton.Click();
  RunUntil(1500);
  EXPECT_EQ(tip(), U"Postclock: running\nNext: 12:00:05 One");

  RunUntil(7000);
  const std::u32string last = U"Last post: 2026-06-19 12:00:05 not sent: the default browser cannot be told";
  const std::u32string next = U"Next: 12:00:05 One";  // tomorrow's
  EXPECT_EQ(tip(), U"Postclock: running\n" + last + U"\n" + next);
  const std::size_t changes = sim->modifyTipCalls;
  RunUntil(40000);
  EXPECT_EQ(sim->modifyTipCalls, changes) << "not renewed while nothing changed";

  form->PauseButton.Click();
  EXPECT_EQ(tip(), U"Postclock: paused, no post goes out\n" + last + U"\n" + next);
  EXPECT_EQ(sim->modifyTipCalls, changes + 1);
}

}  // namespace
}  // namespace postclock::testing

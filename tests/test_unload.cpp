#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

const platform::FocusInfo kTerminal{0x1200003, "~/notes - Terminal", 3300, "xterm", "XTerm"};
const platform::FocusInfo kBrowser{0x1600001, "Compose - Chromium", 7100, "chromium", "Chromium"};

// The window is closed, by the user or by a signal, at some point of a post's road.
class Unload : public SimFixture {
 protected:
  Unload() {
    WriteData("Url.ini", "https://service.example/intent?url=,&related=\r\n");
    Restart();
  }
  // A fresh start of the program on a fresh desktop whose browser is chromium.
  void Restart() {
    form.reset();
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
    Boot();
    sim->handlerNames = {"chromium"};
  }
  // Dispatches a post with the terminal focused; the browser comes forward
  // a second later.
  void Dispatch(const std::string& text) {
    sim->focus = kTerminal;
    sim->Event([&] { form->Posting.Dispatch({text, "http://a.example/"}); });
    sim->RunFor(1000);
    sim->focus = kBrowser;
  }
  std::string Log() const { return ReadData("Errors.db"); }
};

TEST_F(Unload, PostOpenedButNotSubmittedIsLoggedOnce) {
  const std::string line = "Hello\thttp://a.example/\r\n";
  struct Case {
    std::string name;
    std::function<void()> before;
    std::string log;
  };
  const Case cases[] = {
      {"idle", [] {}, ""},
      {"running, nothing due", [this] { form->StartButton.Click(); }, ""},
      {"during the wait for the keys", [this] { Dispatch("Hello"); }, line},
      {"at the last moment of the wait",
       [this] {
         Dispatch("Hello");
         sim->RunFor(3999);
       },
       line},
      // Whether the page took them cannot be told yet.
      {"the keys went out, the tab not yet closed",
       [this] {
         Dispatch("Hello");
         sim->RunFor(4000);
       },
       line},
      {"after the whole sequence",
       [this] {
         Dispatch("Hello");
         sim->RunFor(4500);
         sim->focus->title = "Posted - Chromium";
         sim->RunFor(6000);
       },
       ""},
      // Logged at dispatch already; closing must not log it a second time.
      {"over-long post", [this] { Dispatch(std::string(141, 'x')); },
       std::string(141, 'x') + "\thttp://a.example/\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(DataPath("Errors.db"));
    Restart();
    c.before();
    const std::size_t sent = sim->sent.size();
    const std::size_t opened = sim->opened.size();

    sim->Event([&] { form->OnClose(); });
    sim->Event([&] { form->OnClose(); });  // a signal during the close
    EXPECT_EQ(Log(), c.log);
    // Nothing ticks after the window has gone: no key, no other post.
    for (Timer* t : form->AllTimers()) EXPECT_FALSE(t->Enabled()) << t->Name();
    WriteData("Scheduled.db", "12:00:30---Later---\r\n");
    sim->RunFor(60000);
    EXPECT_EQ(sim->sent.size(), sent);
    EXPECT_EQ(sim->opened.size(), opened);
  }
}

// Closed within the 5 s between Enter and Ctrl+W: the post is decided as the tick after them
// would have decided it, the page's change seen at the last moment included.
TEST_F(Unload, PostSubmittedBeforeTheEndIsDecidedAsTheWatchWould) {
  struct Case {
    std::string name;
    std::function<void()> afterKeys;
    bool sent;
  };
  const Case cases[] = {
      {"the page changed and a tick saw it",
       [this] {
         sim->focus->title = "Posted - Chromium";
         sim->RunFor(1000);
       },
       true},
      {"the page changed just before the end", [this] { sim->focus->title = "Posted - Chromium"; }, true},
      {"the page changed while another window had the focus",
       [this] {
         sim->focus->title = "Posted - Chromium";
         sim->RunFor(500);
         sim->windows[kBrowser.window] = *sim->focus;
         sim->focus = kTerminal;
         sim->RunFor(500);
       },
       true},
      {"the page still shows the compose page", [this] { sim->RunFor(3000); }, false},
      // The display went first, as it may at log-off: nothing seen, nothing proved.
      {"the window cannot be read any more",
       [this] {
         sim->focus = kTerminal;
         sim->windows.erase(kBrowser.window);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(DataPath("Errors.db"));
    std::filesystem::remove(DataPath("History.db"));
    Restart();
    Dispatch("Hello");
    sim->RunFor(4000);
    ASSERT_TRUE(form->Posting.TabCloseTimer.Enabled()) << "the keys went";
    c.afterKeys();
    ASSERT_TRUE(form->Posting.TabCloseTimer.Enabled()) << "within the 5 s after them";
    sim->Event([&] { form->OnClose(); });
    sim->Event([&] { form->OnClose(); });
    const std::string history = ReadData("History.db");
    EXPECT_EQ(Log(), c.sent ? "" : "Hello\thttp://a.example/\r\n");
    EXPECT_NE(history.find(c.sent ? "\tsent\tHello\t" : "\tnot confirmed\tHello\t"), std::string::npos) << history;
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 1) << history;
  }
}

TEST_F(Unload, IconIsRemovedAndTheFileClosed) {
  form->TrayButton.Click();
  ASSERT_TRUE(sim->Has(sim->kWindowHandle, 1));
  files.OpenInput(DataPath("Url.ini"));  // a file left open would stay locked on some systems
  form->OnClose();
  EXPECT_TRUE(sim->icons.empty());
  EXPECT_EQ(files.AtEnd(), std::nullopt);
  const std::size_t deletes = sim->deleteCalls.size();
  form->OnClose();
  EXPECT_EQ(sim->deleteCalls.size(), deletes);  // no icon, nothing to ask
}

// Lines the log refused wait in memory; at the end they get a last try, and what is still
// refused is said in full on the diagnostics, once.
TEST_F(Unload, LinesTheLogRefusesAreWrittenOrSaidAtTheEnd) {
  std::filesystem::create_directory(folder / "Data" / "Errors.db");
  Dispatch(std::string(141, 'x'));  // logged at dispatch, and refused
  Dispatch("Hello");
  form->TrayButton.Click();
  sim->warnings.clear();
  form->OnClose();
  form->OnClose();
  EXPECT_TRUE(sim->icons.empty());
  EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled());
  // Why was said when the first line was refused; now each line.
  ASSERT_EQ(sim->warnings.size(), 2u);
  EXPECT_NE(sim->warnings[0].find(std::string(141, 'x') + "\thttp://a.example/"), std::string::npos)
      << sim->warnings[0];
  EXPECT_NE(sim->warnings[1].find("Hello\thttp://a.example/"), std::string::npos) << sim->warnings[1];

  // Once the log takes lines again, the last try writes them, in order.
  Restart();
  std::filesystem::remove(folder / "Data" / "Errors.db");
  std::filesystem::create_directory(folder / "Data" / "Errors.db");
  Dispatch(std::string(141, 'y'));
  std::filesystem::remove(folder / "Data" / "Errors.db");
  Dispatch("Hello");
  form->OnClose();
  EXPECT_EQ(Log(), std::string(141, 'y') + "\thttp://a.example/\r\nHello\thttp://a.example/\r\n");
}

}  // namespace
}  // namespace postclock::testing

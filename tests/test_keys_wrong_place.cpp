#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SimFixture.h"

// Which window may take a post's keys when the browser cannot be told, or when the post's page
// is not the one in front by the time the keys would go.
namespace postclock::testing {
namespace {

using platform::FocusInfo;

const FocusInfo kTerminal{0x1200003, "~ - Terminal", 3300, "xterm", "XTerm"};
const FocusInfo kTerminalInTmp{kTerminal.window, "/tmp - Terminal", 3300, "xterm", "XTerm"};
const FocusInfo kReading{0x1400007, "Reading - Chromium", 6200, "chromium", "Chromium"};
const FocusInfo kCompose{kReading.window, "Compose - Chromium", 6200, "chromium", "Chromium"};
const FocusInfo kMail{0x1400100, "Mail - Chromium", 6200, "chromium", "Chromium"};

FocusInfo MailWithUnread(int unread) {
  // Appended rather than "(" + ...: mingw's GCC 12 sees a false overlap in the inlined insert.
  std::string title = "(";
  title += std::to_string(unread);
  title += ") Mail - Chromium";
  return {kMail.window, title, 6200, "chromium", "Chromium"};
}

struct Step {
  std::int64_t atMs;  // after the open
  FocusInfo focus;
};

// The mail page counts one more unread message every `period` until past the longest wait.
std::vector<Step> EveryMs(std::int64_t period) {
  std::vector<Step> steps;
  for (int n = 1; n * period < 32000; ++n) steps.push_back({n * period, MailWithUnread(n)});
  return steps;
}
struct Case {
  const char* what;
  bool browserKnown;
  FocusInfo atOpen;
  std::vector<Step> steps;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class KeysNotIntoTheWrongPlace : public SimFixture, public ::testing::WithParamInterface<Case> {};

// None of these may take a key, and each post is logged, by the time the longest wait for a
// page has passed.
TEST_P(KeysNotIntoTheWrongPlace, NoKeyAndThePostLogged) {
  const Case& c = GetParam();
  WriteData("Url.ini", "https://service.example/intent?url=,&related=\r\n");
  Boot();
  form->Scan.Start();
  form->Scan.ScanTimer.SetEnabled(false);
  if (c.browserKnown) sim->handlerNames = {"chromium"};
  sim->focus = c.atOpen;
  const std::int64_t openedAt = sim->NowMs();
  sim->Event([&] { form->Posting.Dispatch({"Hello", "http://a.example/"}); });
  for (const Step& step : c.steps) {
    sim->RunUntil(openedAt + step.atMs);
    sim->focus = step.focus;
  }
  sim->RunUntil(openedAt + 36000);

  EXPECT_TRUE(sim->sent.empty()) << c.what;
  EXPECT_EQ(ReadData("Errors.db"), "Hello\thttp://a.example/\r\n") << c.what;
  EXPECT_FALSE(form->Posting.PageWaitTimer.Enabled() || form->Posting.TabCloseTimer.Enabled()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeysNotIntoTheWrongPlace,
    ::testing::Values(
        // The default browser cannot be told: a terminal whose title changes is no page.
        Case{"unknown browser, a terminal retitled by cd", false, kTerminal, {{1500, kTerminalInTmp}}},
        Case{"unknown browser, a terminal retitled while the wait runs", false, kTerminal, {{4500, kTerminalInTmp}}},
        // The post's tab opened, then the user went back to the tab before it.
        Case{"tab switched back before the keys", true, kReading, {{600, kCompose}, {2000, kReading}}},
        Case{"tab switched back just before the keys", true, kReading, {{600, kCompose}, {4600, kReading}}},
        // The post's page never came; a page of the user's counts its unread mail in its title.
        Case{"self-retitling page, the post's never came",
             true,
             kMail,
             {{1500, MailWithUnread(1)}, {4000, MailWithUnread(2)}}},
        Case{"self-retitling page, retitled every 700 ms", true, kMail, EveryMs(700)}));

}  // namespace
}  // namespace postclock::testing

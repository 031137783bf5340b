#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SimFixture.h"

// The post's tab followed through its loading to its page, in a browser that is running
// already (a new tab in its window) or that opens a new window.
namespace postclock::testing {
namespace {

using platform::FocusInfo;

constexpr std::uint64_t kBrowser = 0x1400007;
constexpr std::uint64_t kNewWindow = 0x1600001;
// Stands for the opened address in a title, as the browser would show it.
const std::string kAddress = "{address}";

FocusInfo Browser(const std::string& title) { return {kBrowser, title, 6200, "chromium", "Chromium"}; }
FocusInfo Firefox(const std::string& title) { return {kNewWindow, title, 7100, "Navigator", "firefox"}; }

const FocusInfo kReading = Browser("Reading - Chromium");

struct Step {
  std::int64_t atMs;  // after the open
  FocusInfo focus;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::optional<std::int64_t> keysAtMs;  // after the open; nullopt: none, and the post logged
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class PostTab : public SimFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(PostTab, KeysGoOnlyToItsPage) {
  const Case& c = GetParam();
  WriteData("Url.ini", "https://service.example/intent?url=,&related=\r\n");
  Boot();
  form->Scan.Start();
  form->Scan.ScanTimer.SetEnabled(false);
  sim->handlerNames = {"chromium", "firefox"};
  // The user's reading tab is in front when the post opens.
  sim->focus = kReading;
  const std::int64_t openedAt = sim->NowMs();
  sim->Event([&] { form->Posting.Dispatch({"Hello", "http://a.example/"}); });
  ASSERT_EQ(sim->opened.size(), 1u);
  // As the common browsers show a tab that loads: without the scheme.
  const std::string& opened = sim->opened[0].target;
  const std::string shown = opened.substr(opened.find("://") + 3);
  std::optional<std::int64_t> lastAtMs;
  for (const Step& step : c.steps) {
    // Steps at one instant change the window between two looks.
    if (step.atMs != lastAtMs) sim->RunUntil(openedAt + step.atMs);
    lastAtMs = step.atMs;
    FocusInfo focus = step.focus;
    if (const auto at = focus.title.find(kAddress); at != std::string::npos)
      focus.title.replace(at, kAddress.size(), shown);
    if (sim->focus && sim->focus->window == focus.window)
      sim->Retitle(focus.title);
    else
      sim->focus = focus;
  }
  sim->RunUntil(openedAt + 36000);

  if (c.keysAtMs) {
    ASSERT_FALSE(sim->sent.empty()) << c.what << ": " << ReadData("History.db");
    EXPECT_EQ(sim->sent.front().atMs - openedAt, *c.keysAtMs) << c.what;
  } else {
    EXPECT_TRUE(sim->sent.empty()) << c.what;
    EXPECT_EQ(ReadData("Errors.db"), "Hello\thttp://a.example/\r\n") << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loading, PostTab,
    ::testing::Values(
        Case{"the address while it loads", {{300, Browser(kAddress + " - Chromium")}, {900, Browser("Compose")}}, 5000},
        Case{"the address cut short",
             {{300, Browser("service.example/intent?url=http\u2026 - Chromium")}, {900, Browser("Compose")}},
             5000},
        Case{"its host alone", {{300, Browser("service.example")}, {900, Browser("Compose")}}, 5000},
        Case{"an empty title", {{300, Browser("")}, {900, Browser("Compose")}}, 5000},
        Case{"the bare browser name", {{300, Browser("Chromium")}, {900, Browser("Compose")}}, 5000},
        Case{"a tab without a title", {{300, Browser("Untitled - Chromium")}, {900, Browser("Compose")}}, 5000},
        Case{"a new window, its page at once", {{2000, Firefox("Compose \u2014 Mozilla Firefox")}}, 5000},
        Case{"a new window, bare before its page",
             {{2000, Firefox("Mozilla Firefox")}, {3000, Firefox("Compose \u2014 Mozilla Firefox")}},
             5000}));

INSTANTIATE_TEST_SUITE_P(
    Slow, PostTab,
    ::testing::Values(
        Case{"page at +4 s", {{300, Browser("Untitled - Chromium")}, {4000, Browser("Compose")}}, 5250},
        Case{"page at +12 s", {{300, Browser("Untitled - Chromium")}, {12000, Browser("Compose")}}, 13250},
        // Steady only after the last look at 30 s.
        Case{"page at +29 s", {{300, Browser("Untitled - Chromium")}, {29000, Browser("Compose")}}, {}},
        Case{"page at +28.5 s", {{300, Browser("Untitled - Chromium")}, {28500, Browser("Compose")}}, 29750}));

INSTANTIATE_TEST_SUITE_P(
    TheUsersTabs, PostTab,
    ::testing::Values(
        // The user's tab in front at the open retitles itself: it never was the post's.
        Case{"the reading tab retitles once", {{1500, Browser("(1) Reading - Chromium")}}, {}},
        Case{"back to the reading tab, which retitles",
             {{300, Browser("Untitled - Chromium")}, {600, kReading}, {1100, Browser("(1) Reading - Chromium")}},
             {}},
        Case{"back to the reading tab while the page loads, which then retitles",
             {{300, Browser("Untitled - Chromium")},
              {600, kReading},
              {3000, Browser("Compose")},
              {3500, Browser("(1) Reading - Chromium")}},
             {}},
        // An old title between two new ones: the page shown again is the post's.
        Case{"back to the reading tab, then to the page",
             {{300, Browser("Untitled - Chromium")},
              {800, Browser("Compose")},
              {2000, kReading},
              {3000, Browser("Compose")}},
             5000},
        Case{"back to the reading tab, then to the tab still loading",
             {{300, Browser(kAddress + " - Chromium")},
              {800, kReading},
              {2000, Browser(kAddress + " - Chromium")},
              {6000, Browser("Compose")}},
             7250},
        // Any new tab shows no title: after the reading tab it links nothing.
        Case{"back to the reading tab, then a new tab of the user's",
             {{300, Browser("Untitled - Chromium")},
              {800, kReading},
              {2000, Browser("Untitled - Chromium")},
              {3000, Browser("Inbox")}},
             {}}));

// The program held up while titles change: steps at one instant come in one read, and only
// the last title is seen.
INSTANTIATE_TEST_SUITE_P(
    HeldUp, PostTab,
    ::testing::Values(
        Case{"the address goes by unread", {{300, Browser(kAddress + " - Chromium")}, {300, Browser("Compose")}}, 5000},
        Case{"an empty title goes by unread, the page late", {{4000, Browser("")}, {4000, Browser("Compose")}}, 5250},
        Case{"the reading tab retitles twice in one read",
             {{1500, Browser("(1) Reading - Chromium")}, {1500, Browser("(2) Reading - Chromium")}},
             {}},
        Case{"back to the reading tab, which retitles, all in one read",
             {{300, Browser(kAddress + " - Chromium")}, {300, kReading}, {300, Browser("(1) Reading - Chromium")}},
             {}},
        Case{"the user's tab after the page, in one read",
             {{300, Browser("Untitled - Chromium")},
              {900, Browser("Compose")},
              {2000, kReading},
              {2000, Browser("(1) Reading - Chromium")}},
             {}}));

INSTANTIATE_TEST_SUITE_P(
    Retitled, PostTab,
    ::testing::Values(
        // A page that retitles itself once loaded: the keys go to what it shows, steady.
        Case{"once, before the keys",
             {{300, Browser("Untitled - Chromium")}, {900, Browser("Compose")}, {2500, Browser("Compose / Service")}},
             5000},
        Case{"once, just before the keys",
             {{300, Browser("Untitled - Chromium")}, {900, Browser("Compose")}, {4500, Browser("Compose / Service")}},
             5750},
        Case{"every 700 ms",
             {{300, Browser("Untitled - Chromium")},
              {700, Browser("Compose 1")},
              {1400, Browser("Compose 2")},
              {2100, Browser("Compose 3")},
              {2800, Browser("Compose 4")},
              {3500, Browser("Compose 5")},
              {4200, Browser("Compose 6")},
              {4900, Browser("Compose 7")},
              {5600, Browser("Compose 8")},
              {6300, Browser("Compose 9")}},
             7500}));

}  // namespace
}  // namespace postclock::testing

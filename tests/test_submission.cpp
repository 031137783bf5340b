#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

using platform::FocusInfo;
using platform::KeyAction;
using Kind = platform::KeyAction::Kind;

const FocusInfo kTerminal{0x1200003, "~/notes - Terminal"};
const FocusInfo kBrowser{0x1400007, "New tab - Browser"};
const FocusInfo kBrowserCompose{0x1400007, "Compose - Browser"};
const FocusInfo kOwnWindow{sim::SimDesktop::kWindowHandle, "Postclock"};

const std::vector<KeyAction> kTab{{Kind::Down, "Tab"}, {Kind::Up, "Tab"}};
const std::vector<KeyAction> kEnter{{Kind::Down, "Return"}, {Kind::Up, "Return"}};
const std::vector<KeyAction> kTilde{{Kind::Char, "~"}};
const std::vector<KeyAction> kCtrlW{{Kind::Down, "Control_L"}, {Kind::Down, "w"}, {Kind::Up, "w"}, {Kind::Up, "Control_L"}};

// One post clicked out through Command1, with the display on Running (Kitt on) and Timer1 off
// as a match in the scanner leaves it.
class Submission : public SimFixture {
 protected:
  Submission() {
    WriteData("Url.ini", "https://service.example/intent?url=,&related=\r\n");
    Boot();
    form->Kitt.SetEnabled(true);
    form->Timer1.SetEnabled(false);
  }
  void Dispatch(const std::optional<FocusInfo>& focusAtOpen) {
    sim->focus = focusAtOpen;
    form->Text1.SetText("Hello & welcome");
    form->Text2.SetText("http://a.example/");
    sim->Event([&] { form->Command1.Click(); });
    dispatchedAt = sim->NowMs();
  }
  // What was sent from `from` on, one string of the notation per entry.
  std::vector<std::vector<KeyAction>> SentSince(std::int64_t from) const {
    std::vector<std::vector<KeyAction>> out;
    for (const auto& s : sim->sent)
      if (s.atMs >= from) out.push_back(s.actions);
    return out;
  }
  bool Idle() const { return !form->Chiudi.Enabled() && !form->Fine.Enabled(); }

  std::int64_t dispatchedAt = 0;
};

TEST_F(Submission, RoadOfOnePost) {
  Dispatch(kTerminal);
  ASSERT_EQ(sim->opened.size(), 1u);
  sim->RunFor(1000);
  sim->focus = kBrowserCompose;  // the browser comes forward

  sim->RunUntil(dispatchedAt + 4999);
  EXPECT_TRUE(sim->sent.empty());
  sim->RunUntil(dispatchedAt + 5000);
  ASSERT_EQ(sim->sent.size(), 3u);  // "{%TAB}" sends nothing
  for (const auto& s : sim->sent) EXPECT_EQ(s.atMs, dispatchedAt + 5000);
  EXPECT_EQ(SentSince(0), (std::vector{kTab, kEnter, kTilde}));
  EXPECT_FALSE(form->Chiudi.Enabled());
  EXPECT_TRUE(form->Fine.Enabled());

  sim->RunUntil(dispatchedAt + 9999);
  EXPECT_EQ(sim->sent.size(), 3u);
  EXPECT_FALSE(form->Timer1.Enabled());
  sim->RunUntil(dispatchedAt + 10000);
  ASSERT_EQ(sim->sent.size(), 4u);
  EXPECT_EQ(sim->sent[3].atMs, dispatchedAt + 10000);
  EXPECT_EQ(sim->sent[3].actions, kCtrlW);
  EXPECT_TRUE(form->Timer1.Enabled());
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db"));

  // Each timer ticks once per post.
  sim->RunFor(30000);
  EXPECT_EQ(sim->sent.size(), 4u);
}

TEST_F(Submission, PauseDuringTheSequenceHolds) {
  Dispatch(kTerminal);
  sim->focus = kBrowserCompose;
  sim->RunFor(3000);
  form->Kitt.SetEnabled(false);  // the display now shows Paused
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(sim->sent.size(), 4u);  // the post already under way is finished
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(form->Timer1.Enabled());
}

TEST_F(Submission, ClickWhilePausedDoesNotStartTheScanner) {
  form->Kitt.SetEnabled(false);
  Dispatch(kTerminal);
  sim->focus = kBrowserCompose;
  sim->RunFor(10000);
  EXPECT_EQ(sim->sent.size(), 4u);
  EXPECT_FALSE(form->Timer1.Enabled());
}

struct FocusCase {
  const char* what;
  std::optional<FocusInfo> atOpen;
  std::optional<FocusInfo> atChiudi;
  bool keysSent;
  friend void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.what; }
};

class SubmissionFocus : public Submission, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(SubmissionFocus, KeysOnlyToTheWindowThatCameForward) {
  const auto& c = GetParam();
  Dispatch(c.atOpen);
  sim->focus = c.atChiudi;
  sim->RunUntil(dispatchedAt + 5000);
  sim->RunUntil(dispatchedAt + 10000);

  EXPECT_TRUE(Idle()) << c.what;
  EXPECT_TRUE(form->Timer1.Enabled()) << c.what;  // Fine still ends the sequence
  if (c.keysSent) {
    EXPECT_EQ(SentSince(0), (std::vector{kTab, kEnter, kTilde, kCtrlW})) << c.what;
    EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db")) << c.what;
  } else {
    EXPECT_TRUE(sim->sent.empty()) << c.what;
    EXPECT_EQ(ReadData("Errors.db"), "Hello & welcome\thttp://a.example/\r\n") << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubmissionFocus,
    ::testing::Values(FocusCase{"another window", kTerminal, kBrowserCompose, true},
                      FocusCase{"same window, new title", kBrowser, kBrowserCompose, true},
                      FocusCase{"from the program's own window", kOwnWindow, kBrowserCompose, true},
                      FocusCase{"from no focused window", FocusInfo{0, ""}, kBrowserCompose, true},
                      FocusCase{"own window focused", kTerminal, kOwnWindow, false},
                      FocusCase{"own window all along", kOwnWindow, kOwnWindow, false},
                      FocusCase{"same window, same title", kBrowser, kBrowser, false},
                      FocusCase{"focus unknown at the tick", kTerminal, std::nullopt, false},
                      FocusCase{"focus unknown at the open", std::nullopt, kBrowserCompose, false},
                      FocusCase{"no window focused at the tick", kTerminal, FocusInfo{0, ""}, false}));

TEST_F(Submission, CtrlWOnlyToTheWindowThatTookThePost) {
  Dispatch(kTerminal);
  sim->focus = kBrowserCompose;
  sim->RunUntil(dispatchedAt + 5000);
  ASSERT_EQ(sim->sent.size(), 3u);
  // The user turns to the terminal before the tab is closed; the page's new title is fine.
  sim->focus = kTerminal;
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(sim->sent.size(), 3u);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(form->Timer1.Enabled());
  EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "Errors.db"));

  // The next post is guarded afresh.
  Dispatch(kTerminal);
  sim->focus = FocusInfo{kBrowser.window, "Posted - Browser"};
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_EQ(SentSince(dispatchedAt), (std::vector{kTab, kEnter, kTilde, kCtrlW}));
}

TEST_F(Submission, RefusedPostIsLoggedAfterEarlierLines) {
  WriteData("Errors.db", "older\tline\r\n");
  Dispatch(kBrowser);
  // The scanner may have cleared the boxes meanwhile: the log takes the post that was opened.
  form->Text1.SetText("");
  form->Text2.SetText("");
  sim->RunUntil(dispatchedAt + 10000);
  EXPECT_TRUE(sim->sent.empty());
  EXPECT_EQ(ReadData("Errors.db"), "older\tline\r\nHello & welcome\thttp://a.example/\r\n");
}

}  // namespace
}  // namespace postclock::testing

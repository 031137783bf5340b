/*
 * Feeds hand-written accessibility-bus events straight into a `FrameFocus`, with no bus involved,
 * and checks what it reports as the focus. The fixture lists two programs first, and the tests
 * then activate, rename, relist or drop frames. A parameterised table covers the focus left by a
 * sequence of events. The later tests call `Mark` before the events of interest, because the
 * history, and `posting::PostWindow` which picks the post's window from it, start from that mark.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "platform/wayland/FrameFocus.h"
#include "posting/PostWindow.h"

namespace postclock::testing {
namespace {

using wayland::FrameFocus;

// Firefox as it shows on the bus: the executable and the name it gives itself differ.
const std::string kFirefox = ":1.4", kTerminal = ":1.7";
// Process id, executable, then the program's own name; 4242 and 77 come back as the expected `pid`
// in the table below.
const FrameFocus::Program kFirefoxProgram{4242, "firefox-esr", "Firefox"};
const FrameFocus::Program kTerminalProgram{77, "gnome-terminal-server", "Terminal"};
const std::string kMailFrame = "/org/a11y/atspi/accessible/2", kTerminalFrame = "/org/a11y/atspi/accessible/5";

// A terminal in front and a browser window behind it, both there when the bus was first read.
class FrameDesk : public SimFixture {
 protected:
  // The terminal is listed as active, so it holds the focus before a test's first event; listing
  // Firefox afterwards as inactive must not take that away.
  FrameDesk() {
    f.Listening();
    f.Listed(kTerminal, kTerminalProgram, {{kTerminalFrame, "user@host: ~", true}});
    f.Listed(kFirefox, kFirefoxProgram, {{kMailFrame, "Mail — Mozilla Firefox", false}});
  }
  // Needs an earlier `Mark` with no loss since. A missing history fails the test but yields an
  // empty vector, so the callers' size assertions stop them before they index into it.
  std::vector<platform::FocusEntry> History() {
    auto h = f.History();
    EXPECT_TRUE(h);
    return h.value_or(std::vector<platform::FocusEntry>{});
  }
  std::optional<std::uint64_t> PostWindow(const std::vector<std::string>& browserNames) {
    return posting::PostWindow(History(), browserNames, sim->desktop().shell, 0);
  }
  FrameFocus f;
};

// What a sequence of the bus's events leaves as the focus: the frame's title and process,
// none (a locker or the bare desktop in front), or nothing known.
struct Sequence {
  // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::function<void(FrameFocus&)> events;
  // False when the focus is unknown; the test then returns early and `title` and `pid` are not
  // compared.
  bool told;
  std::string title;
  // 0 stands for no frame in front, and the test then expects window 0 as well.
  std::int64_t pid;
};

class FrameEvents : public FrameDesk, public ::testing::WithParamInterface<Sequence> {};

TEST_P(FrameEvents, FocusIsTheFrameActivatedLast) {
  GetParam().events(f);
  const auto focus = f.Focused();
  ASSERT_EQ(focus.has_value(), GetParam().told);
  // A reason for silence is present exactly when there is no focus to report.
  EXPECT_EQ(f.Silent().empty(), GetParam().told);
  if (!focus) return;
  EXPECT_EQ(focus->window == 0, GetParam().pid == 0);
  EXPECT_EQ(focus->title, GetParam().title);
  EXPECT_EQ(focus->pid, GetParam().pid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameEvents,
    ::testing::Values(
        Sequence{"Nothing", [](FrameFocus&) {}, true, "user@host: ~", 77},
        Sequence{"BrowserActivatedThenTerminalDeactivated",
                 [](FrameFocus& f) {
                   f.Active(kFirefox, kMailFrame, true);
                   // The old frame's deactivation arrives late and must not clear the focus
                   // Firefox already has.
                   f.Active(kTerminal, kTerminalFrame, false);
                 },
                 true, "Mail — Mozilla Firefox", 4242},
        Sequence{"TerminalDeactivatedThenBrowserActivated",
                 [](FrameFocus& f) {
                   f.Active(kTerminal, kTerminalFrame, false);
                   f.Active(kFirefox, kMailFrame, true);
                 },
                 true, "Mail — Mozilla Firefox", 4242},
        Sequence{"RetitledInFront",
                 [](FrameFocus& f) {
                   f.Active(kFirefox, kMailFrame, true);
                   f.Named(kFirefox, kMailFrame, "Compose — Mozilla Firefox");
                 },
                 true, "Compose — Mozilla Firefox", 4242},
        Sequence{"AnotherProgramsFrameActivatedAfter",
                 [](FrameFocus& f) {
                   f.Active(kFirefox, kMailFrame, true);
                   // Firefox sends no deactivation here; the later activation alone moves the
                   // focus.
                   f.Active(kTerminal, kTerminalFrame, true);
                 },
                 true, "user@host: ~", 77},
        Sequence{"ActiveFrameClosed", [](FrameFocus& f) { f.FrameGone(kTerminal, kTerminalFrame); }, true, "", 0},
        Sequence{"ActiveProgramLeftTheBus", [](FrameFocus& f) { f.ProgramGone(kTerminal); }, true, "", 0},
        Sequence{"BackgroundProgramLeftTheBus", [](FrameFocus& f) { f.ProgramGone(kFirefox); }, true, "user@host: ~",
                 77},
        Sequence{"NothingActiveLockerOrBareDesktop", [](FrameFocus& f) { f.Active(kTerminal, kTerminalFrame, false); },
                 true, "", 0},
        Sequence{"OtherObjectsEventsIgnored",
                 [](FrameFocus& f) {
                   // A frame is known by bus name and path together: the first two paths were
                   // never listed, and the third is Firefox's path under a foreign bus name.
                   f.Active(kFirefox, "/org/a11y/atspi/accessible/1", true);
                   f.Named(kTerminal, "/org/a11y/atspi/accessible/9", "Search the web");
                   f.Active(":1.9", kMailFrame, true);
                 },
                 true, "user@host: ~", 77},
        Sequence{"ANewWindowListedActive",
                 [](FrameFocus& f) {
                   f.Listed(
                       kFirefox, kFirefoxProgram,
                       {{kMailFrame, "Mail — Mozilla Firefox", false}, {"/org/a11y/atspi/accessible/160", "", true}});
                   // The new frame already took the focus by being listed active. Its title is
                   // still empty, so only pid 4242 tells this result from an empty desktop, which
                   // has pid 0.
                   f.Active(kTerminal, kTerminalFrame, false);
                 },
                 true, "", 4242},
        Sequence{"AListingWithoutTheActiveFrame", [](FrameFocus& f) { f.Listed(kTerminal, kTerminalProgram, {}); },
                 true, "", 0},
        Sequence{"BusLost", [](FrameFocus& f) { f.Lost("the accessibility bus went away"); }, false, "", 0},
        Sequence{"BusBackAndListedAgain",
                 [](FrameFocus& f) {
                   f.Lost("the accessibility bus was turned off");
                   f.Listening();
                   f.Listed(kFirefox, kFirefoxProgram, {{kMailFrame, "Mail — Mozilla Firefox", true}});
                 },
                 true, "Mail — Mozilla Firefox", 4242}),
    [](const auto& info) { return std::string(info.param.name); });

// Unknown and empty differ: before `Listening` there is no focus at all, afterwards there is one
// with window 0 although no program is listed.
TEST(FrameFocusStart, SaysWhyUntilListening) {
  FrameFocus f;
  EXPECT_FALSE(f.Focused());
  EXPECT_FALSE(f.Silent().empty());
  f.Mark();
  EXPECT_FALSE(f.History());
  f.Listening();
  ASSERT_TRUE(f.Focused());
  EXPECT_EQ(f.Focused()->window, 0u);
}

TEST_F(FrameDesk, TheProgramsExecutableAndBusNameAreTheClassNames) {
  f.Active(kFirefox, kMailFrame, true);
  const auto focus = f.Focused();
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->instance, "firefox-esr");
  EXPECT_EQ(focus->windowClass, "Firefox");
}

TEST_F(FrameDesk, ANewBrowserWindowIsThePostsWindowByEitherName) {
  f.Mark();
  const std::string compose = "/org/a11y/atspi/accessible/160";
  f.Listed(kFirefox, kFirefoxProgram,
           {{kMailFrame, "Mail — Mozilla Firefox", false}, {compose, "Mozilla Firefox", true}});
  // Adds no history entry, since the focus is already on the new frame. The three entries are the
  // terminal at the mark, the new frame, and that frame renamed.
  f.Active(kTerminal, kTerminalFrame, false);
  f.Named(kFirefox, compose, "Compose — Mozilla Firefox");
  const auto h = History();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_TRUE(h[0].existedAtMark);
  EXPECT_FALSE(h[1].existedAtMark);
  EXPECT_EQ(h[2].focus.title, "Compose — Mozilla Firefox");
  const auto byExecutable = PostWindow({"firefox-esr"});
  ASSERT_TRUE(byExecutable);
  EXPECT_EQ(byExecutable, h[2].focus.window);
  EXPECT_EQ(PostWindow({"firefox"}), byExecutable) << "the name it gives itself";
  EXPECT_FALSE(PostWindow({"chromium"})) << "not the default browser";
}

// The four entries are the terminal, the mail frame activated, its title changed to Compose, and
// its title changed back. The Compose entry still qualifies the window after the old title
// returns.
TEST_F(FrameDesk, ATabInTheWindowThatWasThereCountsOnceRetitled) {
  f.Mark();
  f.Active(kFirefox, kMailFrame, true);
  f.Active(kTerminal, kTerminalFrame, false);
  EXPECT_FALSE(PostWindow({"firefox-esr"})) << "nothing new yet";
  f.Named(kFirefox, kMailFrame, "Compose — Mozilla Firefox");
  f.Named(kFirefox, kMailFrame, "Mail — Mozilla Firefox");
  const auto h = History();
  ASSERT_EQ(h.size(), 4u);
  EXPECT_TRUE(h[2].retitled);
  EXPECT_FALSE(h[2].titleAtMark);
  EXPECT_TRUE(h[3].titleAtMark) << "the user's tab";
  EXPECT_TRUE(PostWindow({"firefox-esr"}));
}

// `Listening` and a new listing restore the focus but not the mark.
TEST_F(FrameDesk, AHistoryDoesNotReachAcrossALoss) {
  f.Mark();
  f.Lost("the accessibility bus went away");
  EXPECT_FALSE(f.History());
  EXPECT_FALSE(f.Take());
  f.Listening();
  f.Listed(kTerminal, kTerminalProgram, {{kTerminalFrame, "user@host: ~", true}});
  EXPECT_FALSE(f.History()) << "the mark was before the loss";
}

// Bus name, path and title are all unchanged, yet the window number must differ, so a number kept
// from before the loss finds no title, neither during the loss nor after the relisting.
TEST_F(FrameDesk, AFrameListedAgainAfterALossIsANewWindow) {
  const std::uint64_t before = f.Focused()->window;
  f.Lost("the accessibility bus went away");
  EXPECT_FALSE(f.WindowTitle(before));
  f.Listening();
  f.Listed(kTerminal, kTerminalProgram, {{kTerminalFrame, "user@host: ~", true}});
  ASSERT_TRUE(f.Focused());
  EXPECT_NE(f.Focused()->window, before);
  EXPECT_FALSE(f.WindowTitle(before));
}

}  // namespace
}  // namespace postclock::testing

/*
 * Drives ToplevelFocus with hand-made toplevel events and checks the focus, the titles and the
 * focus history it derives from them. Events for a window are held until its Done, which may move
 * the focus or change the focused title. Between Mark and Take such changes are gathered as
 * history entries, each telling how its window compares with the mark, and posting::PostWindow
 * picks the post's window from them. The fixture starts each test with window 1 in front, window 2
 * behind it and no mark set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimFixture.h"
#include "platform/wayland/ToplevelFocus.h"
#include "posting/PostWindow.h"

namespace postclock::testing {
namespace {

using wayland::ToplevelFocus;

// One toplevel's events up to its done, as a wlroots compositor sends them.
struct Change {
  std::uint64_t id;
  // An empty optional means the event is not sent, which differs from sending an empty title.
  std::optional<std::string> title, appId;
  std::optional<bool> activated;
};

// Done comes last, since the other three calls take effect only with it.
void Apply(ToplevelFocus& f, const Change& c) {
  if (c.title) f.Title(c.id, *c.title);
  if (c.appId) f.AppId(c.id, *c.appId);
  if (c.activated) f.Activated(c.id, *c.activated);
  f.Done(c.id);
}

// A terminal (1) in front and a browser window (2) behind it, both there before the mark.
class ToplevelDesk : public SimFixture {
 protected:
  ToplevelDesk() {
    f.Added(1);
    Apply(f, {1, "user@host: ~", "foot", true});
    f.Added(2);
    Apply(f, {2, "Mail - Mozilla Firefox", "firefox-esr", false});
  }
  // EXPECT does not stop the test, so a missing history is returned as an empty list; callers
  // assert the size before they index it.
  std::vector<platform::FocusEntry> History() {
    auto h = f.History();
    EXPECT_TRUE(h);
    return h.value_or(std::vector<platform::FocusEntry>{});
  }
  ToplevelFocus f;
};

TEST_F(ToplevelDesk, EventsApplyAtDoneOnly) {
  f.Title(1, "vim");
  f.Activated(1, false);
  EXPECT_EQ(f.Focused()->title, "user@host: ~");
  EXPECT_EQ(f.WindowTitle(1), "user@host: ~");
  f.Done(1);
  // Focused() still holds a value here: window 0 means that no window has the focus, while an
  // empty result means the focus is not known, as after Lost().
  EXPECT_EQ(f.Focused()->window, 0u);
  EXPECT_EQ(f.WindowTitle(1), "vim");
}

TEST_F(ToplevelDesk, TheAppIdStandsForBothClassNamesAndNoProcessIsTold) {
  const auto focus = f.Focused();
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->window, 1u);
  EXPECT_EQ(focus->instance, "foot");
  EXPECT_EQ(focus->windowClass, "foot");
  EXPECT_EQ(focus->pid, 0);
}

// Which toplevel is the focus when one gains `activated` and another loses it, the two dones
// in either order, or the active one closes.
struct Handover {
  const char* name;
  std::vector<Change> changes;
  std::vector<std::uint64_t> closed;
  // 0 when no toplevel is left active.
  std::uint64_t focus;
};

class ToplevelHandover : public ToplevelDesk, public ::testing::WithParamInterface<Handover> {};

TEST_P(ToplevelHandover, FocusIsTheToplevelActivatedLast) {
  for (const Change& c : GetParam().changes) {
    // Window 3 is not on the fixture's desk, so it has to be added before its first change.
    if (c.id == 3) f.Added(3);
    Apply(f, c);
  }
  for (std::uint64_t id : GetParam().closed) f.Closed(id);
  ASSERT_TRUE(f.Focused());
  EXPECT_EQ(f.Focused()->window, GetParam().focus);
  EXPECT_EQ(f.SomeWindowActive(), GetParam().focus != 0);
}

// In the row with an earlier one still active, 2 is activated while 1 has not lost the state, so
// the focus is 2; when 2 loses it, the focus falls back to 1 and not to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ToplevelHandover,
    ::testing::Values(
        Handover{"NewActivatedThenOldDeactivated", {{2, {}, {}, true}, {1, {}, {}, false}}, {}, 2},
        Handover{"OldDeactivatedThenNewActivated", {{1, {}, {}, false}, {2, {}, {}, true}}, {}, 2},
        Handover{"ANewToplevelComesActivated", {{3, "New Tab", "firefox-esr", true}, {1, {}, {}, false}}, {}, 3},
        Handover{"LockerTakesTheKeyboard", {{1, {}, {}, false}}, {}, 0}, Handover{"TheActiveOneCloses", {}, {1}, 0},
        Handover{"AnEarlierOneStillActiveWhenTheLastLosesIt", {{2, {}, {}, true}, {2, {}, {}, false}}, {}, 1},
        Handover{"ABackgroundOneCloses", {}, {2}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToplevelDesk, ANewBrowserWindowIsThePostsWindow) {
  f.Mark();
  f.Added(3);
  Apply(f, {3, "", "firefox-esr", true});
  // Adds no entry, as the focus is already on 3. The three entries are window 1 at the mark, 3
  // with an empty title, and 3 with its real title.
  Apply(f, {1, {}, {}, false});
  Apply(f, {3, "Compose - Mozilla Firefox", {}, {}});
  const auto h = History();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].focus.window, 1u);
  EXPECT_TRUE(h[0].existedAtMark);
  EXPECT_TRUE(h[0].titleAtMark);
  EXPECT_FALSE(h[1].existedAtMark);
  EXPECT_EQ(h[2].focus.title, "Compose - Mozilla Firefox");
  EXPECT_EQ(posting::PostWindow(h, {"firefox-esr"}, sim->desktop().shell, 0), 3u);
  EXPECT_FALSE(posting::PostWindow(h, {"chromium"}, sim->desktop().shell, 0)) << "not the default browser";
}

// A new tab in the browser window that was there: the window is the post's once retitled;
// the user's tab back in front shows its title at the mark.
TEST_F(ToplevelDesk, ATabInAWindowThatWasThereIsToldByItsTitles) {
  f.Mark();
  Apply(f, {2, {}, {}, true});
  Apply(f, {1, {}, {}, false});
  // Window 2 existed at the mark and still has its title from then, so coming to the front does
  // not make it the post's window.
  EXPECT_FALSE(posting::PostWindow(History(), {"firefox-esr"}, sim->desktop().shell, 0)) << "nothing new yet";
  Apply(f, {2, "Compose - Mozilla Firefox", {}, {}});
  Apply(f, {2, "Mail - Mozilla Firefox", {}, {}});
  const auto h = History();
  // Window 1 at the mark, then window 2 as Mail, as Compose and as Mail again; the deactivation of
  // 1 adds none.
  ASSERT_EQ(h.size(), 4u);
  EXPECT_TRUE(h[1].titleAtMark);
  EXPECT_FALSE(h[1].retitled);
  EXPECT_TRUE(h[2].retitled);
  EXPECT_FALSE(h[2].titleAtMark);
  EXPECT_TRUE(h[3].titleAtMark) << "the user's tab";
  // Stays set once the title has changed since the mark, even though the old title is back.
  EXPECT_TRUE(h[3].retitled);
  EXPECT_EQ(posting::PostWindow(h, {"firefox-esr"}, sim->desktop().shell, 0), 2u);
}

TEST_F(ToplevelDesk, ABackgroundRetitleIsNotedWhenItsWindowComesForward) {
  f.Mark();
  Apply(f, {2, "Compose - Mozilla Firefox", {}, {}});
  // The one entry is window 1, recorded by Mark() itself.
  EXPECT_EQ(History().size(), 1u) << "the focus did not change";
  Apply(f, {2, {}, {}, true});
  const auto h = History();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_TRUE(h[1].existedAtMark);
  EXPECT_TRUE(h[1].retitled);
}

TEST_F(ToplevelDesk, TakeEndsTheHistoryAndAMarkBeginsAfresh) {
  EXPECT_FALSE(f.History()) << "no mark yet";
  f.Mark();
  Apply(f, {1, "vim", {}, {}});
  const auto taken = f.Take();
  ASSERT_TRUE(taken);
  // The entry made at the mark and the one for the new title "vim".
  EXPECT_EQ(taken->size(), 2u);
  EXPECT_FALSE(f.History());
  f.Mark();
  const auto h = History();
  ASSERT_EQ(h.size(), 1u);
  // "vim" was a change against the first mark but is the starting title of the second, so nothing
  // carries over from the taken history.
  EXPECT_TRUE(h[0].titleAtMark) << "the title at this mark, not the first";
  EXPECT_FALSE(h[0].retitled);
}

TEST_F(ToplevelDesk, ALostListTellsNothingAndCountsAsLocked) {
  f.Mark();
  f.Lost();
  EXPECT_FALSE(f.Focused());
  EXPECT_FALSE(f.History());
  EXPECT_FALSE(f.WindowTitle(1));
  EXPECT_FALSE(f.SomeWindowActive());
  // A new mark does not bring the history back once the list is lost.
  f.Mark();
  EXPECT_FALSE(f.History());
}

}  // namespace
}  // namespace postclock::testing

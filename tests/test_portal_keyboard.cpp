// Keys through the desktop portal: each action as keysyms into the granted session, the focus
// from its own source, and the posts of a run whose keyboard the desktop refused, withheld or
// took back, on simulated time.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "PortalFake.h"
#include "SimFixture.h"
#include "platform/portal/PortalKeyboard.h"

namespace postclock::testing {
namespace {

using platform::FocusInfo;
using platform::KeyAction;
using platform::LockWord;
using Kind = platform::KeyAction::Kind;
using Calls = std::vector<std::string>;

// The window in front before a post opens. kCompose has another window id, so its coming forward
// shows as a change of window. kPosted keeps kCompose's id and changes only the title, which is
// how a page that took its post looks from outside.
const FocusInfo kTerminal{0x1200003, "~/notes - Terminal", 3300, "gnome-terminal", "Gnome-terminal"};
const FocusInfo kCompose{0x1600001, "Compose - Mozilla Firefox", 7100, "firefox-esr", "firefox-esr"};
const FocusInfo kPosted{kCompose.window, "Posted - Mozilla Firefox", 7100, "firefox-esr", "firefox-esr"};

// Calls after the session was granted: only the keys.
Calls KeysSince(const Calls& calls, std::size_t from) { return {calls.begin() + static_cast<long>(from), calls.end()}; }

class PortalKeys : public SimFixture {
 protected:
  // Runs after the members below are built. The session already refers to the portal, so the
  // pointer back can be set only here. Url.ini is written here as well, which puts it in place
  // before a test boots the program.
  PortalKeys() {
    portal.session = &session;
    WriteData("Url.ini", "https://service.example/intent?url=,&related=\r\n");
  }
  // The form was made from *desktop, which belongs to this class, while the form belongs to the
  // base and would be destroyed after it. Resetting it here ends the form while the desktop, the
  // keyboard and the session still exist.
  ~PortalKeys() override { form.reset(); }
  // The program on the simulated desktop with the portal's keyboard and the desktop's focus.
  void BootWith(const std::string& schedule) {
    WriteData("Scheduled.db", schedule);
    const platform::Desktop& s = sim->desktop();
    // The services are given by position: each comes from the simulated desktop in its own place,
    // except the fifth, where the portal's keyboard stands in. Focus, clock, files and warnings
    // therefore stay under the test's control through sim.
    desktop = std::make_unique<platform::Desktop>(platform::Desktop{s.window, s.clock, s.files, s.shell, keyboard,
                                                                    s.notifyArea, s.diagnostics, s.worker, s.sleepGuard,
                                                                    s.documents});
    form = std::make_unique<MainWindow>(*desktop);
    sim->Boot(*form);
    sim->handlerNames = {"firefox-esr"};
    sim->focus = kTerminal;
  }
  // The time is counted from the start, not from the last call: At(2000) followed by At(6000)
  // moves the clock on by 4 s.
  void At(std::int64_t ms) { sim->RunUntil(kStartMs + ms); }
  // The post at 12:00:05 comes forward at 6 s, takes its keys at 10 s, shows its result at 11 s.
  void BrowserAnswers() {
    At(6000);
    sim->focus = kCompose;
    At(11000);
    sim->focus = kPosted;
  }

  // The order of these members matters: the session is built on the portal and the tokens, and the
  // keyboard on the session, so each must be declared after what it uses.
  FakePortal portal{{}};
  Tokens tokens;
  portal::RemoteDesktop session{portal, tokens, *sim};
  portal::PortalKeyboard keyboard{session, *sim};
  std::unique_ptr<platform::Desktop> desktop;
};

TEST_F(PortalKeys, ActionsGoAsKeysymsPressedAndReleased) {
  session.Ask();
  portal.Deliver();
  // The log now holds the handshake and the press and release of Shift that follow a grant.
  // Remembering its length lets KeysSince leave these out.
  const std::size_t granted = portal.calls.size();
  const struct {
    const char* what;
    std::vector<KeyAction> actions;
    // What Send must return. The actions are taken all or none: in the fourth case Tab is a good
    // name, yet it is not pressed either, because the name after it has no keysym.
    bool sent;
    // Keysyms in decimal: Control_L is 0xffe3, 65507, and "w" is its Latin-1 code, 119. The euro
    // sign is U+20AC and has the keysym 0x20ac, 8364. One Char action gives two calls, down and
    // up, where Down and Up give one each.
    Calls keys;
  } cases[] = {
      {"Ctrl+W, the modifier around the key",
       {{Kind::Down, "Control_L"}, {Kind::Down, "w"}, {Kind::Up, "w"}, {Kind::Up, "Control_L"}},
       true,
       {"key /session/1 65507 down", "key /session/1 119 down", "key /session/1 119 up", "key /session/1 65507 up"}},
      {"a character: pressed and released",
       {{Kind::Char, "~"}},
       true,
       {"key /session/1 126 down", "key /session/1 126 up"}},
      {"a character beyond Latin-1", {{Kind::Char, "€"}}, true, {"key /session/1 8364 down", "key /session/1 8364 up"}},
      {"a name that is no keysym: nothing at all", {{Kind::Down, "Tab"}, {Kind::Down, "NoSuchKey"}}, false, {}},
      {"two characters in one action: nothing", {{Kind::Char, "ab"}}, false, {}},
  };
  for (const auto& c : cases) {
    // Cuts the log back to the handshake, so that the keys of one case are not counted in the
    // next.
    portal.calls.resize(granted);
    EXPECT_EQ(keyboard.Send(c.actions), c.sent) << c.what;
    EXPECT_EQ(KeysSince(portal.calls, granted), c.keys) << c.what;
  }
}

TEST_F(PortalKeys, NoKeyBeforeTheSessionIsGranted) {
  const std::vector<KeyAction> tab{{Kind::Down, "Tab"}, {Kind::Up, "Tab"}};
  EXPECT_FALSE(keyboard.Send(tab));
  session.Ask();
  EXPECT_FALSE(keyboard.Send(tab));  // the dialog is up
  // The version query comes from Ask, and its answer waits for Deliver, which is not called here.
  // Neither Send added a key or a second request.
  EXPECT_EQ(portal.calls, (Calls{"version"}));
}

TEST_F(PortalKeys, LockedByTheBusesElseByTheFocus) {
  constexpr LockWord U = LockWord::Unknown, F = LockWord::Free, L = LockWord::Locked;
  const struct {
    const char* what;
    // One Locked among the three is enough, even against a Free from another, as in the third
    // case. Unknown decides nothing by itself.
    LockWord desktopSaver, gnomeSaver, sessionHint;
    // An empty FocusInfo says that nothing has the focus, and that means locked even when a saver
    // says Free. nullopt says that the focus cannot be told: it means locked only when no saver
    // answered, so a Free from KDE's saver outweighs it.
    std::optional<FocusInfo> focus;
    bool locked;
  } cases[] = {
      {"GNOME's saver free, a window in front", U, F, U, kCompose, false},
      {"GNOME's saver on", U, L, U, kCompose, true},
      {"logind's hint, though a window has the focus", U, F, L, kCompose, true},
      {"no saver answers, a window in front", U, U, U, kCompose, false},
      {"no saver answers, nothing has the focus", U, U, U, FocusInfo{}, true},
      {"no saver answers, the focus cannot be told", U, U, U, std::nullopt, true},
      {"KDE's saver free, the focus cannot be told", F, U, U, std::nullopt, false},
      {"the saver free, yet nothing has the focus", F, F, U, FocusInfo{}, true},
  };
  for (const auto& c : cases) {
    keyboard.desktopSaver = c.desktopSaver;
    keyboard.gnomeSaver = c.gnomeSaver;
    keyboard.sessionHint = c.sessionHint;
    sim->focus = c.focus;
    EXPECT_EQ(keyboard.ScreenLocked(), c.locked) << c.what;
  }
}

TEST_F(PortalKeys, StartAsksOnceAndAPostGoesOut) {
  BootWith("12:00:05---Hello---http://a.example/\r\n");
  EXPECT_TRUE(portal.calls.empty()) << "nothing asked before Start";
  form->OnStart();
  // Start returns with just the first question asked; the rest of the handshake follows in
  // Deliver.
  EXPECT_EQ(portal.calls, (Calls{"version"}));
  At(2000);  // the user allows it
  portal.Deliver();
  const std::size_t granted = portal.calls.size();
  BrowserAnswers();
  At(20000);
  ASSERT_EQ(sim->opened.size(), 1u);
  // Tab (65289), Return (65293), "~" (126), then Ctrl+W with Control held around the "w". The
  // exact list also shows that no key is left down: every down has its up.
  EXPECT_EQ(
      KeysSince(portal.calls, granted),
      (Calls{"key /session/1 65289 down", "key /session/1 65289 up", "key /session/1 65293 down",
             "key /session/1 65293 up", "key /session/1 126 down", "key /session/1 126 up", "key /session/1 65507 down",
             "key /session/1 119 down", "key /session/1 119 up", "key /session/1 65507 up"}));
  // The entry bears the second at which the post was finished, 10 s after it was due at 12:00:05.
  EXPECT_EQ(ReadData("History.db"), "2026-06-19 12:00:15\tsent\tHello\thttp://a.example/\r\n");
  EXPECT_EQ(tokens.kept, "token-2");
}

struct Withheld {
  const char* what;
  Answers answers;
  bool answered;  // false: the dialog is still up when the posts fall due
  // Checked in two places, after "not sent: " in History.db and after "No key can be typed: " in
  // the tooltip, so both must give the same words.
  std::string reason;
  friend void PrintTo(const Withheld& c, std::ostream* os) { *os << c.what; }
};

class PortalKeysWithheld : public PortalKeys, public ::testing::WithParamInterface<Withheld> {};

TEST_P(PortalKeysWithheld, PostsAreLoggedNotOpenedAndNothingIsAskedAgain) {
  const Withheld& c = GetParam();
  portal.answers = c.answers;
  // Two posts, because the second is where a program that asks again after a failure would show
  // itself.
  BootWith("12:00:05---Hello---http://a.example/\r\n12:00:40---Again---http://b.example/\r\n");
  form->OnStart();
  if (c.answered) portal.Deliver();
  // Taken after the answers, if there are any, so it holds the whole handshake. The comparison
  // after 60 s then fails on any further request or key.
  const Calls asked = portal.calls;
  At(60000);
  EXPECT_TRUE(sim->opened.empty());
  // Each post is logged at its own due second, 5 s and 40 s. With no keyboard there is no page to
  // wait for, so the log does not lag behind as it does for a post that was opened.
  EXPECT_EQ(ReadData("History.db"), "2026-06-19 12:00:05\tnot sent: " + c.reason +
                                        "\tHello\thttp://a.example/\r\n2026-06-19 12:00:40\tnot sent: " + c.reason +
                                        "\tAgain\thttp://b.example/\r\n");
  EXPECT_EQ(portal.calls, asked) << "asked again behind the user's back";
  EXPECT_NE(form->StatusBarLabel.ToolTip().find("No key can be typed: " + c.reason), std::string::npos)
      << form->StatusBarLabel.ToolTip();
}

// A start of 0 grants and 1 refuses; a version of 0 stands for a portal without RemoteDesktop. The
// other answers keep their defaults. With(2, 0) would be granted if delivered, so the case using
// it depends on the answers being held back.
Answers With(std::uint32_t version, std::uint32_t start) {
  Answers a;
  a.version = version;
  a.start = start;
  return a;
}

INSTANTIATE_TEST_SUITE_P(Cases, PortalKeysWithheld,
                         ::testing::Values(Withheld{"refused at the dialog", With(2, 1), true,
                                                    "the desktop refused the keyboard"},
                                           Withheld{"the dialog not answered yet", With(2, 0), false,
                                                    "the desktop has not granted the keyboard yet"},
                                           Withheld{"no RemoteDesktop in the portal", With(0, 0), true,
                                                    "the desktop portal offers no remote keyboard"}));

// Refused, then allowed at the user's next press: the tooltip clears and posts go again.
TEST_F(PortalKeys, TheNextStartAsksAgain) {
  portal.answers.start = 1;
  BootWith("12:00:30---Hello---http://a.example/\r\n");
  form->OnStart();
  portal.Deliver();
  At(3000);
  ASSERT_NE(form->StatusBarLabel.ToolTip().find("refused"), std::string::npos);
  portal.answers.start = 0;
  form->OnStart();
  portal.Deliver();
  At(4000);
  EXPECT_EQ(form->StatusBarLabel.ToolTip().find("No key can be typed"), std::string::npos)
      << form->StatusBarLabel.ToolTip();
  // One session for the refused attempt and one for the granted: a new press starts the handshake
  // from the beginning and does not reuse the old session.
  EXPECT_EQ(portal.sessions, 2);
  At(31000);
  EXPECT_EQ(sim->opened.size(), 1u);
}

// The session ends while the page waits for its keys: none goes, and the log says why.
TEST_F(PortalKeys, LostWhileAPageWaits) {
  BootWith("12:00:05---Hello---http://a.example/\r\n");
  form->OnStart();
  portal.Deliver();
  const std::size_t granted = portal.calls.size();
  // The post opened at 5 s and its keys are due at 10 s, so 7 s falls inside the wait.
  At(7000);
  sim->focus = kCompose;
  // The path must be that of the session in use, since the closing of another session is ignored.
  session.Closed("/session/1");
  At(40000);
  EXPECT_EQ(sim->opened.size(), 1u);
  EXPECT_EQ(KeysSince(portal.calls, granted), Calls{});
  // Logged at 10 s, when the keys were due, and not at 7 s, when the session ended. The reason is
  // the session's own, the text WhyNot gives.
  EXPECT_EQ(ReadData("History.db"),
            "2026-06-19 12:00:10\tnot sent: the desktop closed the keyboard's session\tHello\thttp://a.example/\r\n");
  // One line in all, although a session was lost and a post went unsent.
  EXPECT_EQ(sim->warnings.size(), 1u);
}

}  // namespace
}  // namespace postclock::testing

// The keyboard session with the desktop portal: asked for at Start, then granted, refused or
// lost, its restore token kept between runs, and never asked for again behind the user's back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PortalFake.h"

namespace postclock::testing {
namespace {

using State = portal::RemoteDesktop::State;
using Calls = std::vector<std::string>;

struct AnswerCase {
  const char* what;
  Answers answers;
  std::optional<std::string> kept;  // the token a former run kept
  // Compared whole and in order, so a step that is missing, repeated or added fails the case.
  Calls calls;
  State state;
  std::string why;
  // The tokens saved during this run, in order. Empty means that a token kept before was left as
  // it was.
  std::vector<std::string> saved;
};

TEST(PortalSession, EachAnswerOfThePortal) {
  Answers refused;
  // In the portal's answers 0 is success, 1 is cancelled by the user and 2 is ended in some other
  // way. The session words them differently: 1 gives "refused the keyboard" and 2 "could not give
  // the keyboard".
  refused.start = 1;
  Answers failed;
  failed.start = 2;
  Answers restored;
  // The one token the fake accepts. The table uses this answer twice: with "token-1" kept the
  // dialog is skipped, with "token-0" it comes up again.
  restored.validToken = "token-1";
  Answers version1;
  // Persistence came with version 2 of the interface, so neither "persist" nor a token may be sent
  // here.
  version1.version = 1;
  Answers absent;
  absent.version = 0;
  Answers pointerOnly;
  // The devices are bits: 1 is the keyboard, 2 the pointer. The session asks for types 1 and gets
  // 2, and 2 & 1 is 0, so a successful start still gives no keyboard.
  pointerOnly.devices = 2;
  Answers selectCancelled;
  selectCancelled.select = 1;
  Answers createRefused;
  // The request is answered with a failure, whereas createFails makes the call itself return an
  // error. Both end alike, and with no "close", because no session exists yet.
  createRefused.create = 2;
  Answers createFails;
  createFails.createFails = true;

  // A failure after "create" closes the session, so none is left open on the desktop. A grant is
  // followed by a press and release of 65505 (0xffe1, the left Shift). Where only a pointer is
  // granted the state is Refused, yet the new token is saved: the token is kept whatever the
  // devices are.
  const AnswerCase cases[] = {
      {"granted at the dialog, nothing kept before",
       {},
       std::nullopt,
       {"version", "create", "select /session/1 types 1 persist", "start /session/1", "dialog",
        "key /session/1 65505 down", "key /session/1 65505 up"},
       State::Granted,
       "",
       {"token-2"}},
      {"refused at the dialog",
       refused,
       std::nullopt,
       {"version", "create", "select /session/1 types 1 persist", "start /session/1", "dialog", "close /session/1"},
       State::Refused,
       "the desktop refused the keyboard",
       {}},
      {"the portal fails the start",
       failed,
       std::nullopt,
       {"version", "create", "select /session/1 types 1 persist", "start /session/1", "dialog", "close /session/1"},
       State::Refused,
       "the desktop could not give the keyboard",
       {}},
      {"the token kept is accepted: no dialog, a new token",
       restored,
       "token-1",
       {"version", "create", "select /session/1 types 1 persist token token-1", "start /session/1",
        "key /session/1 65505 down", "key /session/1 65505 up"},
       State::Granted,
       "",
       {"token-2"}},
      {"the token kept is rejected: the dialog again, a new token",
       restored,
       "token-0",
       {"version", "create", "select /session/1 types 1 persist token token-0", "start /session/1", "dialog",
        "key /session/1 65505 down", "key /session/1 65505 up"},
       State::Granted,
       "",
       {"token-2"}},
      {"version 1: no persistence, the kept token neither sent nor replaced",
       version1,
       "token-1",
       {"version", "create", "select /session/1 types 1", "start /session/1", "dialog", "key /session/1 65505 down",
        "key /session/1 65505 up"},
       State::Granted,
       "",
       {}},
      {"a portal without RemoteDesktop",
       absent,
       std::nullopt,
       {"version"},
       State::Refused,
       "the desktop portal offers no remote keyboard",
       {}},
      {"granted without a keyboard",
       pointerOnly,
       std::nullopt,
       {"version", "create", "select /session/1 types 1 persist", "start /session/1", "dialog", "close /session/1"},
       State::Refused,
       "the desktop gave no keyboard",
       {"token-2"}},
      {"the keyboard cancelled at the selection",
       selectCancelled,
       std::nullopt,
       {"version", "create", "select /session/1 types 1 persist", "close /session/1"},
       State::Refused,
       "the desktop refused the keyboard",
       {}},
      {"no session made",
       createRefused,
       std::nullopt,
       {"version", "create"},
       State::Refused,
       "the desktop could not give the keyboard",
       {}},
      {"the call to make one returns an error",
       createFails,
       std::nullopt,
       {"version", "create"},
       State::Refused,
       "the desktop could not give the keyboard",
       {}},
  };
  for (const AnswerCase& c : cases) {
    Rig rig(c.answers, c.kept);
    EXPECT_EQ(rig.session.state(), State::NotAsked) << c.what;
    rig.session.Ask();
    // Asking even where the portal has no RemoteDesktop, since that is learnt only from the
    // answer. Until Deliver the reason is the same in all cases.
    EXPECT_EQ(rig.session.state(), State::Asking) << c.what;
    EXPECT_EQ(rig.session.WhyNot(), "the desktop has not granted the keyboard yet") << c.what;
    // One call carries the handshake to its end: the answers to requests made during the delivery
    // are delivered too.
    rig.portal.Deliver();
    EXPECT_EQ(rig.portal.calls, c.calls) << c.what;
    EXPECT_EQ(rig.session.state(), c.state) << c.what;
    EXPECT_EQ(rig.session.WhyNot(), c.why) << c.what;
    EXPECT_EQ(rig.tokens.saved, c.saved) << c.what;
    // A session that cannot be had is said once on standard error; a granted one says nothing.
    EXPECT_EQ(rig.warnings.lines.size(), c.state == State::Granted ? 0u : 1u) << c.what;
    if (!rig.warnings.lines.empty()) {
      EXPECT_NE(rig.warnings.lines[0].find(c.why), std::string::npos) << c.what << ": " << rig.warnings.lines[0];
    }
    // Comes last because a key that is accepted adds a line to the portal's calls, which were
    // compared above.
    EXPECT_EQ(rig.session.Keysym(0xff09, true), c.state == State::Granted) << c.what;
  }
}

TEST(PortalSession, KeysGoToTheGrantedSession) {
  Rig rig({});
  // Unlike session.Ask(), the rig's Ask also delivers the answers, so the session is granted when
  // it returns. Clearing the calls then drops the handshake and the Shift, leaving just the keys
  // sent below.
  rig.Ask();
  rig.portal.calls.clear();
  EXPECT_TRUE(rig.session.Keysym(0xff0d, true));
  EXPECT_TRUE(rig.session.Keysym(0xff0d, false));
  EXPECT_EQ(rig.portal.calls, (Calls{"key /session/1 65293 down", "key /session/1 65293 up"}));
}

// Only the user's press asks again: refusals and losses wait for it, whatever else happens.
TEST(PortalSession, AskedAgainOnlyAtTheNextStart) {
  Answers refused;
  refused.start = 1;
  Rig rig(refused);
  rig.Ask();
  const std::size_t asked = rig.portal.calls.size();
  // Everything the portal might still send after a refusal changes nothing.
  rig.session.Started(0, portal::RemoteDesktop::kKeyboard, std::string("late"));
  rig.session.Closed("/session/1");
  // The state stays Refused and does not become Lost, and no second warning is given: what was
  // never granted cannot be lost.
  rig.session.PortalGone();
  rig.portal.Deliver();
  EXPECT_EQ(rig.portal.calls.size(), asked);
  EXPECT_EQ(rig.session.state(), State::Refused);
  EXPECT_TRUE(rig.tokens.saved.empty());
  EXPECT_EQ(rig.warnings.lines.size(), 1u);

  // The user allows it at the next start.
  rig.portal.answers.start = 0;
  rig.Ask();
  EXPECT_EQ(rig.session.state(), State::Granted);
  EXPECT_EQ(rig.portal.sessions, 2);
  // The last two calls are the Shift down and up after the grant, so the dialog is third from the
  // end. It shows that the user was asked again.
  EXPECT_EQ(rig.portal.calls.at(rig.portal.calls.size() - 3), "dialog");

  // Start pressed again while granted, or while the dialog is up, asks for nothing.
  const std::size_t granted = rig.portal.calls.size();
  rig.Ask();
  EXPECT_EQ(rig.portal.calls.size(), granted);
  // Two presses before any answer: the second finds the state Asking and adds no request, so a
  // single session is made.
  Rig asking({});
  asking.session.Ask();
  asking.session.Ask();
  asking.portal.Deliver();
  EXPECT_EQ(asking.portal.sessions, 1);
}

TEST(PortalSession, LostMidRun) {
  const struct {
    const char* what;
    // Calls the session directly, as the signals and answers from the bus would, once it has been
    // granted.
    std::function<void(portal::RemoteDesktop&)> loss;
    State state;
    std::string why;
  } cases[] = {
      {"the desktop closes the session", [](portal::RemoteDesktop& s) { s.Closed("/session/1"); }, State::Lost,
       "the desktop closed the keyboard's session"},
      {"the portal leaves the bus", [](portal::RemoteDesktop& s) { s.PortalGone(); }, State::Lost,
       "the desktop portal left the session bus"},
      {"a key comes back with an error",
       [](portal::RemoteDesktop& s) { s.KeysRefused("org.freedesktop.DBus.Error.AccessDenied"); }, State::Lost,
       "the desktop refused the keys"},
      {"another session closes", [](portal::RemoteDesktop& s) { s.Closed("/session/9"); }, State::Granted, ""},
      {"a late answer of an earlier step",
       [](portal::RemoteDesktop& s) {
         // Each of these would matter during the handshake: 1 and 2 are failures and Offered(1) is
         // a version. After the grant they belong to steps already done and must not undo it.
         s.DevicesSelected(1);
         s.SessionCreated(2, "");
         s.Offered(1);
       },
       State::Granted, ""},
  };
  for (const auto& c : cases) {
    Rig rig({});
    rig.Ask();
    c.loss(rig.session);
    // Had the loss made the session ask again, the answers would arrive here and raise the count
    // of sessions to 2.
    rig.portal.Deliver();
    EXPECT_EQ(rig.session.state(), c.state) << c.what;
    EXPECT_EQ(rig.session.WhyNot(), c.why) << c.what;
    EXPECT_EQ(rig.portal.sessions, 1) << c.what << ": nothing asked behind the user's back";
    // 0x61 is "a". After a loss Keysym returns false, which is how the caller learns that the key
    // did not go.
    EXPECT_EQ(rig.session.Keysym(0x61, true), c.state == State::Granted) << c.what;
    EXPECT_EQ(rig.warnings.lines.size(), c.state == State::Granted ? 0u : 1u) << c.what;
  }
}

// The portal leaves before it answered: its answers in flight are dropped with it.
TEST(PortalSession, LostWhileAsking) {
  Rig rig({});
  rig.session.Ask();
  rig.session.PortalGone();
  rig.portal.Deliver();
  EXPECT_EQ(rig.session.state(), State::Lost);
  // The answer to "version" was still waiting when the portal left. Had it been taken, "create"
  // would follow here. The state is Lost, not Refused, since nobody said no.
  EXPECT_EQ(rig.portal.calls, (Calls{"version"}));
  EXPECT_EQ(rig.warnings.lines.size(), 1u);
}

TEST(PortalSession, ATokenThatCannotBeKeptIsSaid) {
  Rig rig({});
  rig.tokens.error = "/state/postclock/restore-token: Read-only file system";
  rig.Ask();
  // The keyboard works for this run all the same; what is lost is the token for the next one. This
  // is a grant that does give a warning, and it carries the store's own error text.
  EXPECT_EQ(rig.session.state(), State::Granted);
  ASSERT_EQ(rig.warnings.lines.size(), 1u);
  EXPECT_NE(rig.warnings.lines[0].find("Read-only file system"), std::string::npos);
}

}  // namespace
}  // namespace postclock::testing

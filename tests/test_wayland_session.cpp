#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

// The program started in a Wayland session or not; in it, one post whose browser window never
// comes forward.
class SessionNotes : public SimFixture, public ::testing::WithParamInterface<bool> {
 protected:
  SessionNotes() {
    WriteData("Url.ini", "https://service.example/intent?url=,&related=\r\n");
    form = std::make_unique<MainWindow>(sim->desktop());
    form->Notes.waylandSession = GetParam();
    sim->Boot(*form);
  }
  long Said(const std::string& words) const {
    return std::count_if(sim->warnings.begin(), sim->warnings.end(),
                         [&](const std::string& w) { return w.find(words) != std::string::npos; });
  }
};

TEST_P(SessionNotes, AWaylandSessionIsSaidOnceShownInTheTipAndGivenAsTheReason) {
  const bool wayland = GetParam();
  const std::string note = "only browsers running under Xwayland can take the keys";
  EXPECT_EQ(Said(note), wayland ? 1 : 0);
  EXPECT_EQ(Said("README"), wayland ? 1 : 0) << "where it is explained";
  EXPECT_EQ(form->StatusBarLabel.ToolTip().find(note) != std::string::npos, wayland) << form->StatusBarLabel.ToolTip();

  sim->handlerNames = {"chromium"};
  form->Scan.Start();
  form->Scan.ScanTimer.SetEnabled(false);
  sim->Event([&] { form->Posting.Dispatch({"Hello", "http://a.example/"}); });
  sim->RunFor(40000);
  EXPECT_TRUE(sim->sent.empty());
  const std::string history = ReadData("History.db");
  EXPECT_NE(history.find("\tnot sent: "), std::string::npos) << history;
  EXPECT_EQ(history.find(note) != std::string::npos, wayland) << history;
  EXPECT_EQ(Said(note), wayland ? 1 : 0) << "not said again for each post";
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionNotes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Wayland" : "X11"; });

}  // namespace
}  // namespace postclock::testing

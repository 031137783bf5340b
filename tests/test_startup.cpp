/*
 * Starts the main window on a simulated desktop and checks what construction and load leave
 * behind: the two address parts from Url.ini, the clock text, the sweep direction, the timers and
 * the strip's visibility. Each test puts its files and desktop settings in place first, because
 * the window is built on whatever `sim` holds and Url.ini is read during the load. Tests that need
 * the state before the load build their own `MainWindow` and call `sim->Boot` themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

using StartupTest = SimFixture;

struct UrlCase {
  const char* name;
  std::optional<std::string> urlIni;  // nullopt: no file
  // The expected address parts; a part the file does not supply is expected as empty text.
  std::string url1, url2;
};

// A comma outside quotes and a line end both close a field, and only the first two fields count.
// So `a?x=1,2` followed by a line `&b` gives `a?x=1` and `2`, and `&b` is never used.
TEST_F(StartupTest, UrlIniReadByTheFieldRule) {
  const std::string a = "https://service.example/share?url=", b = "&via=postclock";
  const UrlCase cases[] = {
      {"one line with a comma", a + "," + b + "\r\n", a, b},
      {"two lines", a + "\r\n" + b + "\r\n", a, b},
      {"two lines, lone CR", a + "\r" + b, a, b},
      {"two lines, LF only", a + "\n" + b + "\n", a, b},
      {"quoted comma", "\"https://s.example/a?x=1,2\",\"&b=3,4\"\r\n", "https://s.example/a?x=1,2", "&b=3,4"},
      {"unquoted comma cuts the first part", "https://s.example/a?x=1,2\r\n&b\r\n", "https://s.example/a?x=1", "2"},
      {"one field only", a + "\r\n", a, ""},
      {"empty", "", "", ""},
      {"missing", std::nullopt, "", ""},
      {"more than two fields", "one,two,three\r\nfour\r\n", "one", "two"},
      {"spaces trimmed, tabs kept", "  " + a + "  ,\t" + b + "\t \r\n", a, "\t" + b + "\t"},
      {"spaces inside quotes trimmed too", "\"  " + a + " \", b", a, "b"},
      {"spaces inside a value stay", "a b , c  d", "a b", "c  d"},
      {"section header taken as a value", "[Urls]\r\nfirst=" + a + "\r\n", "[Urls]", "first=" + a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaced before the window is built on it; the previous case's window is already gone at the
    // end of its loop pass.
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
    // Clears the previous case's file, so that the `nullopt` case really runs without one.
    std::filesystem::remove(DataPath("Url.ini"));
    if (c.urlIni) WriteData("Url.ini", *c.urlIni);
    MainWindow form(sim->desktop());
    sim->Boot(form);
    EXPECT_EQ(form.Posting.addressParts().first, c.url1);
    EXPECT_EQ(form.Posting.addressParts().second, c.url2);
    // File number 1 is free again whatever the read did.
    EXPECT_EQ(files.AtEnd(), std::nullopt);
    // `files` is shared by all cases, so the probe is closed again before the next one.
    EXPECT_TRUE(files.OpenAppend(DataPath("probe")));
    files.CloseAll();
  }
}

TEST_F(StartupTest, MissingDataFolderLeavesBothPartsEmpty) {
  std::filesystem::remove_all(folder / "Data");
  MainWindow& form = Boot();
  EXPECT_EQ(form.Posting.addressParts().first, "");
  EXPECT_EQ(form.Posting.addressParts().second, "");
  EXPECT_TRUE(form.ClockTimer.Enabled());
}

// The folder's text is joined as it stands: a trailing separator gives "//", which still opens.
TEST_F(StartupTest, ApplicationFolderJoinedWithoutNormalising) {
  WriteData("Url.ini", "a,b");
  sim = std::make_unique<sim::SimDesktop>(files, folder.string() + "/", kStartMs);
  MainWindow& form = Boot();
  EXPECT_EQ(form.Posting.addressParts().first, "a");
  EXPECT_EQ(form.Posting.addressParts().second, "b");
}

TEST_F(StartupTest, UrlIniIsReadOnlyAtStart) {
  WriteData("Url.ini", "a,b");
  MainWindow& form = Boot();
  WriteData("Url.ini", "c,d");
  // Five seconds of clock ticks pass over the changed file without the parts following it.
  sim->RunFor(5000);
  EXPECT_EQ(form.Posting.addressParts().first, "a");
  EXPECT_EQ(form.Posting.addressParts().second, "b");
}

TEST_F(StartupTest, InitialValues) {
  MainWindow form(sim->desktop());
  // Colour values hold blue * 65536 + green * 256 + red.
  EXPECT_EQ(kDarkRed, 128u);
  // Blue alone: 128 * 65536. The grey below has 224 in all three places: 14680064 + 57344 + 224.
  EXPECT_EQ(kNavy, 8388608u);
  EXPECT_EQ(kLightGrey, 14737632u);
  EXPECT_EQ(form.StatusBarLabel.BackColour(), kDarkRed);
  EXPECT_EQ(form.LightLabel.BackColour(), kDarkRed);

  // The light is the one control that starts hidden.
  for (Control* c : form.AllControls()) EXPECT_EQ(c->Visible(), c != &form.LightLabel) << c->Name();
  EXPECT_EQ(form.ClockBox.Text(), "");
  for (Label* l : {&form.StatusBarLabel, &form.LightLabel}) EXPECT_EQ(l->Caption(), "") << l->Name();
  for (Timer* t : form.AllTimers()) EXPECT_EQ(t->Enabled(), t == &form.ClockTimer) << t->Name();
  EXPECT_EQ(form.Light.SweepDirection, 0);
}

TEST_F(StartupTest, LoadSetsClockClearsSweepAndShowsTheStrip) {
  WriteData("Url.ini", "a,b");
  MainWindow form(sim->desktop());
  form.Light.SweepDirection = -1;  // whatever it held, the load clears it
  sim->Boot(form);
  EXPECT_EQ(form.ClockBox.Text(), "12:00:00");
  EXPECT_EQ(form.Light.SweepDirection, 0);
  for (Timer* t : form.AllTimers()) EXPECT_EQ(t->Enabled(), t == &form.ClockTimer) << t->Name();
  EXPECT_FALSE(form.Posting.Busy());
  EXPECT_TRUE(sim->IsVisible());
  EXPECT_EQ(sim->OuterWidth(), kOuterWidth);
  EXPECT_EQ(sim->OuterHeight(), kOuterHeight);
}

// A failed step of the load skips that step only.
TEST_F(StartupTest, FailedTimeReadSkipsOnlyTheClockStep) {
  WriteData("Url.ini", "a,b");
  sim->timeText = [](std::int64_t) { return std::nullopt; };
  MainWindow form(sim->desktop());
  // Not zero, so the zero expected below proves that the load went on past the failed clock step.
  form.Light.SweepDirection = 1;
  sim->Boot(form);
  EXPECT_EQ(form.ClockBox.Text(), "");
  EXPECT_EQ(form.Light.SweepDirection, 0);
  EXPECT_TRUE(form.ClockTimer.Enabled());
  EXPECT_EQ(form.Posting.addressParts().first, "a");
  EXPECT_EQ(form.Posting.addressParts().second, "b");
}

}  // namespace
}  // namespace postclock::testing

#include <gtest/gtest.h>

#include <string>

#include "SimFixture.h"
#include "tray/TrayIcon.h"

namespace postclock::testing {
namespace {

using platform::TrayActivation;
using platform::WindowState;

// The record keeps the whole tip: each area shows what it can of it (Utf16Within for Windows).
TEST(TrayData, TipIsTheWholeTextDecoded) {
  struct Case {
    std::string tip;
    std::u32string expected;
  };
  const Case cases[] = {
      {"Postclock", U"Postclock"},
      {"", U""},
      {"caf\xc3\xa9 \xf0\x9f\x95\x90", U"caf\u00e9 \U0001F550"},  // one character each
      {"bad \xe9 byte", U"bad \u00e9 byte"},                      // a stray byte as Latin-1
      {std::string(63, 'a'), std::u32string(63, U'a')},
      {std::string(200, 'b') + "\nc", std::u32string(200, U'b') + U"\nc"},  // no field to cut it to
  };
  for (const Case& c : cases) {
    platform::NotifyIconData d;
    d.szTip = std::u32string(300, U'x');  // whatever an earlier add left
    FillTrayData(d, 0x123, 0x456, c.tip, 512);
    EXPECT_EQ(d.szTip, c.expected) << c.tip;
  }
}

class Tray : public SimFixture {
 protected:
  void SetUp() override { Boot(); }
  void Activate(TrayActivation a) { sim->ActivateTrayIcon(a); }
  void ExpectShown() {
    EXPECT_EQ(sim->State(), WindowState::Normal);
    EXPECT_TRUE(sim->IsVisible());
  }
  void ExpectInTray() {
    EXPECT_EQ(sim->State(), WindowState::Minimized);
    EXPECT_FALSE(sim->IsVisible());
    EXPECT_TRUE(sim->Has(sim->kWindowHandle, 1));
  }
};

TEST_F(Tray, TraybarAddsTheIconWithItsRecordThenHides) {
  form->TrayButton.Click();
  ASSERT_EQ(sim->addCalls.size(), 1u);
  const platform::NotifyIconData& d = form->Tray.record();
  EXPECT_EQ(d.cbSize, 88u);
  EXPECT_EQ(d.hWnd, sim->kWindowHandle);
  EXPECT_EQ(d.uID, 1u);
  EXPECT_EQ(d.uFlags, 7u);
  EXPECT_EQ(d.uCallbackMessage, 512u);
  EXPECT_EQ(d.hIcon, sim->kIconHandle);
  // A fresh start is paused, and the icon says so, and why no post could be opened anyway.
  const std::u32string head = U"Postclock: paused, no post goes out\nUrl.ini: cannot be read";
  EXPECT_EQ(d.szTip.substr(0, head.size()), head);
  EXPECT_EQ(sim->addCalls[0].szTip, d.szTip);
  ExpectInTray();
}

TEST_F(Tray, OnlyClicksOfEitherButtonRestoreAMinimisedWindow) {
  for (TrayActivation a : {TrayActivation::DoubleClick, TrayActivation::MiddleClick}) {
    form->TrayButton.Click();
    Activate(a);
    ExpectInTray();
    EXPECT_TRUE(sim->deleteCalls.empty()) << static_cast<int>(a);
  }
  for (TrayActivation a : {TrayActivation::Click, TrayActivation::ContextClick}) {
    form->TrayButton.Click();
    ExpectInTray();
    Activate(a);
    ExpectShown();
    EXPECT_FALSE(sim->Has(sim->kWindowHandle, 1)) << static_cast<int>(a);
  }
  EXPECT_EQ(sim->deleteCalls.size(), 2u);
}

TEST_F(Tray, AClickOnAnIconLeftWhileTheWindowIsShownRestoresNothing) {
  form->TrayButton.Click();
  Activate(TrayActivation::Click);             // restored; the icon is gone
  sim->icons.insert({sim->kWindowHandle, 1});  // pretend it is still there
  const std::size_t deletes = sim->deleteCalls.size();
  Activate(TrayActivation::Click);
  Activate(TrayActivation::ContextClick);
  ExpectShown();
  EXPECT_EQ(sim->deleteCalls.size(), deletes);
}

TEST_F(Tray, DoubleClickRestoresOnItsFirstClick) {
  form->TrayButton.Click();
  for (TrayActivation a : {TrayActivation::Click, TrayActivation::DoubleClick, TrayActivation::Click}) Activate(a);
  ExpectShown();
  EXPECT_EQ(sim->deleteCalls.size(), 1u);
}

TEST_F(Tray, RemoveBeforeAnyAddPassesTheEmptyRecordAndChangesNothing) {
  form->RestoreFromTray();
  ASSERT_EQ(sim->deleteCalls.size(), 1u);
  EXPECT_EQ(sim->deleteCalls[0].hWnd, 0u);
  EXPECT_EQ(sim->deleteCalls[0].cbSize, 0u);
  ExpectShown();
}

TEST_F(Tray, SecondTraybarWhileTheIconIsThereStillHides) {
  form->TrayButton.Click();
  sim->SetState(WindowState::Normal);  // brought back by other means; the icon stays
  sim->Show();
  form->TrayButton.Click();
  EXPECT_EQ(sim->addCalls.size(), 2u);  // the second add is refused
  ExpectInTray();
  Activate(TrayActivation::ContextClick);
  ExpectShown();
  EXPECT_TRUE(sim->icons.empty());
}

TEST_F(Tray, WithoutANotificationAreaTheWindowOnlyMinimises) {
  sim->hasNotifyArea = false;
  form->TrayButton.Click();
  EXPECT_EQ(sim->addCalls.size(), 1u);
  EXPECT_EQ(sim->State(), WindowState::Minimized);
  EXPECT_TRUE(sim->IsVisible());       // still on the taskbar
  sim->SetState(WindowState::Normal);  // the desktop restores it
  ExpectShown();
}

TEST_F(Tray, TraybarOnAnAlreadyMinimisedWindowAddsTheIconButLeavesTheWindow) {
  sim->SetState(WindowState::Minimized);
  form->TrayButton.Click();
  EXPECT_TRUE(sim->IsVisible());
  EXPECT_TRUE(sim->Has(sim->kWindowHandle, 1));
  Activate(TrayActivation::Click);
  ExpectShown();
  EXPECT_TRUE(sim->icons.empty());
}

}  // namespace
}  // namespace postclock::testing

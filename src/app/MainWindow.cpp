#include "app/MainWindow.h"

#include <algorithm>
#include <initializer_list>

namespace postclock {

MainWindow::MainWindow(platform::Desktop& d) : desktop(d) {
  LightLabel.SetVisible(false);
  LengthLabel.SetVisible(false);
  TextPrefixBox.SetVisible(false);
  LinkPrefixBox.SetVisible(false);
  // The working controls lie below the strip: a focus there is out of sight, and Enter on
  // DispatchButton would dispatch whatever the boxes hold.
  for (Control* c :
       std::initializer_list<Control*>{&PostTextBox, &PostLinkBox, &TextPrefixBox, &LinkPrefixBox, &DispatchButton})
    c->SetTabStop(false);

  // The scan reads the clock's text. On the clock's instants it sees the same texts, a second
  // apart, as on a beat of its own, and the program wakes once a second instead of twice.
  ScanTimer.KeepBeatOf(&ClockTimer);

  // Event wiring: no other event of the window or its controls is handled.
  ClockTimer.onTick = [this] { OnClockTick(); };
  ScanTimer.onTick = [this] { OnScanTick(); };
  LightTimer.onTick = [this] { OnLightTick(); };
  LightTimer.onCatchUp = [this](std::int64_t beats) { OnLightCatchUp(beats); };
  PageWaitTimer.onTick = [this] { OnPageWaitTick(); };
  TabCloseTimer.onTick = [this] { OnTabCloseTick(); };
  PostTextBox.onChange = [this] { OnPostTextChange(); };
  DispatchButton.onClick = [this] { OnDispatch(); };
  StartButton.onClick = [this] { OnStart(); };
  PauseButton.onClick = [this] { OnPause(); };
  ScheduleButton.onClick = [this] { OnSchedule(); };
  ErrorsButton.onClick = [this] { OnErrors(); };
  TrayButton.onClick = [this] { OnTray(); };
  HelpButton.onClick = [this] { OnHelp(); };
  ConnectButton.onClick = [this] { OnConnect(); };
}

std::array<Button*, 7> MainWindow::StripButtons() {
  return {&ConnectButton, &HelpButton, &ScheduleButton, &ErrorsButton, &TrayButton, &PauseButton, &StartButton};
}

std::array<Control*, 16> MainWindow::AllControls() {
  return {&StatusBarLabel, &LightLabel,    &ConnectButton, &ClockBox,      &HelpButton,  &ScheduleButton,
          &ErrorsButton,   &TrayButton,    &PauseButton,   &StartButton,   &PostTextBox, &PostLinkBox,
          &LengthLabel,    &TextPrefixBox, &LinkPrefixBox, &DispatchButton};
}

std::array<Timer*, 5> MainWindow::AllTimers() {
  return {&ClockTimer, &ScanTimer, &LightTimer, &PageWaitTimer, &TabCloseTimer};
}

std::vector<Control*> MainWindow::TabChain() {
  std::vector<Control*> chain;
  for (Control* c : AllControls())
    if (c->TabStop()) chain.push_back(c);
  std::stable_sort(chain.begin(), chain.end(),
                   [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
  return chain;
}

// The fixed size. Each size change raises this event again before it returns; a nested run
// finds a value already in place, and setting a value in place raises nothing, so the nesting
// ends by itself. Refused while minimised or maximised.
void MainWindow::OnResize() {
  desktop.window.SetOuterWidth(kOuterWidth);
  desktop.window.SetOuterHeight(kOuterHeight);
}

}  // namespace postclock

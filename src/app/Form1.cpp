#include "app/Form1.h"

#include <algorithm>
#include <initializer_list>

namespace postclock {

Form1::Form1(platform::Desktop& d) : desktop(d) {
  Label2.SetVisible(false);
  La.SetVisible(false);
  URL1.SetVisible(false);
  URL2.SetVisible(false);
  // The working controls lie below the strip: a focus there is out of sight, and Enter on
  // Command1 would dispatch whatever the boxes hold.
  for (Control* c : std::initializer_list<Control*>{&Text1, &Text2, &URL1, &URL2, &Command1}) c->SetTabStop(false);

  // The scan reads the clock's text. On the clock's instants it sees the same texts, a second
  // apart, as on a beat of its own, and the program wakes once a second instead of twice.
  Timer1.KeepBeatOf(&Ora);

  // Event wiring: no other event of the window or its controls is handled.
  Ora.onTick = [this] { Ora_Timer(); };
  Timer1.onTick = [this] { Timer1_Timer(); };
  Kitt.onTick = [this] { Kitt_Timer(); };
  Kitt.onCatchUp = [this](std::int64_t beats) { Kitt_CatchUp(beats); };
  Chiudi.onTick = [this] { Chiudi_Timer(); };
  Fine.onTick = [this] { Fine_Timer(); };
  Text1.onChange = [this] { Text1_Change(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  Command6.onClick = [this] { Command6_Click(); };
  Command7.onClick = [this] { Command7_Click(); };
  Command8.onClick = [this] { Command8_Click(); };
}

std::array<Button*, 7> Form1::StripButtons() {
  return {&Command8, &Command7, &Command4, &Command5, &Command6, &Command3, &Command2};
}

std::array<Control*, 16> Form1::AllControls() {
  return {&Label1, &Label2, &Command8, &Text3, &Command7, &Command4, &Command5, &Command6,
          &Command3, &Command2, &Text1, &Text2, &La, &URL1, &URL2, &Command1};
}

std::array<Timer*, 5> Form1::AllTimers() { return {&Ora, &Timer1, &Kitt, &Chiudi, &Fine}; }

std::vector<Control*> Form1::TabChain() {
  std::vector<Control*> chain;
  for (Control* c : AllControls())
    if (c->TabStop()) chain.push_back(c);
  std::stable_sort(chain.begin(), chain.end(), [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
  return chain;
}

// The fixed size. Each size change raises this event again before it returns; a nested run
// finds a value already in place, and setting a value in place raises nothing, so the nesting
// ends by itself. Refused while minimised or maximised.
void Form1::Form_Resize() {
  desktop.window.SetOuterWidth(kOuterWidth);
  desktop.window.SetOuterHeight(kOuterHeight);
}

}  // namespace postclock

#include "app/Form1.h"

namespace postclock {
// PLACEHOLDER: being written
void Form1::Command6_Click() {}
void Form1::GoToTray() {}
void Form1::RestoreFromTray() {}
void Form1::Form_MouseMove(int, int, float, float) {}
}  // namespace postclock

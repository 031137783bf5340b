#include "app/Form1.h"

namespace postclock {
// PLACEHOLDER: being written
void Form1::Command2_Click() {}
void Form1::Command3_Click() {}
void Form1::Kitt_Timer() {}
}  // namespace postclock

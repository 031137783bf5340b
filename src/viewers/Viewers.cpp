#include "app/Form1.h"

namespace postclock {
// PLACEHOLDER: being written
void Form1::Command4_Click() {}
void Form1::Command5_Click() {}
void Form1::Command7_Click() {}
void Form1::Command8_Click() {}
}  // namespace postclock

#include "app/Form1.h"

namespace postclock {
// PLACEHOLDER: being written
void Form1::Text1_Change() {}
void Form1::Command1_Click() {}
}  // namespace postclock

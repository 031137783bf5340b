#include "app/Form1.h"

namespace postclock {
// PLACEHOLDER: being written
void Form1::Timer1_Timer() {}
}  // namespace postclock

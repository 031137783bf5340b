#include "app/Form1.h"

namespace postclock {
// PLACEHOLDER: being written
void Form1::Chiudi_Timer() {}
void Form1::Fine_Timer() {}
}  // namespace postclock

#pragma once

#include <string_view>

namespace postclock {

class Form1;

namespace posting {

// The post in Form1::Posting could not be opened (`reason` says why, in the opener's words):
// it is logged at once with the reason, and standard error says so after whatever the opener
// itself printed there.
void OpenFailed(Form1& form, std::string_view reason);

}  // namespace posting
}  // namespace postclock

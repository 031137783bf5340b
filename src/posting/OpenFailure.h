#pragma once

#include <string_view>

namespace postclock {

class MainWindow;

namespace posting {

// The post in MainWindow::Posting could not be opened (`reason` says why, in the opener's words):
// it is logged at once with the reason, and standard error says so after whatever the opener
// itself printed there.
void OpenFailed(MainWindow& form, std::string_view reason);

}  // namespace posting
}  // namespace postclock

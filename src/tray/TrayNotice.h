#pragma once

#include <string_view>

namespace postclock {

class MainWindow;

// Tells the user at the tray icon what became of a post that did not go out, while the window
// is in the tray and the status bar out of sight; nothing otherwise.
void TrayNotice(MainWindow& form, std::string_view outcome, std::string_view text);

}  // namespace postclock

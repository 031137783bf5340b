#pragma once

namespace postclock {

class MainWindow;

namespace posting {

// Starts the watch of a post's window; called just before its address is handed to the
// browser, with Posting.browserNames set.
void BeginSubmission(MainWindow& form);

}  // namespace posting
}  // namespace postclock

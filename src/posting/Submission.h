#pragma once

namespace postclock {

class Form1;

namespace posting {

// Starts the watch of a post's window; called just before its address is handed to the
// browser, with Posting.browserNames set.
void BeginSubmission(Form1& form);

}  // namespace posting
}  // namespace postclock

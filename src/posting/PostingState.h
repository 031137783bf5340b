#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace postclock::posting {

// What the submission sequence remembers between dispatch and its ticks.
struct PostingState {
  // The post that was opened, for the log if its keys cannot be sent.
  std::string text, link;
  // The class names of the browser the address was handed to; empty when it cannot be told.
  std::vector<std::string> browserNames;
  // The shell's number for the opening of the post's address; 0 when none is under way.
  std::uint64_t openRequest = 0;
  // The window that received the submit keys; only it may receive Ctrl+W.
  std::optional<std::uint64_t> submittedTo;
};

}  // namespace postclock::posting

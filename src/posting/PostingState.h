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
  // The window that received the submit keys; only it may receive Ctrl+W.
  std::optional<std::uint64_t> submittedTo;
};

}  // namespace postclock::posting

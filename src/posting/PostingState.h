#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Keyboard.h"

namespace postclock::posting {

// What the submission sequence remembers between dispatch and its ticks.
struct PostingState {
  // The post that was opened, for the log if its keys cannot be sent.
  std::string text, link;
  // The window that had the focus when the address was opened; nullopt when it could not be
  // told. The browser's window, or a new tab's title in it, has to replace it before any key
  // goes out.
  std::optional<platform::FocusInfo> focusAtOpen;
  // The window that received the submit keys; only it may receive Ctrl+W.
  std::optional<std::uint64_t> submittedTo;
};

}  // namespace postclock::posting

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "posting/PostDocument.h"
#include "posting/PostWindow.h"

namespace postclock::posting {

// What the submission sequence remembers between dispatch and its ticks.
struct PostingState {
  // The post that was opened, for the log if its keys cannot be sent.
  std::string text, link;
  // The address handed to the browser.
  std::string address;
  // The class names of the browser the address was handed to; empty when it cannot be told.
  std::vector<std::string> browserNames;
  // The shell's number for the opening of the post's address; 0 when none is under way.
  std::uint64_t openRequest = 0;
  // When the address was opened, and when the submit keys went.
  std::int64_t openedAtMs = 0, keysAtMs = 0;
  // The post's window and its page, as the sequence has seen them.
  PostWindowWatch watch;
  // The page was there but the screen was locked at the last look.
  bool lockedWhenReady = false;
  // The process whose documents are followed; 0 for none.
  std::int64_t documentsOf = 0;
  // What the browser last said against the keys; Untold when it says nothing.
  DocumentCheck documentCheck = DocumentCheck::Untold;
  // The document the keys went to, when the browser told it: the proof of submission is then
  // that it moved on or went.
  std::optional<std::string> documentAtKeys;
  bool documentMoved = false;
};

}  // namespace postclock::posting

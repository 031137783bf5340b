#pragma once

namespace postclock::posting {

// What the submission sequence remembers between dispatch and its ticks.
struct PostingState {};

}  // namespace postclock::posting

#pragma once

#include <cstdint>
#include <string>

namespace postclock::posting {

// One post as the schedule gives it, handed from the scanner to the posting sequence.
struct Post {
  std::string text, link;
  std::int64_t dueSecond = 0;  // real time, seconds since the epoch
};

}  // namespace postclock::posting

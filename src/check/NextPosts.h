#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/ClockTexts.h"

namespace postclock::check {

// A post due within the coming 24 hours, and how the scanner will serve it.
struct NextPost {
  std::int64_t second = 0;  // real time it is due
  std::size_t line = 0;     // in the schedule, from 1
  std::string time;         // as the line writes it, without its date
  std::string text, link;
  bool logged = false;    // logged in Errors.db instead of posted (too long, a control character)
  std::int64_t turn = 0;  // when the scanner gets to it, `second` or later
  bool missed = false;    // more than a minute late: logged as missed instead
};

// The first posts of the coming 24 hours in the order the scanner serves them: the earliest
// second first, the upper line first within a second, dated lines among the others. Keeps no
// more than about twice `count` posts, whatever the file's length.
class NextPosts {
 public:
  NextPosts(const ClockTexts& texts, std::int64_t now, std::size_t count) : texts_(texts), now_(now), count_(count) {}

  // One decoded line of the file, in file order.
  void AddLine(std::size_t number, std::string_view line);
  // The first `count` posts, each with its turn in the serving model.
  std::vector<NextPost> Finish();

 private:
  void KeepFirst();

  const ClockTexts& texts_;
  const std::int64_t now_;
  const std::size_t count_;
  std::vector<NextPost> posts_;
};

}  // namespace postclock::check

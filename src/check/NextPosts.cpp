/*
 * Gathers the earliest posts due within 24 hours as the schedule's lines come in, then works out
 * how the scanner will get through them. AddLine turns a line into a due second and stores it,
 * KeepFirst trims the store from time to time, and Finish sorts what is left and plays it through
 * the serving model. Finish moves the list out, so it is called once, after the last line.
 */
#include "check/NextPosts.h"

#include <algorithm>

#include "check/DatedLines.h"
#include "posting/PostAddress.h"
#include "posting/PostLength.h"
#include "scheduler/ScheduleLine.h"
#include "scheduler/ServingModel.h"

namespace postclock::check {

namespace {

bool Before(const NextPost& a, const NextPost& b) {
  return a.second != b.second ? a.second < b.second : a.line < b.line;
}

// Dispatch logs such a post instead of opening it.
bool Logged(std::string_view text, std::string_view link) {
  return posting::PostLength(text) > posting::kMaxPostLength || posting::FirstControlCharacter(text).has_value() ||
         posting::FirstControlCharacter(link).has_value();
}

}  // namespace

void NextPosts::AddLine(std::size_t number, std::string_view line) {
  if (line.empty() || count_ == 0) return;
  const auto fields = scheduler::SplitScheduleLine(line);
  std::string_view time = fields.time;
  // The whole field is tried as a daily time first; only when no second shows it is it split into
  // date and time.
  auto second = NextShowing(texts_, now_, time);
  if (!second) {
    const auto dated = scheduler::SplitDated(fields.time);
    if (!dated) return;
    const auto place = PlaceDated(texts_, now_, *dated);
    if (place.kind != DatedPlace::Kind::Due) return;
    second = place.second;
    time = dated->time;
  }
  NextPost& post = posts_.emplace_back();
  post.second = *second;
  post.line = number;
  post.time.assign(time);
  post.text.assign(fields.text);
  post.link.assign(fields.link);
  post.logged = Logged(fields.text, fields.link);
  // With a count of 10 the 84th post triggers a trim back to 10, so the cost of trimming is spread
  // over many lines.
  if (posts_.size() >= 2 * count_ + 64) KeepFirst();
}

void NextPosts::KeepFirst() {
  if (posts_.size() <= count_) return;
  std::nth_element(posts_.begin(), posts_.begin() + static_cast<std::ptrdiff_t>(count_), posts_.end(), Before);
  posts_.resize(count_);
}

std::vector<NextPost> NextPosts::Finish() {
  KeepFirst();
  std::sort(posts_.begin(), posts_.end(), Before);
  // Those before the first `count` in serving order are all among them, so their turns are
  // played whole.
  scheduler::ServingModel serving;
  for (NextPost& post : posts_) {
    // Turn is asked before Serve, which takes up the scanner's time for this post.
    post.turn = serving.Turn(post.second);
    post.missed = !serving.Serve(post.second, post.logged ? scheduler::ServingModel::kSecondsPerLoggedPost
                                                          : scheduler::ServingModel::kSecondsPerPost);
  }
  return std::move(posts_);
}

}  // namespace postclock::check

#include <string>

#include "posting/PostAddress.h"
#include "posting/PostLength.h"
#include "posting/PostSequence.h"
#include "posting/WhyNotOpened.h"
#include "shell/OpenDocument.h"

namespace postclock::posting {

PostSequence::PostSequence(platform::Desktop& desktop, Logs& logs) : desktop_(desktop), logs_(logs) {
  PageWaitTimer.onTick = [this] { OnPageWaitTick(); };
  TabCloseTimer.onTick = [this] { OnTabCloseTick(); };
}

void PostSequence::Dispatch(const Post& post) {
  // Over the limit, or not counted: the post goes to the log and nothing else happens. The count
  // is first taken for a post with a text, so an empty text before any such post has none.
  if (!post.text.empty()) counted_ = true;
  if (!counted_ || PostLength(post.text) > kMaxPostLength) {
    logs_.LogUnsent(Outcome::TooLong, {}, post.text, post.link);
    return;
  }

  if (const auto why = WhyNotOpened(parts_.first, post.link, post.text, parts_.second)) {
    logs_.LogUnsent(Outcome::NotSent, *why, post.text, post.link);
    return;
  }
  // Keys the desktop lets nowhere would leave the page open with nothing typed.
  if (const auto why = desktop_.keyboard.WhyNoKeys(); !why.empty()) {
    logs_.LogUnsent(Outcome::NotSent, why, post.text, post.link);
    return;
  }
  const std::string address = ComposePostAddress(parts_.first, post.link, post.text, parts_.second);
  state_.address = address;
  state_.text = post.text;
  state_.link = post.link;
  // Before the browser is asked, so that its window can be told from those already there.
  state_.browserNames = desktop_.shell.HandlerWindowNames(address);
  BeginSubmission();
  state_.openRequest = OpenDocument(desktop_.shell, desktop_.window, address);
  // No browser window can come for an address that was not handed over: no keys are waited for.
  if (state_.openRequest == 0) {
    OpenFailed(desktop_.shell.LastError());
    return;
  }
  PageWaitTimer.SetEnabled(true);
}

}  // namespace postclock::posting

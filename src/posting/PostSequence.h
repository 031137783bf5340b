#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "posting/AddressParts.h"
#include "posting/Logs.h"
#include "posting/Post.h"
#include "posting/PostingState.h"

namespace postclock::posting {

// One post at a time, from its address handed to the browser to its keys and its closed tab:
// the page is waited for, the submit keys typed into it, and the tab closed once the page it
// led to shows. What became of the post goes into the logs.
class PostSequence {
 public:
  PostSequence(platform::Desktop& desktop, Logs& logs);
  PostSequence(const PostSequence&) = delete;
  PostSequence& operator=(const PostSequence&) = delete;

  // Both look at the post's window four times a second while they wait.
  Timer PageWaitTimer{"PageWaitTimer", 250, false};
  Timer TabCloseTimer{"TabCloseTimer", 250, false};

  // Called when a post that was opened is done with (sent, logged or given up): the scanner may
  // go on.
  std::function<void()> onDone;

  void SetAddressParts(AddressParts parts) { parts_ = std::move(parts); }
  const AddressParts& addressParts() const { return parts_; }
  // What the session adds to the reason a post's keys did not go out; empty for nothing.
  void SetSessionNote(std::string note) { sessionNote_ = std::move(note); }

  // A post that is too long or cannot be opened is logged at once; any other is opened and its
  // page waited for.
  void Dispatch(const Post& post);
  // From the open until the keys went, and from then until the tab closes.
  bool Busy() const { return PageWaitTimer.Enabled() || TabCloseTimer.Enabled(); }
  // The post under way, or the last one opened.
  const PostingState& state() const { return state_; }

  // The shell reports openers that failed after they started (Shell::TakeOpenFailures).
  void OpenerEnded();
  // The program ends while the page waits for the keys, and while the page after the keys is
  // not yet seen: each leaves its line in the logs. Both are safe to run twice.
  void EndBeforeKeys();
  void EndAfterKeys();

 private:
  void OnPageWaitTick();
  void OnTabCloseTick();
  void BeginSubmission();
  void OpenFailed(std::string_view reason);
  void GiveUp(std::string_view reason);
  std::optional<std::string> TypeSubmitKeys();
  void FollowDocuments(std::int64_t pid);
  void LookAtDocumentAfterKeys(const std::optional<platform::FocusInfo>& focus);
  bool SubmissionConfirmed() const;
  void Done() {
    if (onDone) onDone();
  }

  platform::Desktop& desktop_;
  Logs& logs_;
  AddressParts parts_;
  std::string sessionNote_;
  PostingState state_;
  // Whether a post with a text has come: until one did, a post counts as not counted yet.
  bool counted_ = false;
};

}  // namespace postclock::posting

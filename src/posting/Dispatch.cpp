#include <charconv>
#include <optional>
#include <string>

#include "app/MainWindow.h"
#include "posting/History.h"
#include "posting/OpenFailure.h"
#include "posting/PostAddress.h"
#include "posting/PostLength.h"
#include "posting/Submission.h"
#include "posting/WhyNotOpened.h"
#include "shell/OpenDocument.h"

namespace postclock {

namespace {

// The caption as a number; nullopt unless the whole caption is one.
std::optional<double> CaptionNumber(const std::string& caption) {
  double value = 0;
  const char* end = caption.data() + caption.size();
  auto [ptr, ec] = std::from_chars(caption.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

void MainWindow::OnPostTextChange() { LengthLabel.SetCaption(std::to_string(posting::PostLength(PostTextBox.Text()))); }

void MainWindow::OnDispatch() {
  // Over the limit, or not counted yet (LengthLabel is empty until PostTextBox first changes): the post goes
  // to the log and nothing else happens.
  const auto count = CaptionNumber(LengthLabel.Caption());
  if (!count || !(*count <= static_cast<double>(posting::kMaxPostLength))) {
    posting::LogUnsent(*this, posting::Outcome::TooLong, {}, PostTextBox.Text(), PostLinkBox.Text());
    return;
  }

  if (const auto why =
          posting::WhyNotOpened(TextPrefixBox.Text(), PostLinkBox.Text(), PostTextBox.Text(), LinkPrefixBox.Text())) {
    posting::LogUnsent(*this, posting::Outcome::NotSent, *why, PostTextBox.Text(), PostLinkBox.Text());
    return;
  }
  const std::string address =
      posting::ComposePostAddress(TextPrefixBox.Text(), PostLinkBox.Text(), PostTextBox.Text(), LinkPrefixBox.Text());
  Posting.text = PostTextBox.Text();
  Posting.link = PostLinkBox.Text();
  // Before the browser is asked, so that its window can be told from those already there.
  Posting.browserNames = desktop.shell.HandlerWindowNames(address);
  posting::BeginSubmission(*this);
  Posting.openRequest = OpenDocument(desktop.shell, desktop.window, address);
  // No browser window can come for an address that was not handed over: no keys are waited for.
  if (Posting.openRequest == 0) {
    posting::OpenFailed(*this, desktop.shell.LastError());
    return;
  }
  PageWaitTimer.SetEnabled(true);
}

}  // namespace postclock

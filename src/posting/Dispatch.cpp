#include <charconv>
#include <optional>
#include <string>

#include "app/Form1.h"
#include "posting/History.h"
#include "posting/OpenFailure.h"
#include "posting/PostAddress.h"
#include "posting/WhyNotOpened.h"
#include "posting/Submission.h"
#include "platform/Utf8.h"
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

void Form1::Text1_Change() { La.SetCaption(std::to_string(platform::Utf16Length(Text1.Text()))); }

void Form1::Command1_Click() {
  // Over the limit, or not counted yet (La is empty until Text1 first changes): the post goes
  // to the log and nothing else happens.
  const auto count = CaptionNumber(La.Caption());
  if (!count || !(*count <= 140)) {
    posting::LogUnsent(*this, posting::Outcome::TooLong, {}, Text1.Text(), Text2.Text());
    return;
  }

  if (const auto why = posting::WhyNotOpened(URL1.Text(), Text2.Text(), Text1.Text(), URL2.Text())) {
    posting::LogUnsent(*this, posting::Outcome::NotSent, *why, Text1.Text(), Text2.Text());
    return;
  }
  const std::string address = posting::ComposePostAddress(URL1.Text(), Text2.Text(), Text1.Text(), URL2.Text());
  Posting.text = Text1.Text();
  Posting.link = Text2.Text();
  // Before the browser is asked, so that its window can be told from those already there.
  Posting.browserNames = desktop.shell.HandlerWindowNames(address);
  posting::BeginSubmission(*this);
  Posting.openRequest = OpenDocument(desktop.shell, desktop.window, address);
  // No browser window can come for an address that was not handed over: no keys are waited for.
  if (Posting.openRequest == 0) {
    posting::OpenFailed(*this, desktop.shell.LastError());
    return;
  }
  Chiudi.SetEnabled(true);
}

}  // namespace postclock

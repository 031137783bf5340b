/*
 * Walks a portal session through version, create, select and start, one answer at a time. Ask
 * sends the first call and each good answer before the last sends the next; step_ names the answer
 * now awaited, so one that comes at another step is dropped. Callers see state_, which turns
 * Granted only when the start answer includes a keyboard. Refusals, failures and losses all pass
 * through End, which clears the step and the handle, and from there only Ask begins again.
 */
#include "platform/portal/RemoteDesktop.h"

namespace postclock::portal {

namespace {

constexpr std::string_view kNotAsked = "the desktop was not asked for the keyboard";
constexpr std::string_view kAsking = "the desktop has not granted the keyboard yet";
constexpr std::string_view kRefused = "the desktop refused the keyboard";
constexpr std::string_view kFailed = "the desktop could not give the keyboard";
constexpr std::string_view kNoKeyboard = "the desktop gave no keyboard";
constexpr std::string_view kNotOffered = "the desktop portal offers no remote keyboard";
constexpr std::string_view kClosed = "the desktop closed the keyboard's session";
constexpr std::string_view kKeysRefused = "the desktop refused the keys";
constexpr std::string_view kGone = "the desktop portal left the session bus";

constexpr std::uint32_t kCancelled = 1;
constexpr std::uint32_t kPrimingKeysym = 0xffe1;  // Shift_L

}  // namespace

RemoteDesktop::RemoteDesktop(PortalCalls& calls, TokenStore& tokens, platform::Diagnostics& diagnostics)
    : calls_(calls), tokens_(tokens), diagnostics_(diagnostics) {}

void RemoteDesktop::Ask() {
  // Refused and Lost pass this test as NotAsked does, so a later Ask goes through all the steps
  // afresh.
  if (state_ == State::Granted || state_ == State::Asking) return;
  state_ = State::Asking;
  step_ = Step::Version;
  session_.clear();
  calls_.AskVersion();
}

void RemoteDesktop::Offered(std::uint32_t version) {
  if (step_ != Step::Version) return;
  // Kept for SessionCreated, which decides from it whether to ask for a session that can be
  // restored.
  version_ = version;
  step_ = Step::Create;
  calls_.CreateSession();
}

void RemoteDesktop::NotOffered(std::string_view error) {
  if (step_ != Step::Version) return;
  End(State::Refused, kNotOffered, error);
}

void RemoteDesktop::SessionCreated(std::uint32_t response, const std::string& session) {
  if (step_ != Step::Create) return;
  // The later calls all need the handle, so a zero response without one fails too, with the detail
  // "creating the session: response 0".
  if (response != 0 || session.empty()) return Refuse(response, "creating the session");
  session_ = session;
  step_ = Step::Select;
  // Without persistence a token means nothing to the portal, and the one kept stays for a
  // desktop that gains it.
  const bool persist = version_ >= kPersistVersion;
  const std::string token = persist ? tokens_.Load().value_or(std::string()) : std::string();
  calls_.SelectDevices(session_, kKeyboard, persist, token);
}

void RemoteDesktop::DevicesSelected(std::uint32_t response) {
  if (step_ != Step::Select) return;
  if (response != 0) return Refuse(response, "selecting the keyboard");
  step_ = Step::Start;
  calls_.Start(session_);
}

void RemoteDesktop::Started(std::uint32_t response, std::uint32_t devices,
                            const std::optional<std::string>& restoreToken) {
  if (step_ != Step::Start) return;
  if (response != 0) return Refuse(response, "starting the session");
  // Each start hands out a new token and spends the old one.
  if (restoreToken && !restoreToken->empty()) {
    // A token that cannot be saved only warns; the session itself goes on to be granted.
    if (const std::string error = tokens_.Save(*restoreToken); !error.empty())
      diagnostics_.Warn("keys through the desktop portal: the session's token cannot be kept (" + error +
                        "): the desktop asks again at the next start");
  }
  // `devices` is a set of bits: 3 & 1 gives 1 and passes, 2 & 1 gives 0 and ends the session.
  // Close must come before End, which empties session_.
  if ((devices & kKeyboard) == 0) {
    calls_.Close(session_);
    return End(State::Refused, kNoKeyboard, "the session has no keyboard");
  }
  step_ = Step::None;
  state_ = State::Granted;
  why_ = {};
  // A new session loses its first key (mutter's does, under the portal): a tap of Shift, which
  // types nothing, takes that place, long before a post's page waits for its keys.
  calls_.Keysym(session_, kPrimingKeysym, true);
  calls_.Keysym(session_, kPrimingKeysym, false);
}

void RemoteDesktop::CallFailed(std::string_view error) {
  // A granted session has no step, so an error that arrives late from the asking cannot end it;
  // failed keys go to KeysRefused instead.
  if (step_ == Step::None) return;
  if (!session_.empty()) calls_.Close(session_);
  End(State::Refused, kFailed, error);
}

void RemoteDesktop::Closed(const std::string& session) {
  // The handle is still empty during the first steps of an asking, so without the first test an
  // empty name would match it. A late closing of an earlier session names another handle and is
  // ignored.
  if (session.empty() || session != session_) return;
  if (state_ != State::Granted && state_ != State::Asking) return;
  End(State::Lost, kClosed, {});
}

void RemoteDesktop::PortalGone() {
  if (state_ != State::Granted && state_ != State::Asking) return;
  End(State::Lost, kGone, {});
}

void RemoteDesktop::KeysRefused(std::string_view error) {
  // The first refused key leaves the state at Lost, so errors from further keys already sent
  // neither close nor warn again.
  if (state_ != State::Granted) return;
  calls_.Close(session_);
  End(State::Lost, kKeysRefused, error);
}

std::string_view RemoteDesktop::WhyNot() const {
  switch (state_) {
    case State::NotAsked:
      return kNotAsked;
    case State::Asking:
      return kAsking;
    case State::Granted:
      return {};
    case State::Refused:
    case State::Lost:
      return why_;
  }
  return kNotAsked;
}

bool RemoteDesktop::Keysym(std::uint32_t keysym, bool pressed) {
  if (state_ != State::Granted) return false;
  calls_.Keysym(session_, keysym, pressed);
  return true;
}

void RemoteDesktop::Refuse(std::uint32_t response, std::string_view at) {
  if (!session_.empty()) calls_.Close(session_);
  // Response 1 is the user's own no and needs no detail. Response 2 while selecting gives the
  // detail "selecting the keyboard: response 2".
  if (response == kCancelled) return End(State::Refused, kRefused, {});
  End(State::Refused, kFailed, std::string(at) + ": response " + std::to_string(response));
}

void RemoteDesktop::End(State state, std::string_view why, std::string_view detail) {
  state_ = state;
  step_ = Step::None;
  // Only a view is kept and WhyNot hands it out later, so `why` must outlive the call, as the
  // constants above do; `detail` is used up here and may be temporary.
  why_ = why;
  session_.clear();
  std::string line = "keys through the desktop portal: ";
  line += why;
  if (!detail.empty()) {
    line += " (";
    line += detail;
    line += ')';
  }
  line += "; no post goes out until Start is pressed again";
  diagnostics_.Warn(line);
}

}  // namespace postclock::portal

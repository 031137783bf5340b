#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Diagnostics.h"

namespace postclock::portal {

// The desktop portal's remote-desktop calls, each sent without waiting: its answer comes back
// later through the RemoteDesktop method named beside it.
class PortalCalls {
 public:
  virtual ~PortalCalls() = default;
  // Whether the portal offers the interface, and its version: Offered or NotOffered.
  virtual void AskVersion() = 0;
  // SessionCreated.
  virtual void CreateSession() = 0;
  // DevicesSelected. `persist`: ask for a session that later starts can restore (persist mode
  // 2), with the token of the last one where there is one.
  virtual void SelectDevices(const std::string& session, std::uint32_t types, bool persist,
                             const std::string& restoreToken) = 0;
  // Started; the desktop may show its consent dialog first.
  virtual void Start(const std::string& session) = 0;
  virtual void Close(const std::string& session) = 0;
  virtual void Keysym(const std::string& session, std::uint32_t keysym, bool pressed) = 0;
};

// Where the token that restores a granted session is kept between runs.
class TokenStore {
 public:
  virtual ~TokenStore() = default;
  virtual std::optional<std::string> Load() = 0;
  // What kept the token from being saved; empty when it was.
  virtual std::string Save(const std::string& token) = 0;
};

// The keyboard session's life with the desktop portal: asked for when the user starts the
// schedule, then granted, refused or lost. A refused or lost session is said once and asked
// for again only at the next start: a portal that says no must not see a dialog in a loop.
class RemoteDesktop {
 public:
  enum class State { NotAsked, Asking, Granted, Refused, Lost };
  static constexpr std::uint32_t kKeyboard = 1;
  // The first version of the interface that restores sessions.
  static constexpr std::uint32_t kPersistVersion = 2;

  RemoteDesktop(PortalCalls& calls, TokenStore& tokens, platform::Diagnostics& diagnostics);

  // The user started the schedule: a session is asked for unless one is granted or asked for.
  void Ask();

  // The portal's answers. `response`: 0 granted, 1 cancelled by the user, 2 anything else.
  void Offered(std::uint32_t version);
  void NotOffered(std::string_view error);
  void SessionCreated(std::uint32_t response, const std::string& session);
  void DevicesSelected(std::uint32_t response);
  void Started(std::uint32_t response, std::uint32_t devices, const std::optional<std::string>& restoreToken);
  // A call of the current asking returned an error instead of a request.
  void CallFailed(std::string_view error);
  // The portal closed a session, or left the bus.
  void Closed(const std::string& session);
  void PortalGone();
  // A key sent into the granted session came back with an error.
  void KeysRefused(std::string_view error);

  State state() const { return state_; }
  // The granted session's handle; empty while there is none.
  const std::string& session() const { return session_; }
  // Why no key can go now, in a few words for the logs; empty once granted.
  std::string_view WhyNot() const;
  // Presses or releases one key by keysym; false when no session is granted.
  bool Keysym(std::uint32_t keysym, bool pressed);

 private:
  enum class Step { None, Version, Create, Select, Start };
  void Refuse(std::uint32_t response, std::string_view at);
  void End(State state, std::string_view why, std::string_view detail);

  PortalCalls& calls_;
  TokenStore& tokens_;
  platform::Diagnostics& diagnostics_;
  State state_ = State::NotAsked;
  Step step_ = Step::None;
  std::uint32_t version_ = 0;
  std::string session_;
  std::string_view why_;
};

}  // namespace postclock::portal

#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/portal/RemoteDesktop.h"

namespace postclock::testing {

using portal::RemoteDesktop;

struct Warnings : platform::Diagnostics {
  void Warn(std::string_view message) override { lines.emplace_back(message); }
  std::vector<std::string> lines;
};

struct Tokens : portal::TokenStore {
  std::optional<std::string> Load() override { return kept; }
  std::string Save(const std::string& token) override {
    saved.push_back(token);
    if (!error.empty()) return error;
    kept = token;
    return {};
  }
  std::optional<std::string> kept;
  std::vector<std::string> saved;
  std::string error;
};

// What the portal answers, as the real one would: its version (0: no RemoteDesktop at all),
// each request's response, the devices it grants and the token it hands out. A start shows the
// consent dialog unless the session restores the one `validToken` names.
struct Answers {
  std::uint32_t version = 2;
  std::uint32_t create = 0, select = 0, start = 0;
  std::uint32_t devices = RemoteDesktop::kKeyboard;
  std::string validToken;
  std::string newToken = "token-2";
  bool createFails = false;
};

// The portal on the far side of the bus: records each call and answers it later, when the test
// lets the bus deliver.
class FakePortal : public portal::PortalCalls {
 public:
  explicit FakePortal(Answers answers) : answers(std::move(answers)) {}

  void AskVersion() override {
    calls.push_back("version");
    Later([this] {
      if (answers.version == 0)
        session->NotOffered("No such interface “org.freedesktop.portal.RemoteDesktop”");
      else
        session->Offered(answers.version);
    });
  }
  void CreateSession() override {
    calls.push_back("create");
    const std::string handle = "/session/" + std::to_string(++sessions);
    Later([this, handle] {
      if (answers.createFails)
        session->CallFailed("org.freedesktop.DBus.Error.AccessDenied");
      else
        session->SessionCreated(answers.create, answers.create == 0 ? handle : std::string());
    });
  }
  void SelectDevices(const std::string& handle, std::uint32_t types, bool persist, const std::string& token) override {
    calls.push_back("select " + handle + " types " + std::to_string(types) + (persist ? " persist" : "") +
                    (token.empty() ? "" : " token " + token));
    restoring = persist && !token.empty() && token == answers.validToken;
    persisting = persist;
    Later([this] { session->DevicesSelected(answers.select); });
  }
  void Start(const std::string& handle) override {
    calls.push_back("start " + handle);
    if (!restoring) calls.push_back("dialog");
    Later([this] {
      const std::optional<std::string> token =
          persisting && answers.start == 0 ? std::optional(answers.newToken) : std::nullopt;
      session->Started(answers.start, answers.start == 0 ? answers.devices : 0, token);
    });
  }
  void Close(const std::string& handle) override { calls.push_back("close " + handle); }
  void Keysym(const std::string& handle, std::uint32_t keysym, bool pressed) override {
    calls.push_back("key " + handle + " " + std::to_string(keysym) + (pressed ? " down" : " up"));
  }

  // Delivers the answers waiting, and those they lead to.
  void Deliver() {
    while (!pending.empty()) {
      auto next = std::move(pending.front());
      pending.pop_front();
      next();
    }
  }

  Answers answers;
  RemoteDesktop* session = nullptr;
  std::vector<std::string> calls;
  int sessions = 0;

 private:
  void Later(std::function<void()> answer) { pending.push_back(std::move(answer)); }
  std::deque<std::function<void()>> pending;
  bool restoring = false, persisting = false;
};

// A session with the fake portal on the far side.
struct Rig {
  explicit Rig(Answers answers, std::optional<std::string> kept = std::nullopt) : portal(std::move(answers)) {
    tokens.kept = std::move(kept);
    portal.session = &session;
  }
  void Ask() {
    session.Ask();
    portal.Deliver();
  }
  FakePortal portal;
  Tokens tokens;
  Warnings warnings;
  RemoteDesktop session{portal, tokens, warnings};
};

}  // namespace postclock::testing

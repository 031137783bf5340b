#pragma once

#include <optional>
#include <string>

#include "platform/portal/RemoteDesktop.h"

namespace postclock::portal {

// The user's state folder for the program: $XDG_STATE_HOME/postclock, or
// ~/.local/state/postclock; empty when neither is an absolute path.
std::string StateFolder(const char* xdgStateHome, const char* home);

// The restore token in a file of its own, readable by the user alone; an empty path keeps none. Saving makes the folder
// when it is missing and replaces the file whole, so a token is never read half written.
class TokenFile final : public TokenStore {
 public:
  explicit TokenFile(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> Load() override;
  std::string Save(const std::string& token) override;

 private:
  std::string path_;
};

}  // namespace postclock::portal

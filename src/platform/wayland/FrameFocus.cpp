#include "platform/wayland/FrameFocus.h"

#include <set>

namespace postclock::wayland {

void FrameFocus::Listed(const std::string& bus, const Program& program, const std::vector<Frame>& frames) {
  programs_[bus] = program;
  std::set<std::string> listed;
  for (const Frame& frame : frames) {
    listed.insert(frame.path);
    auto [it, added] = frames_.try_emplace({bus, frame.path}, nextId_);
    const std::uint64_t id = it->second;
    if (added) {
      ++nextId_;
      focus_.Added(id);
    }
    focus_.Title(id, frame.title);
    focus_.ClassNames(id, program.executable, program.name);
    focus_.Process(id, program.pid);
    focus_.Activated(id, frame.active);
    focus_.Done(id);
  }
  for (auto it = frames_.lower_bound({bus, ""}); it != frames_.end() && it->first.first == bus;) {
    if (listed.count(it->first.second)) {
      ++it;
      continue;
    }
    focus_.Closed(it->second);
    it = frames_.erase(it);
  }
}

bool FrameFocus::KnowsProgram(const std::string& bus) const { return programs_.count(bus) > 0; }

bool FrameFocus::IsFrame(const std::string& bus, const std::string& path) const { return Known(bus, path).has_value(); }

std::optional<std::uint64_t> FrameFocus::Known(const std::string& bus, const std::string& path) const {
  const auto found = frames_.find({bus, path});
  if (found == frames_.end()) return std::nullopt;
  return found->second;
}

void FrameFocus::Active(const std::string& bus, const std::string& path, bool active) {
  const auto id = Known(bus, path);
  if (!id) return;
  focus_.Activated(*id, active);
  focus_.Done(*id);
}

void FrameFocus::Named(const std::string& bus, const std::string& path, std::string title) {
  const auto id = Known(bus, path);
  if (!id) return;
  focus_.Title(*id, std::move(title));
  focus_.Done(*id);
}

void FrameFocus::FrameGone(const std::string& bus, const std::string& path) {
  const auto found = frames_.find({bus, path});
  if (found == frames_.end()) return;
  focus_.Closed(found->second);
  frames_.erase(found);
}

void FrameFocus::ProgramGone(const std::string& bus) {
  programs_.erase(bus);
  for (auto it = frames_.lower_bound({bus, ""}); it != frames_.end() && it->first.first == bus;) {
    focus_.Closed(it->second);
    it = frames_.erase(it);
  }
}

void FrameFocus::Lost(std::string why) {
  silent_ = std::move(why);
  focus_.Lost();
  frames_.clear();
  programs_.clear();
}

void FrameFocus::Listening() {
  silent_.clear();
  focus_ = ToplevelFocus{};
  frames_.clear();
  programs_.clear();
}

std::optional<platform::FocusInfo> FrameFocus::Focused() const {
  if (!silent_.empty()) return std::nullopt;
  return focus_.Focused();
}

std::optional<std::string> FrameFocus::WindowTitle(std::uint64_t window) const {
  if (!silent_.empty()) return std::nullopt;
  return focus_.WindowTitle(window);
}

std::optional<std::vector<platform::FocusEntry>> FrameFocus::History() const {
  if (!silent_.empty()) return std::nullopt;
  return focus_.History();
}

}  // namespace postclock::wayland

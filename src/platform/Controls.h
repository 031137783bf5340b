#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace postclock {

// Positions and sizes are in twips (1440 to the inch).
using Twips = float;
// Colours hold blue * 65536 + green * 256 + red.
using Colour = std::uint32_t;

inline constexpr Colour Rgb(unsigned r, unsigned g, unsigned b) { return (b << 16) | (g << 8) | r; }

// What a front end has to mirror into its widget after a change.
enum class Property { Text, Caption, BackColour, Visible, Left, Enabled, ToolTip };

// A control of the window as a plain object. A front end observes it and repaints only
// the property that changed; the program reads and writes it without any toolkit.
class Control {
 public:
  Control(std::string name, Twips left, Twips top, Twips width, Twips height, int tabIndex)
      : name_(std::move(name)), left_(left), top_(top), width_(width), height_(height), tabIndex_(tabIndex) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  Twips Left() const { return left_; }
  Twips Top() const { return top_; }
  Twips Width() const { return width_; }
  Twips Height() const { return height_; }
  int TabIndex() const { return tabIndex_; }
  // Whether Tab stops at the control. Read by a front end when it attaches; set before that.
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool t) { tabStop_ = t; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Set(visible_, v, Property::Visible); }
  void SetLeft(Twips x) { Set(left_, x, Property::Left); }
  // Shown when the pointer rests on the control; empty for none.
  const std::string& ToolTip() const { return toolTip_; }
  void SetToolTip(std::string t) { Set(toolTip_, t, Property::ToolTip); }

  void SetObserver(std::function<void(Property)> observer) { observer_ = std::move(observer); }

 protected:
  template <typename T>
  bool Set(T& field, const T& value, Property p) {
    if (field == value) return false;
    field = value;
    if (observer_) observer_(p);
    return true;
  }

 private:
  std::string name_;
  Twips left_, top_, width_, height_;
  int tabIndex_;
  bool tabStop_ = true;
  bool visible_ = true;
  std::string toolTip_;
  std::function<void(Property)> observer_;
};

class Label : public Control {
 public:
  Label(std::string name, Twips l, Twips t, Twips w, Twips h, int tab, Colour back)
      : Control(std::move(name), l, t, w, h, tab), back_(back) {
    // A label never takes the focus.
    SetTabStop(false);
  }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { Set(caption_, c, Property::Caption); }
  Colour BackColour() const { return back_; }
  void SetBackColour(Colour c) { Set(back_, c, Property::BackColour); }

 private:
  std::string caption_;
  Colour back_;
};

class TextBox : public Control {
 public:
  using Control::Control;
  const std::string& Text() const { return text_; }
  // The change event runs after each change, before the assignment returns.
  void SetText(std::string t) {
    if (Set(text_, t, Property::Text) && onChange) onChange();
  }
  std::function<void()> onChange;

 private:
  std::string text_;
};

class Button : public Control {
 public:
  Button(std::string name, Twips l, Twips t, Twips w, Twips h, int tab, std::string caption)
      : Control(std::move(name), l, t, w, h, tab), caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e) { Set(enabled_, e, Property::Enabled); }
  // A mouse click, Space or Enter on the focused button, or its access key.
  void Click() {
    if (onClick) onClick();
  }
  std::function<void()> onClick;

 private:
  std::string caption_;
  bool enabled_ = true;
};

// An interval timer. The front end schedules ticks while it is on: switching it on starts a
// full interval, and it calls Tick() about once per interval, only between other events.
// A held timer that is on keeps its beat but is not woken for; released, the front end hands
// the beats that fell due meanwhile to CatchUp() at once, and ticks on the same beat.
class Timer {
 public:
  Timer(std::string name, int intervalMs, bool enabled)
      : name_(std::move(name)), intervalMs_(intervalMs), enabled_(enabled) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& Name() const { return name_; }
  int IntervalMs() const { return intervalMs_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (observer_) observer_();
  }
  bool Held() const { return held_; }
  void SetHeld(bool h) {
    if (held_ == h) return;
    held_ = h;
    if (observer_) observer_();
  }
  // Whether the front end wakes for the timer.
  bool Running() const { return enabled_ && !held_; }
  void Tick() {
    if (enabled_ && onTick) onTick();
  }
  void CatchUp(std::int64_t beats) {
    if (enabled_ && beats > 0 && onCatchUp) onCatchUp(beats);
  }
  std::function<void()> onTick;
  // Without it, the beats missed while held are dropped.
  std::function<void(std::int64_t beats)> onCatchUp;
  void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }
  // Switched on while `leader` runs, the timer ticks on the leader's instants, right after it,
  // rather than a full interval later: one wake-up serves both. Set before a front end drives it.
  void KeepBeatOf(const Timer* leader) { leader_ = leader; }
  const Timer* KeepsBeatOf() const { return leader_; }

 private:
  std::string name_;
  int intervalMs_;
  bool enabled_;
  bool held_ = false;
  const Timer* leader_ = nullptr;
  std::function<void()> observer_;
};

}  // namespace postclock

#pragma once

#include <QObject>
#include <QThread>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/wayland/FrameFocus.h"

namespace postclock::qt {

class FrameListener;

// Which window is in front, where the desktop tells it only through its accessibility bus
// (AT-SPI: GNOME, KDE): the frames of every program on the bus and their `active` state, kept
// from the bus's events by a listener on a thread of its own, which makes the blocking calls;
// idle while nothing changes. Only while the desktop has the bus on: on GNOME, which leaves it
// off, the user is asked once, at Start, whether to turn it on.
class AccessibleFocus final : public QObject, public platform::FocusSource {
  Q_OBJECT

 public:
  AccessibleFocus();
  ~AccessibleFocus() override;
  AccessibleFocus(const AccessibleFocus&) = delete;
  AccessibleFocus& operator=(const AccessibleFocus&) = delete;

  std::optional<platform::FocusInfo> Focused() override;
  void MarkFocus() override;
  std::optional<std::vector<platform::FocusEntry>> TakeFocusHistory() override;
  std::optional<std::vector<platform::FocusEntry>> FocusHistory() override;
  std::optional<std::string> WindowTitle(std::uint64_t window) override;

  // The user pressed Start: the bus is looked at again, and on GNOME with the bus off the
  // user is asked, once for good, whether it may be turned on.
  void Started() override;
  // Why no window can be told, in a few words; empty while the bus tells.
  std::string Silent() const;

 private Q_SLOTS:
  void BusOff();

 private:
  void Ask();
  void Allow();

  mutable std::mutex mutex_;
  wayland::FrameFocus frames_;
  QThread thread_;
  FrameListener* listener_ = nullptr;
  bool askAtOff_ = false;
  bool asking_ = false;
};

}  // namespace postclock::qt

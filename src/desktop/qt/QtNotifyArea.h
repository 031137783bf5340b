#pragma once

#include <QIcon>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/NotifyArea.h"
#include "platform/Window.h"

class QSystemTrayIcon;

namespace postclock {
class MainWindow;
}

namespace postclock::qt {

// The notification area through QSystemTrayIcon: one icon for each (hWnd, uID), showing
// `icon` and the record's tip. Qt reports activations rather than presses and releases; each
// is passed on as the mouse message it stands for: a left click as 514, a right click as 517,
// a double click as 515, the middle button as 520.
class QtNotifyArea : public QObject, public platform::NotifyArea {
 public:
  explicit QtNotifyArea(QIcon icon);
  ~QtNotifyArea() override;

  bool Add(const platform::NotifyIconData& data) override;
  bool Delete(const platform::NotifyIconData& data) override;
  bool ModifyTip(const platform::NotifyIconData& data) override;
  bool Has(std::uint64_t hWnd, std::uint32_t uID) const override;
  bool Notify(std::uint64_t hWnd, std::uint32_t uID, const std::string& title, const std::string& text) override;

  // The icon's mouse messages go to `form` as mouse moves over `window` whose X carries the
  // message number, as the record's callback message (the window's mouse-move message) asks.
  void SendMessagesTo(MainWindow& form, const platform::Window& window);

  // Receives each icon's record and mouse message.
  std::function<void(const platform::NotifyIconData& data, std::uint32_t message)> onMessage;

 private:
  struct Entry {
    platform::NotifyIconData data;
    QSystemTrayIcon* icon;
  };
  QIcon icon_;
  std::map<std::pair<std::uint64_t, std::uint32_t>, Entry> icons_;
};

}  // namespace postclock::qt

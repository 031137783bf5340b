#pragma once

#include <QIcon>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/NotifyArea.h"

class QSystemTrayIcon;

namespace postclock::qt {

// The notification area through QSystemTrayIcon: one icon for each (hWnd, uID), showing
// `icon` and the record's tip. Qt's activations are passed on as the program's.
class QtNotifyArea : public QObject, public platform::NotifyArea {
 public:
  explicit QtNotifyArea(QIcon icon);
  ~QtNotifyArea() override;

  bool Add(const platform::NotifyIconData& data) override;
  bool Delete(const platform::NotifyIconData& data) override;
  bool ModifyTip(const platform::NotifyIconData& data) override;
  bool Has(std::uint64_t hWnd, std::uint32_t uID) const override;
  bool Notify(std::uint64_t hWnd, std::uint32_t uID, const std::string& title, const std::string& text) override;

  // Receives what the user did to each icon that asked for its events, with the icon's record.
  std::function<void(const platform::NotifyIconData& data, platform::TrayActivation activation)> onActivated;

 private:
  struct Entry {
    platform::NotifyIconData data;
    QSystemTrayIcon* icon;
  };
  QIcon icon_;
  std::map<std::pair<std::uint64_t, std::uint32_t>, Entry> icons_;
};

}  // namespace postclock::qt

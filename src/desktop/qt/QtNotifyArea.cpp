/*
 * Shows tray icons through Qt and keeps each one's record in icons_ under its window and id. Add
 * creates an icon, and the other calls find it by the same key and return false when it is not
 * there. Activations take the opposite way: they are translated, put off to the next turn of the
 * event loop and given to onActivated with the stored record.
 */
#include "desktop/qt/QtNotifyArea.h"

#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include <optional>

namespace postclock::qt {

namespace {

// Reasons without a counterpart give nullopt, and Add's handler then drops the event.
std::optional<platform::TrayActivation> ActivationOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return platform::TrayActivation::Click;
    case QSystemTrayIcon::Context:
      return platform::TrayActivation::ContextClick;
    case QSystemTrayIcon::DoubleClick:
      return platform::TrayActivation::DoubleClick;
    case QSystemTrayIcon::MiddleClick:
      return platform::TrayActivation::MiddleClick;
    default:
      return std::nullopt;
  }
}

QString TipOf(const platform::NotifyIconData& data) {
  return QString::fromUcs4(data.szTip.data(), static_cast<qsizetype>(data.szTip.size()));
}

}  // namespace

QtNotifyArea::QtNotifyArea(QIcon icon) : icon_(std::move(icon)) {}

QtNotifyArea::~QtNotifyArea() = default;  // the icons are this object's children

bool QtNotifyArea::Add(const platform::NotifyIconData& data) {
  const auto key = std::make_pair(data.hWnd, data.uID);
  // Refuses a key already in use rather than replacing its icon, and refuses when the desktop has
  // no tray at the moment.
  if (icons_.count(key) || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
  auto* icon = new QSystemTrayIcon(icon_, this);
  if (data.uFlags & platform::kTipFlag) icon->setToolTip(TipOf(data));
  icons_[key] = {data, icon};
  // An icon added without this flag is shown but never reports what the user does to it.
  if (data.uFlags & platform::kMessageFlag) {
    connect(icon, &QSystemTrayIcon::activated, this, [this, key](QSystemTrayIcon::ActivationReason reason) {
      const auto activation = ActivationOf(reason);
      if (!activation) return;
      // Handed on after the icon's own mouse event has returned: the handler may well take
      // this very icon away, and Qt must not be inside its event when it goes.
      QTimer::singleShot(0, this, [this, key, activation = *activation] {
        // Looked up again by key, since the icon may have been deleted between the click and this
        // call.
        const auto it = icons_.find(key);
        if (it == icons_.end() || !onActivated) return;
        // A copy, because the handler may delete the icon and with it the map's record.
        const platform::NotifyIconData data = it->second.data;
        onActivated(data, activation);
      });
    });
  }
  icon->show();
  return true;
}

bool QtNotifyArea::Delete(const platform::NotifyIconData& data) {
  const auto it = icons_.find({data.hWnd, data.uID});
  if (it == icons_.end()) return false;
  QSystemTrayIcon* icon = it->second.icon;
  // The entry goes first, so activations still queued find nothing, and the key is free for a new
  // Add before Qt destroys the old icon.
  icons_.erase(it);
  icon->hide();
  // Not at once: the delete may come from inside this icon's own signal.
  icon->disconnect(this);
  icon->deleteLater();
  return true;
}

bool QtNotifyArea::ModifyTip(const platform::NotifyIconData& data) {
  const auto it = icons_.find({data.hWnd, data.uID});
  if (it == icons_.end()) return false;
  // The stored record takes the new tip too, so later activations carry it; its other fields stay
  // as added.
  it->second.data.szTip = data.szTip;
  it->second.icon->setToolTip(TipOf(data));
  return true;
}

bool QtNotifyArea::Notify(std::uint64_t hWnd, std::uint32_t uID, const std::string& title, const std::string& text) {
  const auto it = icons_.find({hWnd, uID});
  // True means only that the message was handed to Qt, not that the user saw it.
  if (it == icons_.end() || !QSystemTrayIcon::supportsMessages()) return false;
  it->second.icon->showMessage(QString::fromStdString(title), QString::fromStdString(text), QSystemTrayIcon::Warning);
  return true;
}

bool QtNotifyArea::Has(std::uint64_t hWnd, std::uint32_t uID) const { return icons_.count({hWnd, uID}) > 0; }

}  // namespace postclock::qt

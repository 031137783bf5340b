#pragma once

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <map>

#include "platform/portal/RemoteDesktop.h"

namespace postclock::qt {

// The desktop portal's RemoteDesktop on the session bus. Every call is sent without waiting;
// each request's Response signal, the session's Closed signal and the portal leaving the bus
// are handed to `session` as they come.
class PortalRemoteDesktop : public QObject, public portal::PortalCalls {
  Q_OBJECT

 public:
  PortalRemoteDesktop();
  // Whether the portal on the session bus offers RemoteDesktop: asked at start, before the
  // window and the event loop exist, so the keyboard can be chosen.
  static bool Offered();

  portal::RemoteDesktop* session = nullptr;

  void AskVersion() override;
  void CreateSession() override;
  void SelectDevices(const std::string& session, std::uint32_t types, bool persist,
                     const std::string& restoreToken) override;
  void Start(const std::string& session) override;
  void Close(const std::string& session) override;
  void Keysym(const std::string& session, std::uint32_t keysym, bool pressed) override;

 private slots:
  void Response(const QDBusMessage& message);
  void SessionClosed(const QDBusMessage& message);

 private:
  enum class Step { Create, Select, Start };
  void Request(const QString& method, QList<QVariant> arguments, QVariantMap options, Step step);
  void Forget(const QString& request);
  void Answer(Step step, std::uint32_t response, const QVariantMap& results);

  QDBusServiceWatcher portal_;
  std::map<QString, Step> requests_;
  QString closedWatched_;
  unsigned tokens_ = 0;
};

}  // namespace postclock::qt

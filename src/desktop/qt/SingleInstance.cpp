#include "desktop/qt/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

namespace postclock::qt {

namespace {

// How long a start waits for the copy that holds the lock: long enough for a copy that is
// itself just starting to reach its event loop.
constexpr qint64 kPatienceMs = 10000;
constexpr char kAnswer = '!';

void Say(const QString& text) { std::fprintf(stderr, "postclock: %s\n", text.toLocal8Bit().constData()); }

QString Reason(QLockFile::LockError error) {
  return error == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                             : QStringLiteral("the file cannot be created");
}

}  // namespace

SingleInstance::SingleInstance(const std::string& dataFolder)
    : dataFolder_(QFile::decodeName(QByteArray::fromStdString(dataFolder))),
      runtime_(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)) {
  // One folder reached through a link or with "/./" in its path is still one folder.
  QString canonical = QFileInfo(dataFolder_).canonicalFilePath();
  if (canonical.isEmpty()) canonical = QDir::cleanPath(QFileInfo(dataFolder_).absoluteFilePath());
  key_ = QString::fromLatin1(
      QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(16));
  // In the user's private runtime folder: short enough for a socket address, and out of reach
  // of other users, who could otherwise take the name first.
  const QString name = QStringLiteral("postclock-") + key_;
  serverName_ = runtime_.isEmpty() ? name : runtime_ + QLatin1Char('/') + name;
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Try SingleInstance::TryLock(const QString& path) {
  lock_ = std::make_unique<QLockFile>(path);
  // The lock is held for days: its age says nothing. A lock whose process is gone is stale
  // (QLockFile checks the process id and name), and a live holder keeps it locked anyway.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return Try::Locked;
  return lock_->error() == QLockFile::LockFailedError ? Try::Held : Try::CannotLock;
}

SingleInstance::Outcome SingleInstance::Claim() {
  // In the data folder, which is what is guarded. A data folder the user cannot write to still
  // runs the scheduler (it only reads there; the log then fails as it would anyway), so the
  // lock goes to the user's runtime folder instead: it still keeps this user to one copy.
  const QString places[] = {dataFolder_ + QStringLiteral("/.postclock.lock"),
                            runtime_.isEmpty() ? QString() : runtime_ + QStringLiteral("/postclock-") + key_ +
                                                                 QStringLiteral(".lock")};
  QElapsedTimer waited;
  waited.start();
  for (const QString& path : places) {
    if (path.isEmpty()) continue;
    for (;;) {
      const Try t = TryLock(path);
      if (t == Try::Locked) {
        if (path != places[0])
          Say(QStringLiteral("the lock is %1 instead: it keeps this user to one copy, not other users").arg(path));
        Listen();
        return Outcome::Run;
      }
      if (t == Try::CannotLock) {
        Say(QStringLiteral("cannot make the lock file %1: %2").arg(path, Reason(lock_->error())));
        break;
      }
      if (AskHolder()) return Outcome::Forwarded;
      if (waited.elapsed() > kPatienceMs) {
        qint64 pid = 0;
        QString host, app;
        lock_->getLockInfo(&pid, &host, &app);
        Say(QStringLiteral("another copy (process %1) runs from %2 but does not answer; ending")
                .arg(pid)
                .arg(dataFolder_));
        return Outcome::NoAnswer;
      }
      // The holder is still starting: it takes the lock before it listens.
      QThread::msleep(100);
    }
  }
  lock_.reset();
  Say(QStringLiteral("running without the one-copy guard: a second copy from %1 would post everything twice")
          .arg(dataFolder_));
  return Outcome::Unguarded;
}

bool SingleInstance::AskHolder() const {
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (!socket.waitForConnected(1000)) return false;
  // The answer comes once the window is in front.
  if (!socket.waitForReadyRead(3000)) return false;
  char c = 0;
  return socket.getChar(&c) && c == kAnswer;
}

void SingleInstance::Listen() {
  // A socket left by a copy that crashed; only the lock holder may take the name away.
  QLocalServer::removeServer(serverName_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_, &QLocalServer::newConnection, this, [this] { Answer(); });
  if (!server_->listen(serverName_))
    Say(QStringLiteral("later starts cannot reach this copy through %1: %2")
            .arg(serverName_, server_->errorString()));
}

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (bringForward_) bringForward_();
    socket->putChar(kAnswer);
    socket->disconnectFromServer();
  }
}

}  // namespace postclock::qt

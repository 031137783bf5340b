#include "desktop/qt/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace postclock::qt {

namespace {

using Result = posix::LockFile::Result;

// How long a start waits for the copy that holds the lock: long enough for a copy that is
// itself just starting to reach its event loop.
constexpr qint64 kPatienceMs = 10000;
constexpr char kAnswer = '!';

void Say(const QString& text) { std::fprintf(stderr, "postclock: %s\n", text.toLocal8Bit().constData()); }

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
QString Native(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The folder's path with links and "." resolved. The folder may be missing (deleted while a
// copy runs, or not made yet): then its parent is resolved and its name added, so that the
// name stays the same while it is gone.
QString CanonicalFolder(const QString& folder) {
  const QFileInfo info(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty()) return canonical;
  if (const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath(); !parent.isEmpty())
    return QDir(parent).filePath(info.fileName());
  return info.absoluteFilePath();
}

}  // namespace

SingleInstance::SingleInstance(const std::string& dataFolder)
    : dataFolder_(Native(dataFolder)), runtime_(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)) {
  // Named after the path rather than the folder's inode: a folder deleted and put back, or
  // replaced by a copy, is the same data folder with a new inode, and the lock inside it is
  // gone at that very moment; this name is what still stands then. The lock inside the folder
  // is what catches the other spellings of it (a bind mount, another user's path).
  key_ = QString::fromLatin1(
      QCryptographicHash::hash(QFile::encodeName(CanonicalFolder(dataFolder_)), QCryptographicHash::Sha256)
          .toHex()
          .left(16));
  // In the user's private runtime folder: short enough for a socket address, and out of reach
  // of other users, who could otherwise take the names first.
  const QString name = QStringLiteral("postclock-") + key_;
  serverName_ = runtime_.isEmpty() ? name : runtime_ + QLatin1Char('/') + name;
  if (!runtime_.isEmpty()) runtimeLock_ = std::make_unique<Guard>(Bytes(serverName_ + QStringLiteral(".lock")));
  folderLock_ = std::make_unique<Guard>(Bytes(dataFolder_ + QStringLiteral("/.postclock.lock")));
}

SingleInstance::~SingleInstance() {
  delete notifier_;
  listener_.Close();
  folderLock_.reset();
  runtimeLock_.reset();
}

QString SingleInstance::Note() const {
  // Who holds the lock and where it listens, for a later start that finds only this file.
  return QString::number(QCoreApplication::applicationPid()) + QLatin1Char('\n') + serverName_ + QLatin1Char('\n');
}

std::optional<SingleInstance::Outcome> SingleInstance::ReachHolder() {
  const std::string note = Bytes(Note());
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    const posix::LockFile* held = nullptr;
    QString holderServer = serverName_;
    if (runtimeLock_ && (runtimeLock_->last = runtimeLock_->file.Take(note)) == Result::Held) {
      held = &runtimeLock_->file;
    } else if ((folderLock_->last = folderLock_->file.Take(note)) == Result::Held) {
      // A copy that reached this folder by another path, or under another runtime folder.
      held = &folderLock_->file;
      if (runtimeLock_) runtimeLock_->file.Release();
      const QStringList lines = Native(held->Note()).split(QLatin1Char('\n'));
      if (lines.size() > 1 && !lines[1].isEmpty()) holderServer = lines[1];
    }
    if (!held) return std::nullopt;
    if (AskHolder(holderServer)) return Outcome::Forwarded;
    if (waited.elapsed() > kPatienceMs) {
      Say(QStringLiteral("another copy (process %1) runs from %2 but does not answer; ending")
              .arg(Native(held->Note()).section(QLatin1Char('\n'), 0, 0).toInt())
              .arg(dataFolder_));
      return Outcome::NoAnswer;
    }
    // The holder is still starting: it takes the locks before it listens.
    QThread::msleep(100);
  }
}

SingleInstance::Outcome SingleInstance::Claim() {
  if (const std::optional<Outcome> reached = ReachHolder()) return *reached;
  for (Guard* guard : {runtimeLock_.get(), folderLock_.get()})
    if (guard && guard->last == Result::CannotMake) {
      guard->lastError = guard->file.Error();
      Say(QStringLiteral("cannot make the lock file %1: %2").arg(Native(guard->file.Path()), Reason(guard->lastError)));
    }
  const bool inRuntime = runtimeLock_ && runtimeLock_->file.Holding();
  if (inRuntime && !folderLock_->file.Holding())
    Say(QStringLiteral("the lock %1 keeps this user to one copy from %2; the one in the folder is made when it can be")
            .arg(Native(runtimeLock_->file.Path()), dataFolder_));

  // One stat of each lock file a second.
  watch_.onTick = [this] { Look(); };
  watch_.SetEnabled(true);
  if (!inRuntime && !folderLock_->file.Holding()) {
    Say(QStringLiteral("running without the one-copy guard: a second copy from %1 would post everything twice")
            .arg(dataFolder_));
    return Outcome::Unguarded;
  }
  Listen();
  return Outcome::Run;
}

void SingleInstance::Keep(Guard& guard) {
  if (guard.file.StillThere()) return;
  const bool lost = guard.file.Holding();
  // A lock on a file that nobody can see any more keeps nobody out.
  guard.file.Release();
  const Result result = guard.file.Take(Bytes(Note()));
  const int error = result == Result::Taken ? 0 : guard.file.Error();
  if (!lost && result == guard.last && error == guard.lastError) return;
  guard.last = result;
  guard.lastError = error;
  const QString path = Native(guard.file.Path());
  switch (result) {
    case Result::Taken:
      Say(lost ? QStringLiteral("the lock file %1 was gone; made again").arg(path)
               : QStringLiteral("the lock file %1 is made now").arg(path));
      break;
    case Result::Held:
      Say(QStringLiteral("another copy (process %1) holds the lock file %2: two copies may be posting from %3")
              .arg(Native(guard.file.Note()).section(QLatin1Char('\n'), 0, 0).toInt())
              .arg(path, dataFolder_));
      break;
    case Result::CannotMake:
      Say(lost ? QStringLiteral("the lock file %1 is gone and cannot be made again yet: %2").arg(path, Reason(error))
               : QStringLiteral("cannot make the lock file %1: %2").arg(path, Reason(error)));
      break;
  }
}

void SingleInstance::Look() {
  if (runtimeLock_) Keep(*runtimeLock_);
  Keep(*folderLock_);
  // The socket's name belongs to whoever holds the lock named like it.
  const bool ownsName = runtimeLock_ ? runtimeLock_->file.Holding() : folderLock_->file.Holding();
  if (ownsName && !listener_.StillThere()) Listen();
}

bool SingleInstance::AskHolder(const QString& serverName) const {
  // The answer comes once the window is in front.
  return posix::AskLocal(posix::LocalSocketPath(Bytes(serverName)), 3000) == kAnswer;
}

void SingleInstance::Listen() {
  delete notifier_;
  notifier_ = nullptr;
  // Listen replaces a socket left by a copy that crashed; only the lock holder may do that.
  if (!listener_.Listen(posix::LocalSocketPath(Bytes(serverName_)))) {
    // Tried again at each look; said once for each reason.
    if (listener_.Error() != listenError_)
      Say(QStringLiteral("later starts cannot reach this copy through %1: %2")
              .arg(serverName_, Reason(listener_.Error())));
    listenError_ = listener_.Error();
    return;
  }
  listenError_ = 0;
  notifier_ = new QSocketNotifier(listener_.Descriptor(), QSocketNotifier::Read, this);
  QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] {
    listener_.AnswerWaiting(kAnswer, [this] {
      if (bringForward_) bringForward_();
    });
  });
}

}  // namespace postclock::qt

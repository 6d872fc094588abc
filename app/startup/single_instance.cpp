/*
 * Makes sure one copy runs per name. acquire() takes a lock file, in the runtime folder or the
 * temp folder. If the lock is taken, it sends "raise\n" to the holder's local socket and returns
 * false. If it gets the lock, it listens on that socket itself. A connection whose data contains
 * "raise" sets pendingRaise_ and emits raiseRequested, so a request that arrives before any slot
 * is connected can still be read through takePendingRaise().
 */
#include "startup/single_instance.h"

#include <unistd.h>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
constexpr char kRaise[] = "raise\n";
constexpr int kConnectWaitMs = 1000;
}  // namespace

QString SingleInstance::defaultName() {
    // Without the override, the user id goes into the name, so each user gets a lock and socket of
    // their own.
    const QByteArray forced = qgetenv("VT_INSTANCE_NAME");
    if (!forced.isEmpty()) return QString::fromLocal8Bit(forced);
    return QStringLiteral("varnis-tarvel-%1").arg(::getuid());
}

SingleInstance::SingleInstance(const QString& name) : name_(name) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() {
    // The socket stops listening before the lock is released.
    server_.close();
    if (lock_) lock_->unlock();
}

bool SingleInstance::acquire() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(name_ + ".lock"));
    // A lock whose owner process is gone counts as stale at once.
    lock_->setStaleLockTime(0);
    // A timeout of 0 tries once and does not wait for the holder.
    if (!lock_->tryLock(0)) {
        askFirstToRaise();
        return false;
    }
    // We hold the lock, so a socket of that name is left over from a crash.
    QLocalServer::removeServer(name_);
    // Only the same user may connect to the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(name_);
    return true;
}

bool SingleInstance::askFirstToRaise() const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectWaitMs)) return false;  // still starting: end quietly
    socket.write(kRaise);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::onConnection() {
    // One newConnection signal can cover several queued connections, so the loop takes them all.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->readAll().contains("raise")) return;
            // The flag is set before the signal so that a later takePendingRaise() sees the
            // request even if no slot handled it.
            pendingRaise_ = true;
            emit raiseRequested();
        });
    }
}

bool SingleInstance::takePendingRaise() {
    // Reading clears the flag, so each request is reported at most once.
    const bool was = pendingRaise_;
    pendingRaise_ = false;
    return was;
}

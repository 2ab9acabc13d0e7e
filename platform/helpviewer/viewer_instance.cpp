/*
 * Gives each help file one local socket, named by a digest of the file's path, through which a
 * later viewer process reaches the one already open. A process calls HandOver first and Listen
 * only if that returns false, because Listen removes whatever socket has that name. The lock file,
 * when it can be taken, stays held between the two calls, so that another process does not look
 * for the socket in that gap.
 */
#include "viewer_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

// The reader in Listen looks only for the newline, not for the word.
const char RAISE[] = "raise\n";
const int CONNECT_MS = 1000;

}  // namespace

ViewerInstance::ViewerInstance(const QString &helpFile, const QString &runtimeDir)
{
    if (helpFile.isEmpty() || runtimeDir.isEmpty() || !QDir::isAbsolutePath(runtimeDir) ||
        !QFileInfo(runtimeDir).isDir())
        return;
    // The canonical path follows symbolic links, so two names of one file share a socket; it is
    // empty for a file that does not exist.
    QString file = QFileInfo(helpFile).canonicalFilePath();
    if (file.isEmpty())
        file = QFileInfo(helpFile).absoluteFilePath();
    // A digest keeps the name short, whatever the file's path.
    const QByteArray key =
        QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    path_ = QDir(runtimeDir).filePath(QStringLiteral("unmuddle-help-") + QString::fromLatin1(key));
}

ViewerInstance::~ViewerInstance() = default;

bool ViewerInstance::HandOver()
{
    if (path_.isEmpty())
        return false;
    // Two viewers started at once: the second waits until the first listens.
    lock_ = std::make_unique<QLockFile>(path_ + QStringLiteral(".lock"));
    if (!lock_->tryLock(5000))
        lock_.reset();  // a stuck lock must not stop the viewer opening
    QLocalSocket socket;
    socket.connectToServer(path_);
    // lock_ stays held on this return, and Listen releases it.
    if (!socket.waitForConnected(CONNECT_MS))
        return false;
    socket.write(RAISE);
    bool sent = socket.waitForBytesWritten(CONNECT_MS);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(CONNECT_MS);
    lock_.reset();
    return sent;
}

bool ViewerInstance::Listen(std::function<void()> comeForward)
{
    if (path_.isEmpty())
        return false;
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // No viewer answered, so a socket left by one that was killed is stale.
    QLocalServer::removeServer(path_);
    bool ok = server_->listen(path_);
    // Released only after listen(), so a waiting viewer finds the socket ready.
    lock_.reset();
    if (!ok) {
        server_.reset();
        return false;
    }
    QLocalServer *server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, comeForward] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, comeForward] {
                if (socket->readAll().contains('\n'))
                    comeForward();
            });
        }
    });
    return true;
}

#include "app/instancelock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// The lock's and socket's common path without suffix: one per installation and user, named
// after the installation folder's resolved path.
QString instancePath(const QString& homeDir)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QString installation = QFileInfo(homeDir).canonicalFilePath();
    if (installation.isEmpty())
        installation = QDir::cleanPath(QDir(homeDir).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(installation.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return folder + QStringLiteral("/QM305-") + QString::fromLatin1(hash);
}

// How long a second start waits for the running one to take its call.
constexpr int kCallWaitMs = 2000;

}  // namespace

InstanceLock::InstanceLock(const QString& lockPath)
    : m_lock(lockPath)
{
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = m_server.nextPendingConnection()) {
            caller->disconnectFromServer();
            caller->deleteLater();
            emit calledAgain();
        }
    });
}

std::unique_ptr<InstanceLock> InstanceLock::take(const QString& homeDir)
{
    const QString path = instancePath(homeDir);
    const QString socketPath = path + QStringLiteral(".sock");
    std::unique_ptr<InstanceLock> instance(new InstanceLock(path + QStringLiteral(".lock")));
    if (!instance->m_lock.tryLock(0))
        return nullptr;
    // The lock is ours, so a socket file left there is a crashed run's. Without the socket the
    // run goes on; a second start then simply ends.
    QLocalServer::removeServer(socketPath);
    instance->m_server.listen(socketPath);
    return instance;
}

bool InstanceLock::callRunning(const QString& homeDir)
{
    QLocalSocket socket;
    socket.connectToServer(instancePath(homeDir) + QStringLiteral(".sock"));
    if (!socket.waitForConnected(kCallWaitMs))
        return false;
    // The connection is the call; the running side closes it once taken.
    socket.waitForDisconnected(kCallWaitMs);
    return true;
}

#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

// The one run of an installation for a user. The run that holds the lock listens on a local
// socket beside it, so a second start can ask it to bring its window to the front instead of
// ending as if nothing had happened.
//
//   auto instance = InstanceLock::take(ctx.homeDir);
//   if (!instance) { InstanceLock::callRunning(ctx.homeDir); return 0; }
//   connect(instance.get(), &InstanceLock::calledAgain, ...);
class InstanceLock : public QObject {
    Q_OBJECT
public:
    // The lock of the installation whose home is `homeDir`, held while the object lives; nothing when
    // another run holds it. Every way of reaching the folder (symbolic links, "..") names the
    // same lock.
    static std::unique_ptr<InstanceLock> take(const QString& homeDir);
    // Asks the run holding the lock to show itself; false when no run answered.
    static bool callRunning(const QString& homeDir);

signals:
    // Another start of the same installation asked for the window.
    void calledAgain();

private:
    explicit InstanceLock(const QString& lockPath);

    QLockFile m_lock;
    QLocalServer m_server;
};

#pragma once
#include "hqdrig.h"
#include "killtrials.h"
#include "testcertificate.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

// The real qxhqd, started as a process with a settings file and secret files of its own over the
// rig's ZHQ, on 127.0.0.1 and a port the system chooses. Its log (standard error) is kept. Without a certificate it
// hears the shared access code in the clear from loopback; with one, stores greet by name over TLS only.
class HqdProcess {
public:
    // `extraListen`, `extraAccess`: more lines for the settings file's [listen] and [access] groups; `port`: 0 lets the
    // system choose.
    explicit HqdProcess(const QString& extraListen = {}, int connections = 2, const QString& extraAccess = {}, quint16 port = 0,
                        const TestCertificate* tls = nullptr)
    {
        const QString code = secret(QStringLiteral("access-code"), HqdRig::kCode);
        const QString password = secret(QStringLiteral("db-password"), HqTestDb::password());
        QFile ini(m_dir.filePath(QStringLiteral("qxhqd.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return;
        ini.write(QStringLiteral("[listen]\naddress=127.0.0.1\nport=%7\nmax_request_bytes=4096\n%1\n"
                                 "[database]\nhost=127.0.0.1\nport=%2\nname=ZHQ\nuser=QXSA\npassword_file=%3\nconnections=%5\n"
                                 "[access]\ncode_file=%4\n%6\n")
                      .arg(extraListen)
                      .arg(pgserver::port())
                      .arg(password, code)
                      .arg(connections)
                      .arg(extraAccess
                           + (tls ? QStringLiteral("\n[tls]\ncertificate=%1\nkey_file=%2\n").arg(tls->certificate, tls->key)
                                  : QStringLiteral("\nlegacy_addresses=127.0.0.0/8\n")))
                      .arg(port)
                      .toUtf8());
        ini.close();
        // A file, not a pipe: a pipe nobody reads while clients run would fill and stall the service.
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("qxhqd.log")));
        // A test or benchmark that crashes takes its service along: a service left running keeps a session on ZHQ.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(QStringLiteral(QX_HQD_EXE), {QStringLiteral("--config"), ini.fileName()});
        static const QRegularExpression listening(QStringLiteral("listening on \\S+ port (\\d+)"));
        m_started = QTest::qWaitFor(
            [this] {
                const auto m = listening.match(log());
                if (m.hasMatch())
                    m_port = static_cast<quint16>(m.captured(1).toUInt());
                return m_port != 0 || m_process.state() == QProcess::NotRunning;
            },
            10000);
    }
    ~HqdProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }
    // Runs `qxhqd --config FILE store-secret ARGS...`; its standard output (the new secret of "new"), or empty when it
    // failed.
    QString storeSecret(const QStringList& args)
    {
        QProcess command;
        command.start(
            QStringLiteral(QX_HQD_EXE),
            QStringList{QStringLiteral("--config"), m_dir.filePath(QStringLiteral("qxhqd.ini")), QStringLiteral("store-secret")}
                + args);
        const bool done =
            command.waitForFinished(30000) && command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0;
        return done ? QString::fromUtf8(command.readAllStandardOutput()).trimmed() : QString();
    }
    // The store secrets the running service held after each change it read, as it logs them.
    QList<int> secretReadings()
    {
        static const QRegularExpression reading(QStringLiteral("store_secrets=\"(\\d+)\""));
        QList<int> counts;
        for (auto it = reading.globalMatch(log()); it.hasNext();)
            counts << it.next().captured(1).toInt();
        return counts;
    }
    // Waits for a change read after the first `seen` readings that leaves `count` secrets.
    bool waitForSecrets(qsizetype seen, int count)
    {
        return QTest::qWaitFor([&] { return secretReadings().mid(seen).contains(count); }, 15000);
    }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_started && m_port != 0 && m_process.state() == QProcess::Running; }
    // Everything it logged so far.
    QString log()
    {
        QFile file(m_dir.filePath(QStringLiteral("qxhqd.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // SIGKILL, as a power cut or the OOM killer ends it.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    // How it ended (endOf), once it ended by itself.
    QString end() { return endOf(m_process); }
    // SIGTERM, as systemd stops it; its exit status, or -1 when it did not end in time.
    int stop()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(15000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QString secret(const QString& name, const QString& value)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(value.toUtf8() + '\n');
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        return f.fileName();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_started = false;
};

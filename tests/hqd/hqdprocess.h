#pragma once
#include "hqdrig.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The real qxhqd, started as a process with a settings file and secret files of its own over the
// rig's ZHQ, on 127.0.0.1 and a port the system chooses. Its log (standard error) is kept.
class HqdProcess {
public:
    // `extra`: more lines for the settings file's [listen] group.
    explicit HqdProcess(const QString& extraListen = {})
    {
        const QString code = secret(QStringLiteral("access-code"), HqdRig::kCode);
        const QString password = secret(QStringLiteral("db-password"), HqTestDb::password());
        QFile ini(m_dir.filePath(QStringLiteral("qxhqd.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return;
        ini.write(QStringLiteral("[listen]\naddress=127.0.0.1\nport=0\nmax_request_bytes=4096\n%1\n"
                                 "[database]\nhost=127.0.0.1\nport=%2\nname=ZHQ\nuser=QXSA\npassword_file=%3\nconnections=2\n"
                                 "[access]\ncode_file=%4\n")
                      .arg(extraListen)
                      .arg(HqTestDb::port())
                      .arg(password, code)
                      .toUtf8());
        ini.close();
        m_process.start(QStringLiteral(QX_HQD_EXE), {QStringLiteral("--config"), ini.fileName()});
        static const QRegularExpression listening(QStringLiteral("listening on \\S+ port (\\d+)"));
        m_started = QTest::qWaitFor(
            [this] {
                m_process.waitForReadyRead(50);
                m_log += QString::fromUtf8(m_process.readAllStandardError());
                const auto m = listening.match(m_log);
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
    bool running() const { return m_started && m_port != 0 && m_process.state() == QProcess::Running; }
    // Everything it logged so far.
    QString log()
    {
        m_process.waitForReadyRead(50);
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log;
    }
    // SIGTERM, as systemd stops it; its exit status, or -1 when it did not end in time.
    int stop()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(15000))
            return -1;
        log();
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
    QString m_log;
    quint16 m_port = 0;
    bool m_started = false;
};

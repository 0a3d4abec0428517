#include "frame/hqsecrets.h"
#include "db/connection.h"
#include "db/params.h"
#include "testmain.h"
#include "testprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kMainTitle = QStringLiteral("票券建檔維護作業");
const QString kMessageTitle = QStringLiteral("訊息視窗");
const QString kBoxTitle = QStringLiteral("票卷建檔維護作業");

// A loopback port on which nothing listens.
int closedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 1;
}

bool setParam(const QString& mainDb, const QString& id, const QString& value)
{
    AppContext ctx;
    const QString cnt = QStringLiteral("Provider=SQLite3;Data Source=") + mainDb;
    if (!ConnectADO(ctx, cnt, ctx.gConn))
        return false;
    basADODB_SetDBType(ctx, ctx.gConn, cnt);
    const bool ok = SetParamValue(ctx, id, value);
    closeConnection(ctx.gConn);
    return ok;
}

// A virtual X display of the test's own, where the program's windows are found by their
// titles and answered with real key presses, as a user at the workstation would.
class VirtualDisplay {
public:
    ~VirtualDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
    }
    static bool toolsPresent()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    }
    bool start()
    {
        // The server picks a free display number and writes it to standard output.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        for (int i = 0; i < 100 && !m_server.canReadLine() && m_server.state() != QProcess::NotRunning; ++i)
            m_server.waitForReadyRead(100);
        bool ok = false;
        const int number = QString::fromLatin1(m_server.readLine()).trimmed().toInt(&ok);
        if (!ok)
            return false;
        m_display = QStringLiteral(":") + QString::number(number);
        return true;
    }
    // The environment for a program shown on this display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }
    // Runs xdotool on this display; its standard output, or nothing when it failed.
    std::optional<QString> xdotool(const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The first visible window with exactly this title, once `program` shows it (within a minute).
    QString waitForWindow(const QString& title, QProcess& program) const
    {
        for (int i = 0; i < 600 && program.state() == QProcess::Running; ++i) {
            const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        QLatin1Char('^') + title + QLatin1Char('$')});
            if (found && !found->isEmpty())
                return found->section(QLatin1Char('\n'), 0, 0);
            program.waitForFinished(100);
        }
        return {};
    }
    // Gives the window the keyboard (no window manager does it here) and presses a key.
    bool press(const QString& window, const QString& key) const
    {
        return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"), key}).has_value();
    }

private:
    QProcess m_server;
    QString m_display;
};

}  // namespace

// The real program on a real display: how its run ends when start-up refuses it.
class TestStartEnd : public QObject {
    Q_OBJECT
private slots:
    void refusedHeadquartersSwitchEndsTheProcess_data()
    {
        QTest::addColumn<bool>("password");  // a headquarters password is set
        QTest::newRow("nothing listens on the headquarters port") << true;
        QTest::newRow("no headquarters password") << false;
    }
    void refusedHeadquartersSwitchEndsTheProcess()
    {
        QFETCH(bool, password);
        if (!VirtualDisplay::toolsPresent())
            QSKIP("Xvfb and xdotool are needed (scripts/install-deps.sh installs them)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.path() + QStringLiteral("/home");
        qputenv("QX_HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (dir.path() + QStringLiteral("/run")).toUtf8());
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/run")));
        QFile::setPermissions(dir.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(runToEnd(QStringLiteral(QXADMIN_BIN), {QStringLiteral("init"), QStringLiteral("--demo")}), 0);
        QCOMPARE(runToEnd(QStringLiteral(QXADMIN_BIN), {QStringLiteral("login"), QStringLiteral("demo")}), 0);
        QCOMPARE(runToEnd(QStringLiteral(QXADMIN_BIN),
                          {QStringLiteral("hq-secrets"), QStringLiteral("--db-port"), QString::number(closedPort())}),
                 0);
        if (!password)
            QVERIFY(hqsecrets::setDatabasePassword(QString()));
        const QString mainDb = home + QStringLiteral("/DAT/QX.db");
        QVERIFY(setParam(mainDb, QStringLiteral("TKHost"), QStringLiteral("127.0.0.1")));

        VirtualDisplay display;
        QVERIFY(display.start());
        QProcess refused;
        refused.setProcessEnvironment(display.environment());
        QElapsedTimer clock;
        clock.start();
        refused.start(QStringLiteral(QM305_BIN), {});
        QVERIFY(refused.waitForStarted(30000));
        const QString message = display.waitForWindow(kMessageTitle, refused);
        QVERIFY2(!message.isEmpty(), qPrintable(QString::fromUtf8(refused.readAllStandardError())));
        const qint64 shownAt = clock.elapsed();
        // The message waits for its answer.
        QVERIFY(!refused.waitForFinished(500));
        const qint64 answeredAt = clock.elapsed();
        QVERIFY(display.press(message, QStringLiteral("Return")));
        QVERIFY2(refused.waitForFinished(30000), "the program went on running after the refusal");
        qInfo("message shown %lld ms after the start; process gone %lld ms after the key press began", shownAt,
              clock.elapsed() - answeredAt);
        QCOMPARE(refused.exitStatus(), QProcess::NormalExit);
        QCOMPARE(refused.exitCode(), 1);

        // The refused run left no lock behind: the next start, with the workstation on its own
        // database again, shows the main screen and keeps running until the user leaves.
        QVERIFY(setParam(mainDb, QStringLiteral("TKHost"), QStringLiteral("S")));
        QCOMPARE(runToEnd(QStringLiteral(QXADMIN_BIN), {QStringLiteral("login"), QStringLiteral("demo")}), 0);
        QProcess next;
        next.setProcessEnvironment(display.environment());
        next.start(QStringLiteral(QM305_BIN), {});
        QVERIFY(next.waitForStarted(30000));
        const QString screen = display.waitForWindow(kMainTitle, next);
        QVERIFY2(!screen.isEmpty(), qPrintable(QString::fromUtf8(next.readAllStandardError())));
        QVERIFY(!next.waitForFinished(1000));
        QCOMPARE(next.state(), QProcess::Running);
        QVERIFY(display.press(screen, QStringLiteral("alt+z")));
        const QString question = display.waitForWindow(kBoxTitle, next);
        QVERIFY(!question.isEmpty());
        QVERIFY(display.press(question, QStringLiteral("Return")));  // Yes, the default answer
        QVERIFY(next.waitForFinished(30000));
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitCode(), 0);
    }
};

QX_TEST_MAIN(TestStartEnd)
#include "tst_startend.moc"

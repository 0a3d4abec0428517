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
const QString kQueryTitle = QStringLiteral("查詢條件輸入");
const QString kPreviewTitle = QStringLiteral("報表預覽畫面");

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
        // The server picks a free display number and writes it to standard output. Without
        // -noreset it resets when its last client leaves, and a program started in that moment
        // finds no display.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-noreset")});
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
    // The first visible window with exactly this title, other than those `seen` before, once
    // `program` shows it (within a minute).
    QString waitForWindow(const QString& title, QProcess& program, const QStringList& seen = {}) const
    {
        for (int i = 0; i < 600 && program.state() == QProcess::Running; ++i) {
            for (const QString& window : visible(title))
                if (!seen.contains(window))
                    return window;
            program.waitForFinished(100);
        }
        return {};
    }
    // Whether no window with this title shows any more (within a minute).
    bool waitForGone(const QString& title, QProcess& program) const
    {
        for (int i = 0; i < 600 && program.state() == QProcess::Running; ++i) {
            if (visible(title).isEmpty())
                return true;
            program.waitForFinished(100);
        }
        return false;
    }
    // Gives the window the keyboard (no window manager does it here) and presses a key.
    bool press(const QString& window, const QString& key) const
    {
        return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"), key}).has_value();
    }
    // A left click at a point of the window.
    bool click(const QString& window, int x, int y) const
    {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
                        QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
            .has_value();
    }

private:
    QStringList visible(const QString& title) const
    {
        const auto found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QLatin1Char('^') + title + QLatin1Char('$')});
        return found ? found->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    }

    QProcess m_server;
    QString m_display;
};

// Points the program's installation, settings, runtime and data folders into `dir`; the
// installation's folder.
QString useFolders(const QTemporaryDir& dir)
{
    const QString home = dir.path() + QStringLiteral("/home");
    qputenv("QX_HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (dir.path() + QStringLiteral("/run")).toUtf8());
    QDir().mkpath(dir.path() + QStringLiteral("/run"));
    QFile::setPermissions(dir.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return home;
}

// Lays out the demo installation in the folders useFolders chose and signs its user in, as
// the menu program would.
bool demoSignedIn()
{
    return runToEnd(QStringLiteral(QXADMIN_BIN), {QStringLiteral("init"), QStringLiteral("--demo")}) == 0
        && runToEnd(QStringLiteral(QXADMIN_BIN), {QStringLiteral("login"), QStringLiteral("demo")}) == 0;
}

// Starts the program on `display` and waits for its main screen: the screen's window, or
// nothing (the program's standard error then says why).
QString startProgram(const VirtualDisplay& display, QProcess& program)
{
    program.setProcessEnvironment(display.environment());
    program.start(QStringLiteral(QM305_BIN), {});
    return program.waitForStarted(30000) ? display.waitForWindow(kMainTitle, program) : QString();
}

// Leaves the program as a clerk does (Alt+Z, Yes) and waits for its clean end.
bool leave(const VirtualDisplay& display, const QString& screen, QProcess& program)
{
    if (!display.press(screen, QStringLiteral("alt+z")))
        return false;
    const QString question = display.waitForWindow(kBoxTitle, program);
    return !question.isEmpty() && display.press(question, QStringLiteral("Return")) && program.waitForFinished(30000)
        && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

}  // namespace

// The real program on a real display: how its run ends when start-up refuses it, and how it
// goes on after its modal windows.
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
        const QString home = useFolders(dir);

        QVERIFY(demoSignedIn());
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
        const QString screen = startProgram(display, next);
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

    // Printing the demo's sales: all 23 columns are wider than the paper, which the program
    // says before leaving the clerk in the column choice; one column chosen by a click on its
    // title comes up in the preview window, Esc leaves it, and the program goes on to a clean end.
    void printPreviewComesAndGoes()
    {
        if (!VirtualDisplay::toolsPresent())
            QSKIP("Xvfb and xdotool are needed (scripts/install-deps.sh installs them)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        useFolders(dir);
        QVERIFY(demoSignedIn());

        VirtualDisplay display;
        QVERIFY(display.start());
        QProcess program;
        const QString screen = startProgram(display, program);
        QVERIFY2(!screen.isEmpty(), qPrintable(QString::fromUtf8(program.readAllStandardError())));
        // Every sale into the list: the query dialog confirmed without conditions.
        QVERIFY(display.press(screen, QStringLiteral("alt+q")));
        const QString query = display.waitForWindow(kQueryTitle, program);
        QVERIFY(!query.isEmpty());
        QVERIFY(display.press(query, QStringLiteral("alt+y")));
        QVERIFY(display.waitForGone(kQueryTitle, program));

        QStringList boxes;
        QVERIFY(display.press(screen, QStringLiteral("alt+p")));
        boxes << display.waitForWindow(kBoxTitle, program, boxes);  // 是否要選擇列印欄位?
        QVERIFY(!boxes.last().isEmpty());
        QVERIFY(display.press(boxes.last(), QStringLiteral("Return")));  // No, the default answer
        boxes << display.waitForWindow(kBoxTitle, program, boxes);       // too wide for the paper
        QVERIFY(!boxes.last().isEmpty());
        QVERIFY(display.press(boxes.last(), QStringLiteral("Return")));
        QVERIFY(display.waitForGone(kBoxTitle, program));
        // The clerk is left in the column choice with every column chosen; Esc leaves it.
        QVERIFY(display.press(screen, QStringLiteral("Escape")));

        QVERIFY(display.press(screen, QStringLiteral("alt+p")));
        boxes << display.waitForWindow(kBoxTitle, program, boxes);
        QVERIFY(!boxes.last().isEmpty());
        QVERIFY(display.press(boxes.last(), QStringLiteral("alt+y")));
        QVERIFY(display.waitForGone(kBoxTitle, program));
        QVERIFY(display.click(screen, 60, 110));  // the title of the list's first column
        QVERIFY(display.press(screen, QStringLiteral("F2")));
        const QString preview = display.waitForWindow(kPreviewTitle, program);
        QVERIFY2(!preview.isEmpty(), "the preview window did not come up");
        QVERIFY(display.press(preview, QStringLiteral("Escape")));
        QVERIFY(display.waitForGone(kPreviewTitle, program));

        QVERIFY(display.press(screen, QStringLiteral("alt+z")));
        const QString question = display.waitForWindow(kBoxTitle, program, boxes);
        QVERIFY2(!question.isEmpty(), "the program no longer answers after the preview");
        QVERIFY(display.press(question, QStringLiteral("Return")));  // Yes, the default answer
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A second start of the same installation brings the running window forward and ends;
    // what the menu handed over to it stays for the next start.
    void secondStartBringsTheRunningWindowForward()
    {
        if (!VirtualDisplay::toolsPresent())
            QSKIP("Xvfb and xdotool are needed (scripts/install-deps.sh installs them)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        useFolders(dir);
        QVERIFY(demoSignedIn());

        VirtualDisplay display;
        QVERIFY(display.start());
        QProcess first;
        const QString screen = startProgram(display, first);
        QVERIFY2(!screen.isEmpty(), qPrintable(QString::fromUtf8(first.readAllStandardError())));
        // With no window manager nothing gives a new window the keyboard.
        const QStringList focus = {QStringLiteral("getwindowfocus")};
        QVERIFY(display.xdotool(focus) != screen);

        QCOMPARE(runToEnd(QStringLiteral(QXADMIN_BIN), {QStringLiteral("login"), QStringLiteral("demo")}), 0);
        QProcess second;
        second.setProcessEnvironment(display.environment());
        second.start(QStringLiteral(QM305_BIN), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QString focused;
        for (int i = 0; i < 50 && focused != screen; ++i) {
            first.waitForFinished(100);
            focused = display.xdotool(focus).value_or(QString());
        }
        QCOMPARE(focused, screen);
        QVERIFY(leave(display, screen, first));

        QProcess third;
        const QString again = startProgram(display, third);
        QVERIFY2(!again.isEmpty(),
                 qPrintable(QStringLiteral("the third start showed no main screen (exit %1): ")
                                .arg(third.state() == QProcess::NotRunning ? third.exitCode() : -1)
                            + QString::fromUtf8(third.readAllStandardError())));
        QVERIFY(leave(display, again, third));
    }
};

QX_TEST_MAIN(TestStartEnd)
#include "tst_startend.moc"

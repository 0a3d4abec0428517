/*
 * Tests the start-up path: how AppContext finds its program folder from QX_HOME, how InstanceLock
 * keeps one run per installation folder however the path to it is spelled, and how Main either
 * ends the run with exit status 1 or shows the main screen. Each Main test builds a TestHome and
 * writes the message catalogue first, so start-up has nothing to report about it. It then stores a
 * connection string in the settings store and swaps in a RecordingScreen through
 * StartupSteps.createMainScreen. Shown messages are read back from the test UI's boxes and sures
 * lists.
 */
#include "app/instancelock.h"
#include "app/mainscreen.h"
#include "app/startup.h"
#include "frame/settingsstore.h"
#include "db/connection.h"
#include "db/sqlexec.h"
#include "testhome.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// Line break used inside the expected message texts, whose lines are joined with CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// A main screen that records being shown; `endsTheRun` stands for a screen whose opening
// ends the run, as the headquarters switch does when its database is out of reach.
class RecordingScreen : public MainScreen {
public:
    // Keeps references to the context and to the caller's flag, so both must outlive the screen;
    // the test reads its local flag after Main returns.
    RecordingScreen(AppContext& ctx, bool& shown, bool endsTheRun)
        : m_ctx(ctx)
        , m_shown(shown)
        , m_endsTheRun(endsTheRun)
    {}
    // No-ops: these tests only check whether the screen gets shown.
    void withholdRight(CommandRight) override {}
    void bringToFront() override {}
    void placeAndShow() override
    {
        // Ending the run skips marking the screen shown, so a test that passes endsTheRun expects
        // screenShown to stay false and ctx.ending() to be true.
        if (m_endsTheRun)
            m_ctx.endProgram(1);
        else
            m_shown = true;
    }

private:
    AppContext& m_ctx;
    bool& m_shown;
    bool m_endsTheRun;
};

// Stores the connection under application id ZJ: SYS/QX/APID names the id, and MZ_QRW/ADOCntStr
// keyed by that id holds the string; no password is stored here.
void storeConnection(const QString& cntStr)
{
    QVERIFY(settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("APID"), QStringLiteral("ZJ")));
    QVERIFY(settingsstore::set(QStringLiteral("MZ_QRW"), QStringLiteral("ADOCntStr"), QStringLiteral("ZJ"), cntStr));
}

// An installation's message catalogue, so that start-up shows nothing about it.
void writeCatalogue(TestHome& home)
{
    // Only the table's presence matters; no rows are inserted.
    ScopedConnection catalogue;
    Failure failure;
    QVERIFY(ConnectADO(home.ctx, home.sqliteCntStr(QStringLiteral("bin/QXMSG.db")), catalogue.db, 0, true));
    QVERIFY(sqlexec::exec(catalogue.db, QStringLiteral("CREATE TABLE Msg (MsgID VARCHAR(30), MsgText VARCHAR(255))"), failure));
}

// A private runtime folder, so the locks of a test meet no one else's.
void privateRuntimeFolder(const TestHome& home)
{
    // The folder is made owner-only before XDG_RUNTIME_DIR points at it, because Qt warns about a
    // runtime folder with wider permissions.
    const QString run = home.file(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(run));
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", run.toUtf8());
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Without QX_HOME the program folder is the executable's own folder and siblings sit one level
    // up. With QX_HOME=/srv/qx/ the program folder is /srv/qx/bin, so the trailing slash does not
    // double up, and DAT resolves to /srv/qx/DAT.
    void programFolder_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("dat");
        const QString exeDir = QCoreApplication::applicationDirPath();
        QTest::newRow("no QX_HOME: the executable's folder")
            << QString() << exeDir << QDir::cleanPath(exeDir + QStringLiteral("/../DAT"));
        QTest::newRow("QX_HOME") << QStringLiteral("/srv/qx/") << QStringLiteral("/srv/qx/bin") << QStringLiteral("/srv/qx/DAT");
    }
    void programFolder()
    {
        QFETCH(QString, home);
        QFETCH(QString, programDir);
        QFETCH(QString, dat);
        // The environment only matters while AppContext is built, so the saved value is put back
        // right after construction.
        const QByteArray saved = qgetenv("QX_HOME");
        if (home.isEmpty())
            qunsetenv("QX_HOME");
        else
            qputenv("QX_HOME", home.toUtf8());
        AppContext ctx;
        qputenv("QX_HOME", saved);
        QCOMPARE(ctx.programDir, programDir);
        QCOMPARE(ctx.siblingFolder(QStringLiteral("DAT")), dat);
    }

    // The lock belongs to the folder's resolved location. real/bin, link/bin through the symlink
    // and other/../real/bin all reach the same lock, while other/bin is a separate installation.
    void oneRunPerInstallationHoweverItIsReached()
    {
        TestHome home;
        // Must come before any take, so the lock's socket lands in this test's own folder.
        privateRuntimeFolder(home);
        const QString real = home.file(QStringLiteral("real/bin"));
        QVERIFY(QDir().mkpath(real));
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("other/bin"))));
        // link points at real, giving a second spelling of real/bin.
        QVERIFY(QFile::link(home.file(QStringLiteral("real")), home.file(QStringLiteral("link"))));

        std::unique_ptr<InstanceLock> first = InstanceLock::take(real);
        QVERIFY(first);
        QVERIFY(!InstanceLock::take(home.file(QStringLiteral("link/bin"))));
        QVERIFY(!InstanceLock::take(home.file(QStringLiteral("other/../real/bin"))));
        // Succeeds, but the returned unique_ptr is a temporary, so this lock is released at the
        // end of the statement.
        QVERIFY(InstanceLock::take(home.file(QStringLiteral("other/bin"))));

        // A second start reaches the run that holds the lock, by whatever path it came.
        QSignalSpy called(first.get(), &InstanceLock::calledAgain);
        QVERIFY(InstanceLock::callRunning(home.file(QStringLiteral("link/bin"))));
        // callRunning can return before the holder's event loop delivers the signal, so the spy
        // either already has it or waits up to five seconds.
        QVERIFY(called.count() == 1 || called.wait(5000));
        // Nobody holds other/bin, since the lock taken for it above was dropped at once, so there
        // is no run to call.
        QVERIFY(!InstanceLock::callRunning(home.file(QStringLiteral("other/bin"))));

        // The lock goes with the run that held it; the next run listens again where a crashed
        // one may have left its socket file.
        first.reset();
        QVERIFY(!InstanceLock::callRunning(real));
        // Taken through the symlink, yet callRunning with the real path reaches it below, so the
        // meeting point follows the resolved folder.
        std::unique_ptr<InstanceLock> next = InstanceLock::take(home.file(QStringLiteral("link/bin")));
        QVERIFY(next);
        QSignalSpy calledNext(next.get(), &InstanceLock::calledAgain);
        QVERIFY(InstanceLock::callRunning(real));
        QVERIFY(calledNext.count() == 1 || calledNext.wait(5000));
    }

    // Every row ends the run with status 1. The rows differ in which single message appears and
    // whether it is a message-dialog question or a box. The network-up refusal carries the
    // connection string with the password masked, while the network-down rows carry the network
    // reason instead. The OK and Cancel rows show that the answer does not change the outcome.
    void refusalsEndTheRun_data()
    {
        QTest::addColumn<QString>("stored");  // the stored connection: none, a missing file, the main database
        QTest::addColumn<bool>("networkUp");
        QTest::addColumn<bool>("answer");         // to the message dialog, when it is shown
        QTest::addColumn<bool>("screenEnds");     // the main screen's opening ends the run
        QTest::addColumn<QString>("shown");       // the one message shown ({cnt}: the stored connection); empty: none
        QTest::addColumn<bool>("messageDialog");  // shown by the message dialog, not in a box
        const QString refused = QStringLiteral("連線失敗!") + kCrLf;
        const QString networkDown = refused + QStringLiteral("[原因]網路已斷線, 請檢查集線器/路由器!!");
        QTest::newRow("no connection string")
            << "none" << true << true << false
            << QStringLiteral("未設定連線字串!") + kCrLf + QStringLiteral("請系統管理人員檢查主選單系統設定") << false;
        QTest::newRow("refused, network up")
            << "missing" << true << true << false << refused + QStringLiteral("{cnt};Password=***;") + kCrLf << false;
        QTest::newRow("refused, network down, OK") << "missing" << false << true << false << networkDown << true;
        QTest::newRow("refused, network down, Cancel") << "missing" << false << false << false << networkDown << true;
        // With a working main database no message appears; the run ends only because the screen's
        // opening calls endProgram.
        QTest::newRow("screen's opening ends the run") << "main" << true << true << true << QString() << false;
    }
    void refusalsEndTheRun()
    {
        QFETCH(QString, stored);
        QFETCH(bool, networkUp);
        QFETCH(bool, answer);
        QFETCH(bool, screenEnds);
        QFETCH(QString, shown);
        QFETCH(bool, messageDialog);
        TestHome home;
        writeCatalogue(home);
        QString cnt;
        // "none" leaves cnt empty so nothing is stored. "missing" points at a file that does not
        // exist. "main" creates QX.db and closes it, so Main must open it from the stored string.
        if (stored == QStringLiteral("missing")) {
            cnt = home.sqliteCntStr(QStringLiteral("DAT/none.db"));
        } else if (stored == QStringLiteral("main")) {
            QVERIFY(home.openSqliteMain());
            closeConnection(home.ctx.gConn);
            cnt = home.sqliteCntStr(QStringLiteral("QX.db"));
        }
        if (!cnt.isEmpty())
            storeConnection(cnt);
        // Only the network-up row has {cnt}; it becomes the stored SQLite string followed by
        // ;Password=***; in the expected text.
        shown.replace(QStringLiteral("{cnt}"), cnt);
        // Replaces the network probe so the down rows do not depend on the machine running the
        // test.
        home.ctx.networkAlive = [networkUp] { return networkUp; };
        // Queued before Main runs; the test UI answers the message dialog from this queue, and the
        // answer goes unused when no dialog appears.
        home.ui.sureAnswers.enqueue(answer);
        bool screenShown = false;
        StartupSteps steps;
        steps.createMainScreen = [&](AppContext& c) { return std::make_unique<RecordingScreen>(c, screenShown, screenEnds); };

        // Main returns false for every row, including the one where the screen is created but its
        // opening ends the run.
        QVERIFY(!Main(home.ctx, steps));
        QVERIFY(!screenShown);
        QVERIFY(home.ctx.ending());
        QCOMPARE(home.ctx.exitStatus(), 1);
        QStringList messages;
        // Boxes and dialog questions are gathered together, so the comparison checks for exactly
        // one message in either form, or none.
        for (const auto& box : home.ui.boxes)
            messages << box.text;
        for (const auto& sure : home.ui.sures)
            messages << sure.text;
        QCOMPARE(messages, shown.isEmpty() ? QStringList() : QStringList{shown});
        QCOMPARE(home.ui.sures.size(), messageDialog ? 1 : 0);
        // Any box shown must be a critical one.
        if (!home.ui.boxes.isEmpty())
            QCOMPARE(home.ui.boxes[0].icon, BoxIcon::Critical);
        // Closed here in case Main opened it, as it does in the main row.
        closeConnection(home.ctx.gConn);
    }

    // Success path: a reachable stored database and a screen that does not end the run make Main
    // return true, with the screen shown and no message of any kind.
    void startedRunGoesOn()
    {
        TestHome home;
        writeCatalogue(home);
        QVERIFY(home.openSqliteMain());
        closeConnection(home.ctx.gConn);
        storeConnection(home.sqliteCntStr(QStringLiteral("QX.db")));
        bool screenShown = false;
        StartupSteps steps;
        steps.createMainScreen = [&](AppContext& c) { return std::make_unique<RecordingScreen>(c, screenShown, false); };
        QVERIFY(Main(home.ctx, steps));
        QVERIFY(screenShown);
        QVERIFY(!home.ctx.ending());
        QVERIFY(home.ui.boxes.isEmpty() && home.ui.sures.isEmpty());
    }
};

QX_TEST_MAIN(TestStartup)
#include "tst_startup.moc"

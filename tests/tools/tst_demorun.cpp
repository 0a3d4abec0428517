#include "frame/settingsstore.h"
#include "testmain.h"
#include "testprocess.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The demo as the run script starts it: set-up tool, menu hand-off, the real program.
class TestDemoRun : public QObject {
    Q_OBJECT
private slots:
    void demoStartsOnceAndRefusesASecondCopy()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("QX_HOME", (dir.path() + QStringLiteral("/home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", (dir.path() + QStringLiteral("/run")).toUtf8());
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/run")));
        QFile::setPermissions(dir.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("QT_QPA_PLATFORM", "offscreen");

        QCOMPARE(runToEnd(QStringLiteral(QXADMIN_BIN), {QStringLiteral("init"), QStringLiteral("--demo")}), 0);
        QCOMPARE(runToEnd(QStringLiteral(QXADMIN_BIN), {QStringLiteral("login"), QStringLiteral("demo")}), 0);

        QProcess first;
        first.start(QStringLiteral(QM305_BIN), {});
        QVERIFY(first.waitForStarted(30000));
        // The rights step spends the hand-off; until then the program is still starting.
        for (int i = 0; i < 600 && first.state() == QProcess::Running
             && !settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("UserID")).isEmpty();
             ++i)
            first.waitForFinished(100);
        QVERIFY(settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("UserID")).isEmpty());
        // A refusal would end it (or leave a box waiting); it must still be up after a moment.
        QVERIFY(!first.waitForFinished(1000));
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY2(!QFile::exists(dir.path() + QStringLiteral("/home/LOG/QM305.ERR")),
                 qPrintable(QString::fromUtf8(first.readAllStandardError())));

        QCOMPARE(runToEnd(QStringLiteral(QM305_BIN), {}), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        QVERIFY(first.waitForFinished(30000));
    }
};

QX_TEST_MAIN(TestDemoRun)
#include "tst_demorun.moc"

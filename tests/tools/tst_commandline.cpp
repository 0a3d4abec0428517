/*
 * Starts each of the two programs as a process of its own with one argument list from the data
 * table, then checks its exit status and its two output streams. The data function pairs every
 * argument list with the status expected and, for status 0, the text standard output must begin
 * with. The test function gives the child an environment with no display and no installation
 * before starting it, so only the argument parsing can decide the outcome.
 */
#include "testmain.h"

#include <QProcess>
#include <QTest>

// The information options of both programs answer on standard output without a display or an
// installation; anything unknown is a usage error (status 2), as their manual pages say.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Rows with status 2 leave `out` empty, because only successful runs compare standard output.
    void answers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // the start of standard output
        // The program paths and the version string are macros set by the build, so the expected
        // version line always matches the binary under test.
        const QString qm305 = QStringLiteral(QM305_BIN), qxadmin = QStringLiteral(QXADMIN_BIN);
        const QString version = QStringLiteral(QX_VERSION);
        QTest::newRow("qm305 --version") << qm305 << QStringList{QStringLiteral("--version")} << 0
                                         << QStringLiteral("qm305 ") + version + QLatin1Char('\n');
        QTest::newRow("qm305 --help") << qm305 << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("usage: qm305");
        QTest::newRow("qm305 -h") << qm305 << QStringList{QStringLiteral("-h")} << 0 << QStringLiteral("usage: qm305");
        QTest::newRow("qm305 unknown option") << qm305 << QStringList{QStringLiteral("--bogus")} << 2 << QString();
        // An extra argument after --help turns a valid request into a usage error.
        QTest::newRow("qm305 --help with more")
            << qm305 << QStringList{QStringLiteral("--help"), QStringLiteral("x")} << 2 << QString();
        QTest::newRow("qxadmin --version") << qxadmin << QStringList{QStringLiteral("--version")} << 0
                                           << QStringLiteral("qxadmin ") + version + QLatin1Char('\n');
        QTest::newRow("qxadmin --help") << qxadmin << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("usage:\n");
        QTest::newRow("qxadmin no command") << qxadmin << QStringList() << 2 << QString();
    }
    void answers()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QProcess p;
        // A wrong option must be told apart before anything is opened: no display is needed.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets qm305 start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A home path that does not exist means a run can succeed only if it never opens the
        // installation.
        env.insert(QStringLiteral("QX_HOME"), QStringLiteral("/nonexistent-qm305-home"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        // A program that hangs fails here after a minute instead of blocking the suite.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), status);
        const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
        // On success standard output must begin with the expected text; on a usage error nothing
        // may go to standard output and standard error must mention usage.
        if (status == 0) {
            QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
        } else {
            QVERIFY(stdOut.isEmpty());
            QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("usage")));
        }
    }
};

// Runs the TestCommandLine slots as this file's test program through the macro from testmain.h.
QX_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"

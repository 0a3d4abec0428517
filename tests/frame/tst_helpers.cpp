/*
 * Checks three frame helpers against a TestHome, whose ctx and recorded ui stand in for the
 * application, and a RecordingPanel that keeps what was shown: the status notice, the file and
 * folder tests, and ShellWait's exit codes.
 */
#include "frame/dispelamsg.h"
#include "frame/waits.h"
#include "recordingpanel.h"
#include "testhome.h"
#include "testmain.h"

#include <QTest>

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    // Zero beeps is a row of its own because the notice still sets the caption and floods 100 then
    // 0 without any beep.
    void statusNotice_data()
    {
        QTest::addColumn<int>("beeps");
        QTest::newRow("default two") << 2;
        QTest::newRow("none still flashes") << 0;
        QTest::newRow("three") << 3;
    }
    void statusNotice()
    {
        QFETCH(int, beeps);
        TestHome home;
        RecordingPanel panel;
        DispElaMsg(home.ctx, panel, QStringLiteral("資料表:Store"), beeps);
        QCOMPARE(panel.captions, QStringList{QStringLiteral("資料表:Store")});
        QCOMPARE(panel.floods, (QList<int>{100, 0}));
        QCOMPARE(home.ui.beeps, beeps);
    }

    void fileTests()
    {
        TestHome home;
        QVERIFY(!FileExists(home.path()));
        QVERIFY(DirExists(home.path()));
        QVERIFY(!FileExists(home.file(QStringLiteral("none"))));
        home.writeIni(QStringLiteral("[PARAM]\n"));
        QVERIFY(FileExists(home.ctx.gIniFile));
        QVERIFY(!DirExists(home.ctx.gIniFile));
    }

    void shellWait()
    {
        TestHome home;
        // ShellWait returns the command's exit code; a program that cannot be started gives the
        // fixed value on the next line instead.
        QCOMPARE(ShellWait(home.ctx, QStringLiteral("sh -c \"exit 3\"")), 3);
        QCOMPARE(ShellWait(home.ctx, QStringLiteral("/nonexistent/program")), -2147221504 + 53);
    }
};

QX_TEST_MAIN(TestHelpers)
#include "tst_helpers.moc"

/*
 * Checks the frame's logging, settings and message catalogue against a TestHome: error records and
 * log lines written in Big5 with CR LF, the rotation InitGlobal does on startup, the values
 * InitGlobal reads from the INI file, catalogue lookups through InitMsgDB and LocalMsg, and the
 * per-user settings store. The home's recorded ui shows which calls raise a message box and beep.
 */
#include "values/big5.h"
#include "frame/errlog.h"
#include "frame/initglobal.h"
#include "frame/msgcatalog.h"
#include "frame/appcontext.h"
#include "frame/settingsstore.h"
#include "testfiles.h"
#include "testhome.h"
#include "testmain.h"

#include <QFile>
#include <QRegularExpression>
#include <QDir>
#include <QTest>

namespace {

// Creates or truncates the file and grows it to `size` bytes; a failing QVERIFY here only leaves
// this helper, though the failure is still recorded for the running case.
void writeSize(const QString& path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.resize(size));
}

}  // namespace

class TestLogs : public QObject {
    Q_OBJECT
private slots:
    void errorRecordIsBig5Layout()
    {
        TestHome home;
        // WriteErr both appends the record to gErrFile and shows it in a warning box with one
        // beep.
        WriteErr(home.ctx, QStringLiteral("DataCheck"), Failure::of(13, QStringLiteral("型態不符合")));
        const QByteArray bytes = fileBytes(home.ctx.gErrFile);
        const QString text = big5::decode(bytes);
        // The first line stamps the time as two-digit date parts and a clock time, with a space
        // before CR LF.
        static const QRegularExpression timeLine(QStringLiteral(R"(^\*\*記錄時間 - \d\d/\d\d/\d\d, \d\d:\d\d:\d\d \r\n)"));
        QVERIFY2(timeLine.match(text).hasMatch(), qPrintable(text));
        // Skips the time line, whose value changes, by cutting after its first CR LF; the rest
        // must match exactly.
        const QString record = text.mid(text.indexOf(QStringLiteral("\r\n")) + 2);
        // A positive code follows two blanks, the second standing where a minus sign would: 13
        // becomes "  13", while -2147467259 below keeps one blank.
        const QString expected =
            QStringLiteral("處理程序: (DataCheck)\r\n執行錯誤, 代碼:  13\r\n訊息: \r\n     型態不符合\r\n\r\n");
        QCOMPARE(record, expected);
        // Byte for byte in Big5: 處 is A6 42 in code page 950.
        QVERIFY(bytes.contains(QByteArray("\xB3\x42\xB2\x7A\xB5\x7B\xA7\xC7: (DataCheck)\r\n")));
        QCOMPARE(home.ui.boxes.size(), 1);
        QCOMPARE(home.ui.boxes[0].icon, BoxIcon::Warning);
        QCOMPARE(home.ui.boxes[0].caption, QStringLiteral("票卷建檔維護作業"));
        QCOMPARE(home.ui.boxes[0].text, expected);
        QCOMPARE(home.ui.beeps, 1);
    }

    // WriteErrLog writes the same record but, unlike WriteErr, raises no box and no beep.
    void negativeCodeHasNoBlank()
    {
        TestHome home;
        WriteErrLog(home.ctx, QStringLiteral("P"), Failure::of(-2147467259, QStringLiteral("x")));
        QVERIFY(readBig5(home.ctx.gErrFile).contains(QStringLiteral("代碼: -2147467259\r\n")));
        QCOMPARE(home.ui.boxes.size(), 0);
        QCOMPARE(home.ui.beeps, 0);
    }

    void logLineLayout()
    {
        TestHome home;
        WriteLog(home.ctx, QStringLiteral("營業日期"));
        const QString line = readBig5(home.ctx.gLogFile);
        // One ISO date and time, " => ", the text and CR LF, and nothing else in the file.
        static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d => 營業日期\r\n$)"));
        QVERIFY2(re.match(line).hasMatch(), qPrintable(line));
    }

    void rotation_data()
    {
        QTest::addColumn<qint64>("logSize");
        QTest::addColumn<bool>("movedAside");
        QTest::newRow("at the limit") << qint64(1024000) << false;
        QTest::newRow("one byte over") << qint64(1024001) << true;
    }
    // Both files get the same size before InitGlobal runs, so one row checks the log and the error
    // file against the same limit of 1024000 bytes.
    void rotation()
    {
        QFETCH(qint64, logSize);
        QFETCH(bool, movedAside);
        TestHome home;
        writeSize(home.file(QStringLiteral("LOG/QM305.LOG")), logSize);
        writeSize(home.file(QStringLiteral("LOG/QM305.ERR")), logSize);
        InitGlobal(home.ctx, QStringLiteral("QXPARAM.INI"));
        QCOMPARE(QFile::exists(home.file(QStringLiteral("LOG/QM305.LOG.Bak"))), movedAside);
        QCOMPARE(QFile::exists(home.file(QStringLiteral("LOG/QM305.LOG"))), !movedAside);
        QCOMPARE(QFile::exists(home.file(QStringLiteral("LOG/QM305.ERR"))), !movedAside);
        // Over the limit the log is renamed to .Bak with its contents intact, while the error file
        // is removed with no backup.
        if (movedAside) {
            QCOMPARE(QFileInfo(home.file(QStringLiteral("LOG/QM305.LOG.Bak"))).size(), logSize);
            QVERIFY(!QFile::exists(home.file(QStringLiteral("LOG/QM305.ERR.Bak"))));
        }
    }

    // With no INI file InitGlobal still fills each setting checked here: the INI path under DAT,
    // date and amount formats, and the login user cut to 20 characters.
    void settingsDefaultsWithoutFile()
    {
        TestHome home;
        InitGlobal(home.ctx, QStringLiteral("QXPARAM.INI"));
        QCOMPARE(home.ctx.gIniFile, home.file(QStringLiteral("DAT/QXPARAM.INI")));
        QCOMPARE(home.ctx.gCalendar, QStringLiteral("YYYY/MM/DD"));
        QCOMPARE(home.ctx.gDateSep, QStringLiteral("/"));
        QCOMPARE(home.ctx.gAmtFmt, QStringLiteral("#,##0"));
        QCOMPARE(home.ctx.gUserID, GetLoginUser().left(20));
        QVERIFY(!home.ctx.gLoginWS.isEmpty());
    }

    // Section and key match regardless of case, values are trimmed, the same key in another
    // section is ignored, a file name is taken below DAT, and DefUserID becomes gUserID cut to 255
    // characters.
    void settingsFileValues()
    {
        TestHome home;
        const QString longValue(300, QLatin1Char('x'));
        home.writeIni(
            QStringLiteral(
                "[OTHER]\nCustName=wrong\n[param]\ncustname = 台北店 \nCalendar=CC/MM/DD\nPrintCheckLogo=logo.bmp\nDefUserID=")
            + longValue + QStringLiteral("\n"));
        InitGlobal(home.ctx, QStringLiteral("QXPARAM.INI"));
        QCOMPARE(home.ctx.gCustName, QStringLiteral("台北店"));
        QCOMPARE(home.ctx.gCalendar, QStringLiteral("CC/MM/DD"));
        QCOMPARE(home.ctx.gPrintCheckLogo, home.file(QStringLiteral("DAT/logo.bmp")));
        QCOMPARE(home.ctx.gUserID, longValue.left(255));
    }

    // ReadIni decodes a file written in Big5 with CR LF line ends.
    void big5SettingsFile()
    {
        TestHome home;
        QFile f(home.ctx.gIniFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(big5::encode(QStringLiteral("[PARAM]\r\nCorpName=票券公司\r\n")));
        f.close();
        QCOMPARE(ReadIni(home.ctx.gIniFile, QStringLiteral("PARAM"), QStringLiteral("CorpName")), QStringLiteral("票券公司"));
    }

    // Each given parameter replaces every occurrence of its %% number and missing ones stay as
    // written: with {"a"}, both %%1 become a while %%2 and %%3 remain. An absent id comes back as
    // the id itself, a null text as empty.
    void catalogLookup_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent id") << "NoSuchId" << QStringList() << "NoSuchId";
        QTest::newRow("no params") << "X" << QStringList() << "甲%%1乙%%2丙%%3丁%%1";
        QTest::newRow("p1 only") << "X" << QStringList{"a"} << "甲a乙%%2丙%%3丁a";
        QTest::newRow("p1 p2") << "X" << QStringList{"a", "b"} << "甲a乙b丙%%3丁a";
        QTest::newRow("all") << "X" << QStringList{"a", "b", "c"} << "甲a乙b丙c丁a";
        QTest::newRow("null text") << "NULLTEXT" << QStringList() << "";
    }
    void catalogLookup()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        TestHome home;
        // The catalogue must be written before InitMsgDB opens it; LocalMsg and QXMSG must give
        // the same result.
        QVERIFY(home.writeCatalogue(
            {{QStringLiteral("X"), QStringLiteral("甲%%1乙%%2丙%%3丁%%1")}, {QStringLiteral("NULLTEXT"), QString()}}));
        QVERIFY(InitMsgDB(home.ctx));
        QCOMPARE(LocalMsg(home.ctx, id, params), expected);
        QCOMPARE(QXMSG(home.ctx, id, params), expected);
    }

    // Without the catalogue InitMsgDB fails with an information box naming the expected path, and
    // a later lookup returns empty and logs an error record under LocalMsg.
    void missingCatalog()
    {
        TestHome home;
        QVERIFY(!InitMsgDB(home.ctx));
        QCOMPARE(home.ui.boxes.size(), 1);
        QCOMPARE(home.ui.boxes[0].icon, BoxIcon::Information);
        QCOMPARE(home.ui.boxes[0].text, QStringLiteral("Error Open MSGDB:") + home.file(QStringLiteral("bin/QXMSG.db")));
        QCOMPARE(LocalMsg(home.ctx, QStringLiteral("RecBOF")), QString());
        QVERIFY(readBig5(home.ctx.gErrFile).contains(QStringLiteral("(LocalMsg)")));
    }

    void unreadableCatalog()
    {
        TestHome home;
        QFile f(home.file(QStringLiteral("bin/QXMSG.db")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no database at all, just text that fills a page");
        f.close();
        QVERIFY(!InitMsgDB(home.ctx));
        QCOMPARE(LocalMsg(home.ctx, QStringLiteral("RecBOF")), QString());
    }

    // A key never set reads as empty, and the settings file must not be readable by group or
    // others.
    void settingsStoreRoundTripAndOwnerOnly()
    {
        TestHome home;
        QVERIFY(
            settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("UserID"), QStringLiteral("店長")));
        QCOMPARE(settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("UserID")),
                 QStringLiteral("店長"));
        QCOMPARE(settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("GrpID")), QString());
        const auto perms = QFile::permissions(settingsstore::fileOf(QStringLiteral("SYS")));
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    }

    // A settings file an editor saved with a byte-order mark is read and written as any other; a
    // real format error is refused, naming the file and its line.
    void settingsStoreFileAsEdited_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("problem");  // the end of the reason given
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[QX]\nGrpID=STORE\n") << true << QString();
        QTest::newRow("byte-order mark, CR LF") << QByteArray("\xEF\xBB\xBF[QX]\r\nGrpID=STORE\r\n") << true << QString();
        QTest::newRow("a line that is no setting")
            << QByteArray("[QX]\nGrpID=STORE\n[QX\n") << false << QStringLiteral("SYS.ini 第 3 行格式錯誤，請更正後再試");
    }
    // An empty expected problem makes endsWith true, so the rows that succeed need no reason.
    void settingsStoreFileAsEdited()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, written);
        TestHome home;
        QVERIFY(QDir().mkpath(AppContext::settingsFolder()));
        QFile file(settingsstore::fileOf(QStringLiteral("SYS")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        QString reason;
        QCOMPARE(settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("UserID"), QStringLiteral("店長"),
                                    &reason),
                 written);
        QFETCH(QString, problem);
        QVERIFY2(reason.endsWith(problem), qPrintable(reason));
        // A successful write keeps the key already in the file next to the new one.
        if (!written)
            return;
        QCOMPARE(settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("GrpID")),
                 QStringLiteral("STORE"));
        QCOMPARE(settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("UserID")),
                 QStringLiteral("店長"));
    }

    // A character Big5 cannot hold is encoded as a question mark, and invalid bytes still decode
    // to a non-null string.
    void big5Unencodable()
    {
        QCOMPARE(big5::encode(QStringLiteral("a😀b")), QByteArray("a?b"));
        QCOMPARE(big5::decode(QByteArray("\xA4\xA4")), QStringLiteral("中"));
        QVERIFY(!big5::decode(QByteArray("\xFF\xFF\x80")).isNull());
    }
};

QX_TEST_MAIN(TestLogs)
#include "tst_logs.moc"

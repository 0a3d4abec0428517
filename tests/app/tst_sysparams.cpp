/*
 * Tests fdZJ3_InitZJ3, which reads store parameters from the main database and the settings store
 * into a StoreOptions value and into AppContext globals. Along the way it repairs some stored
 * values and warns about others. Most tests open a SQLite main database in a TestHome and set
 * OPDATE first, so the business-date warning stays out of the way unless the test is about it.
 * They then call fdZJ3_InitZJ3 and inspect the returned options, the context, the stored
 * parameters, the log file and what the test UI recorded. One test drives the QtInteraction
 * dialogs through driveModal, one needs a PostgreSQL server, and the last checks ResetComPort.
 */
#include "frame/settingsstore.h"
#include "app/sysparams.h"
#include "db/params.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "dialogs/qtinteraction.h"
#include "modaldriver.h"
#include "testfiles.h"
#include "testhome.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// QVERIFY inside a helper returns from the helper only, so the calling test carries on after a
// failed write.
void setParam(AppContext& ctx, const QString& id, const QString& value)
{
    QVERIFY(SetParamValue(ctx, id, value));
}

void exec(AppContext& ctx, const QString& sql)
{
    Failure failure;
    // The failure's description is printed with the failed check.
    QVERIFY2(sqlexec::exec(ctx.gConn, sql, failure), qPrintable(failure.description));
}

// Starts from <missing>, so a value still reading <missing> afterwards means the lookup found no
// row, while a stored empty value reads back empty.
QString storedParam(AppContext& ctx, const QString& id)
{
    QString value = QStringLiteral("<missing>");
    getParamValue(ctx, id, value);
    return value;
}

void setStore(const char* app, const char* section, const char* key, const QString& value)
{
    QVERIFY(settingsstore::set(QString::fromLatin1(app), QString::fromLatin1(section), QString::fromLatin1(key), value));
}

// A WHERE that is never true returns no rows but still describes the table, so the record yields
// the column names without reading data. Names are lowered because backends report case
// differently, and a failed query gives an empty list.
QStringList columnsOf(AppContext& ctx, const QString& table)
{
    QSqlQuery query;
    Failure failure;
    QStringList names;
    if (sqlexec::run(ctx.gConn, QStringLiteral("Select * from ") + table + QStringLiteral(" Where 1 <> 1"), query, failure))
        for (int i = 0; i < query.record().count(); ++i)
            names << query.record().fieldName(i).toLower();
    return names;
}

}  // namespace

class TestSysParams : public QObject {
    Q_OBJECT
private slots:
    // Rows with reset true expect today's date written back and a warning. 2021/02/30 is
    // well-formed but no real day, so it is reset just like text that is no date at all. The short
    // form 2021/8/1 and the dashed form are accepted and normalised to yyyy/MM/dd in memory only.
    void businessDate_data()
    {
        QTest::addColumn<QString>("stored");  // "<missing>": no row
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QDate>("date");
        const QDate today = QDate::currentDate();
        QTest::newRow("missing") << QStringLiteral("<missing>") << true << today;
        QTest::newRow("empty") << QString() << true << today;
        QTest::newRow("no such day") << QStringLiteral("2021/02/30") << true << today;
        QTest::newRow("not a date") << QStringLiteral("明天") << true << today;
        QTest::newRow("short form") << QStringLiteral("2021/8/1") << false << QDate(2021, 8, 1);
        QTest::newRow("with dashes") << QStringLiteral("2024-12-31") << false << QDate(2024, 12, 31);
    }
    void businessDate()
    {
        QFETCH(QString, stored);
        QFETCH(bool, reset);
        QFETCH(QDate, date);
        TestHome home;
        QVERIFY(home.openSqliteMain());
        if (stored != QStringLiteral("<missing>"))
            setParam(home.ctx, QStringLiteral("OPDATE"), stored);
        // One call yields three forms of the same day; for example 2021/8/1 gives the QDate,
        // 2021/08/01 in params and 20210801 as digits.
        const StoreOptions options = fdZJ3_InitZJ3(home.ctx);
        const QString slashed = date.toString(QStringLiteral("yyyy/MM/dd"));
        QCOMPARE(options.opDate, date);
        QCOMPARE(options.params.value(QStringLiteral("OPDATE")).toString(), slashed);
        QCOMPARE(options.opDateDigits, date.toString(QStringLiteral("yyyyMMdd")));
        if (reset) {
            const QString notice = QStringLiteral("營業日期設定錯誤\r\n重設為: ") + slashed;
            QCOMPARE(storedParam(home.ctx, QStringLiteral("OPDATE")), slashed);
            QCOMPARE(home.ui.boxes.size(), 1);
            QCOMPARE(home.ui.boxes[0].icon, BoxIcon::Warning);
            QCOMPARE(home.ui.boxes[0].text, notice);
            // The log line holds the notice after " => " and ends with CR LF.
            QVERIFY(readBig5(home.ctx.gLogFile).contains(QStringLiteral(" => ") + notice + QStringLiteral("\r\n")));
        } else {
            QCOMPARE(storedParam(home.ctx, QStringLiteral("OPDATE")), stored);  // memory only
            QVERIFY(home.ui.boxes.isEmpty());
        }
    }

    // Without a StoreID parameter, the store id comes from gCustName and the logo stays as the
    // settings gave it; CustApp is upper-cased and logged. Once StoreID and LogoFile parameters
    // exist, a second call prefers them, and a bare logo name is resolved into the DAT folder of
    // the test home.
    void storeIdentityAndLogo()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        home.ctx.gCustName = QStringLiteral("S777");
        home.ctx.gLogoFile = QStringLiteral("from-settings.bmp");
        setParam(home.ctx, QStringLiteral("OPDATE"), QStringLiteral("2026/01/01"));
        setParam(home.ctx, QStringLiteral("CustApp"), QStringLiteral("kwt"));
        fdZJ3_InitZJ3(home.ctx);
        QCOMPARE(home.ctx.gStoreID, QStringLiteral("S777"));
        QCOMPARE(home.ctx.gCustApp, QStringLiteral("KWT"));
        QCOMPARE(home.ctx.gLogoFile, QStringLiteral("from-settings.bmp"));
        QVERIFY(readBig5(home.ctx.gLogFile).contains(QStringLiteral("CustApp=KWT")));

        setParam(home.ctx, QStringLiteral("StoreID"), QStringLiteral("S001"));
        setParam(home.ctx, QStringLiteral("LogoFile"), QStringLiteral("logo.png"));
        fdZJ3_InitZJ3(home.ctx);
        QCOMPARE(home.ctx.gStoreID, QStringLiteral("S001"));
        QCOMPARE(home.ctx.gLogoFile, home.file(QStringLiteral("DAT/logo.png")));
    }

    // Stored values are handled one by one: HideTimeMark is upper-cased while ShowTableTime keeps
    // its case. Numbers come back as numbers, ReturnPassword is trimmed, and a stored empty
    // CalAmtMode is not replaced. Parameters with no row get defaults: N for CheckLOITEM, 0 for
    // FreeDrinkSet, 1 for TakeOutPriceType and the company name for SlipRemark.
    void parameterDefaults()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        home.ctx.gCorpName = QStringLiteral("總公司");
        setParam(home.ctx, QStringLiteral("OPDATE"), QStringLiteral("2026/01/01"));
        setParam(home.ctx, QStringLiteral("HideTimeMark"), QStringLiteral("y"));
        setParam(home.ctx, QStringLiteral("ShowTableTime"), QStringLiteral("y"));
        setParam(home.ctx, QStringLiteral("KPFontSize"), QStringLiteral("18"));
        setParam(home.ctx, QStringLiteral("ReturnPassword"), QStringLiteral("  9999 "));
        setParam(home.ctx, QStringLiteral("CalAmtMode"), QString());  // stored empty stays empty
        const StoreOptions o = fdZJ3_InitZJ3(home.ctx);
        const auto p = [&](const char* name) { return o.params.value(QString::fromLatin1(name)); };
        QCOMPARE(p("HideTimeMark").toString(), QStringLiteral("Y"));
        QCOMPARE(p("ShowTableTime").toString(), QStringLiteral("y"));
        QCOMPARE(p("CheckLOITEM").toString(), QStringLiteral("N"));
        QCOMPARE(p("KPFontSize").toDouble(), 18.0);
        QCOMPARE(p("FreeDrinkSet").toDouble(), 0.0);
        QCOMPARE(p("ReturnPassword").toString(), QStringLiteral("9999"));
        QCOMPARE(p("CalAmtMode").toString(), QString());
        QCOMPARE(p("TakeOutPriceType").toString(), QStringLiteral("1"));
        QCOMPARE(p("SlipRemark").toString(), QStringLiteral("總公司"));
        // helpDesk and posId get fixed defaults here, and the POS id is also written back to the
        // settings store under ZJ3/SYS/POSID.
        QCOMPARE(o.helpDesk, QStringLiteral("R25"));
        QCOMPARE(o.posId, QStringLiteral("WS01"));
        QCOMPARE(settingsstore::get(QStringLiteral("ZJ3"), QStringLiteral("SYS"), QStringLiteral("POSID")),
                 QStringLiteral("WS01"));
    }

    // InvE in the settings store and the invoice printer type decide the mode and what UseInvE
    // becomes. y turns both the mode and UseInvE on. An ML01 printer gives mode ML and turns
    // UseInvE on even without InvE. A CHT01 printer takes the printer name as the mode and empties
    // UseInvE.
    void invoiceMode_data()
    {
        QTest::addColumn<QString>("invE");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("useInvE");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("off") << QStringLiteral("n") << QString() << QStringLiteral("N") << QString() << QStringLiteral("N");
        QTest::newRow("on turns UseInvE on")
            << QStringLiteral("y") << QString() << QStringLiteral("N") << QStringLiteral("Y") << QStringLiteral("Y");
        QTest::newRow("ML01 printer") << QString() << QStringLiteral("ML01") << QStringLiteral("N") << QStringLiteral("ML")
                                      << QStringLiteral("Y");
        QTest::newRow("CHT01 printer empties UseInvE")
            << QStringLiteral("Y") << QStringLiteral("CHT01") << QStringLiteral("Y") << QStringLiteral("CHT01") << QString();
    }
    void invoiceMode()
    {
        QFETCH(QString, invE);
        QFETCH(QString, printer);
        QFETCH(QString, useInvE);
        QFETCH(QString, mode);
        QFETCH(QString, storedAfter);
        TestHome home;
        QVERIFY(home.openSqliteMain());
        setParam(home.ctx, QStringLiteral("OPDATE"), QStringLiteral("2026/01/01"));
        setParam(home.ctx, QStringLiteral("UseInvE"), useInvE);
        setStore("ZJ3", "SYS", "InvE", invE);
        setStore("ZJ3", "IP", "InvPrintType", printer);
        const StoreOptions o = fdZJ3_InitZJ3(home.ctx);
        QCOMPARE(o.invEMode, mode);
        QCOMPARE(storedParam(home.ctx, QStringLiteral("UseInvE")), storedAfter);
        QVERIFY(home.ui.sures.isEmpty());  // the ML01 folder counts as present
    }

    // Type and port must come together, since either one alone clears both. A COM port is trimmed
    // and logged once, and the SCREEN1 type needs no port and gets SCREEN as its port.
    void customerDisplay_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("finalType");
        QTest::addColumn<QString>("finalPort");
        QTest::newRow("serial port is logged")
            << QStringLiteral("LED8N") << QStringLiteral(" COM9 ") << QStringLiteral("LED8N") << QStringLiteral("COM9");
        QTest::newRow("screen display") << QStringLiteral("SCREEN1") << QString() << QStringLiteral("SCREEN1")
                                        << QStringLiteral("SCREEN");
        QTest::newRow("no port clears type") << QStringLiteral("LED8N") << QString() << QString() << QString();
        QTest::newRow("no type clears port") << QString() << QStringLiteral("COM1") << QString() << QString();
    }
    void customerDisplay()
    {
        QFETCH(QString, type);
        QFETCH(QString, port);
        QFETCH(QString, finalType);
        QFETCH(QString, finalPort);
        TestHome home;
        QVERIFY(home.openSqliteMain());
        setParam(home.ctx, QStringLiteral("OPDATE"), QStringLiteral("2026/01/01"));
        setStore("ZJ3", "CD", "CDtype", type);
        setStore("ZJ3", "CD", "CDport", port);
        const StoreOptions o = fdZJ3_InitZJ3(home.ctx);
        QCOMPARE(o.cdType, finalType);
        QCOMPARE(o.cdPort, finalPort);
        // Counts log lines naming a COM port, so the screen row and the cleared rows expect none.
        QCOMPARE(readBig5(home.ctx.gLogFile).count(QStringLiteral("CD連接埠:COM")),
                 finalPort.startsWith(QStringLiteral("COM")) ? 1 : 0);
        QVERIFY(home.ui.boxes.isEmpty());
    }

    // The pay-type code whose description matches the inserted row becomes easyCardPayType, and
    // code 3 passes silently. After the code becomes 7 and UseNatecCard is set, a second call asks
    // two questions in order, the pay-type one first with an empty title.
    void easyCardAndNatecChecks()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        setParam(home.ctx, QStringLiteral("OPDATE"), QStringLiteral("2026/01/01"));
        exec(home.ctx, QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('PayType', '3', '悠遊卡')"));
        QCOMPARE(fdZJ3_InitZJ3(home.ctx).easyCardPayType, QStringLiteral("3"));
        QVERIFY(home.ui.sures.isEmpty());

        exec(home.ctx, QStringLiteral("UPDATE xxCODE SET Code = '7' WHERE Dscp = '悠遊卡'"));
        // Lower-case flm still counts as set.
        setParam(home.ctx, QStringLiteral("UseNatecCard"), QStringLiteral("flm"));
        fdZJ3_InitZJ3(home.ctx);
        QCOMPARE(home.ui.sures.size(), 2);
        QCOMPARE(home.ui.sures[0].text, QStringLiteral("悠遊卡付款別設定錯誤!\r\n需設為1/2/3/4(主要付款別)"));
        QCOMPARE(home.ui.sures[0].title, QString());
        QCOMPARE(home.ui.sures[1].text, QStringLiteral("UseNatecCard參數已不再支援!"));
    }

    // The two warnings only inform: the program's dialog shows them with OK alone, and Enter
    // closes them.
    void warningsShowOkOnly()
    {
        TestHome home;
        // The real dialogs replace the recording test UI for this test only; dialogs must outlive
        // every call that goes through ctx.ui.
        QtInteraction dialogs;
        home.ctx.ui = &dialogs;
        QVERIFY(home.openSqliteMain());
        setParam(home.ctx, QStringLiteral("OPDATE"), QStringLiteral("2026/01/01"));
        setParam(home.ctx, QStringLiteral("UseNatecCard"), QStringLiteral("FLM"));
        exec(home.ctx, QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('PayType', '7', '悠遊卡')"));
        QStringList shown;
        // Records each dialog's text, whether Cancel is visible and which widget has focus, then
        // presses Return on the focused widget. An entry ending in |cmdOK with no |Cancel means OK
        // alone was shown and held focus.
        const auto answer = [&shown](QWidget* d) {
            const auto* cancel = d->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
            shown << d->findChild<QLabel*>(QStringLiteral("elaMsg"))->text() + (cancel->isVisible() ? "|Cancel" : "")
                    + QLatin1Char('|') + d->focusWidget()->objectName();
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        };
        // Both handlers are armed before the call, because each modal dialog blocks inside
        // fdZJ3_InitZJ3; they take the dialogs in the order they appear.
        const auto first = driveModal(answer);
        const auto second = driveModal(answer);
        fdZJ3_InitZJ3(home.ctx);
        QVERIFY(first->acted && !first->stuck && second->acted && !second->stuck);
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("悠遊卡付款別設定錯誤!\r\n需設為1/2/3/4(主要付款別)|cmdOK"),
                              QStringLiteral("UseNatecCard參數已不再支援!|cmdOK")}));
    }

    // With the connection closed, the first read fails. One error box shows the ConnectionLost
    // advice, attributed to fdZJ3_InitZJ3, and nothing after it runs, so gStoreID keeps its
    // earlier value and the returned opDate stays invalid.
    void lostConnectionLeavesAtFirstFailure()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        home.ctx.gConn.close();
        home.ctx.gStoreID = QStringLiteral("before");
        const StoreOptions o = fdZJ3_InitZJ3(home.ctx);
        QCOMPARE(home.ui.boxes.size(), 1);  // the error box; the business-date box is never reached
        QCOMPARE(home.ui.boxes[0].text, failureAdvice(FailureCause::ConnectionLost));
        QX_VERIFY_TOLD_BY_CAUSE(home.ctx, home.ui.boxes[0].text, QStringLiteral("fdZJ3_InitZJ3"));
        QCOMPARE(home.ctx.gStoreID, QStringLiteral("before"));
        QVERIFY(!o.opDate.isValid());
    }

    // A vippointi table lacking OldVIPNo gains that column; the second call finds the column
    // present and must neither add it again nor show an error.
    void storeColumnsUpgradedOnSqlite()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        setParam(home.ctx, QStringLiteral("OPDATE"), QStringLiteral("2026/01/01"));
        exec(home.ctx, QStringLiteral("CREATE TABLE vippointi (VIPNo VARCHAR(15))"));
        fdZJ3_InitZJ3(home.ctx);
        QCOMPARE(columnsOf(home.ctx, QStringLiteral("vippointi")),
                 (QStringList{QStringLiteral("vipno"), QStringLiteral("oldvipno")}));
        fdZJ3_InitZJ3(home.ctx);  // again: the column is there, nothing changes or fails visibly
        QCOMPARE(columnsOf(home.ctx, QStringLiteral("vippointi")).size(), 2);
        QVERIFY(home.ui.boxes.isEmpty());
    }

    // Skipped unless PgTestDb reaches a server. Checks the PostgreSQL side: the short date
    // 2026/1/5, lower-case parameter and code names, a warning for pay-type 9, and the added
    // oldvipno column. It also checks columns widened by the call, for example matlist.mattype
    // from 5 to 20.
    void postgresForms()
    {
        PgTestDb pg;
        QX_REQUIRE_PG(pg);
        TestHome home;
        QVERIFY(pg.openMain(home.ctx));
        setParam(home.ctx, QStringLiteral("OPDATE"), QStringLiteral("2026/1/5"));
        setParam(home.ctx, QStringLiteral("storeid"), QStringLiteral("S002"));  // names match without regard to case
        exec(home.ctx, QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('paytype', '9', '悠遊卡')"));
        exec(home.ctx, QStringLiteral("CREATE TABLE matlist (MatType VARCHAR(5))"));
        exec(home.ctx, QStringLiteral("CREATE TABLE vippointi (vipno VARCHAR(15))"));
        exec(home.ctx, QStringLiteral("CREATE TABLE vcardlog (cardno VARCHAR(10), remark VARCHAR(10))"));
        const StoreOptions o = fdZJ3_InitZJ3(home.ctx);
        QCOMPARE(o.opDate, QDate(2026, 1, 5));
        QCOMPARE(home.ctx.gStoreID, QStringLiteral("S002"));
        QCOMPARE(o.easyCardPayType, QStringLiteral("9"));
        // Only the pay-type warning appears, since UseNatecCard is not set here.
        QCOMPARE(home.ui.sures.size(), 1);
        QVERIFY(columnsOf(home.ctx, QStringLiteral("vippointi")).contains(QStringLiteral("oldvipno")));
        QSqlQuery q;
        Failure failure;
        // PostgreSQL folds unquoted names to lower case, so information_schema is queried with
        // lower-case table names.
        QVERIFY(
            sqlexec::run(home.ctx.gConn,
                         QStringLiteral("Select table_name, column_name, character_maximum_length From information_schema.columns"
                                        " Where table_name in ('matlist', 'vcardlog') Order By table_name, column_name"),
                         q, failure));
        QStringList lengths;
        while (q.next())
            lengths << q.value(0).toString() + QLatin1Char('.') + q.value(1).toString() + QLatin1Char('=')
                    + q.value(2).toString();
        QCOMPARE(lengths,
                 (QStringList{QStringLiteral("matlist.mattype=20"), QStringLiteral("vcardlog.cardno=30"),
                              QStringLiteral("vcardlog.remark=120")}));
    }

    // Only COM ports are accepted, and LPT1 gets a warning box. COM3 at 2400 fails here, but that
    // failure goes to gMsg and the log rather than to a box, so the box count stays at one.
    void resetComPort()
    {
        TestHome home;
        QVERIFY(!ResetComPort(home.ctx, QStringLiteral("LPT1")));
        QCOMPARE(home.ui.boxes.size(), 1);
        QCOMPARE(home.ui.boxes[0].icon, BoxIcon::Warning);
        QCOMPARE(home.ui.boxes[0].text, QStringLiteral("(ResetComPort)只能重設COM通訊埠"));
        QVERIFY(!ResetComPort(home.ctx, QStringLiteral("COM3"), QStringLiteral("2400")));
        QCOMPARE(home.ctx.gMsg, QStringLiteral("(ResetComPort)重設通訊埠失敗:COM3"));
        QVERIFY(readBig5(home.ctx.gLogFile).contains(home.ctx.gMsg));
        QCOMPARE(home.ui.boxes.size(), 1);
    }
};

QX_TEST_MAIN(TestSysParams)
#include "tst_sysparams.moc"

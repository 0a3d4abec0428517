/*
 * Drives the qxadmin tool end to end in a fresh temporary installation and checks what it leaves
 * behind: the SQLite databases, the settings store, the parameter file and file permissions. Each
 * test builds a TestHome and runs the tool through the qxadmin() helper, whose result carries
 * status, err and out and which can be fed standard input for passwords and answers. The test then
 * opens the installation's files with connections of its own through scalar() and execOn(), or
 * reads settings through settingsstore and hqsecrets. Some tests also run the program's own
 * start-up calls against the made installation.
 */
#include "db/dialect.h"
#include "frame/hqsecrets.h"
#include "frame/msgcatalog.h"
#include "frame/scramble.h"
#include "frame/appcontext.h"
#include "frame/settingsstore.h"
#include "frame/passwordhash.h"
#include "db/connection.h"
#include "db/sqlexec.h"
#include "values/tabledefinitions.h"
#include "testfiles.h"
#include "testhome.h"
#include "qxadminrun.h"
#include "testcertificate.h"
#include "frame/storelink.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QFileInfo>
#include <QTest>

namespace {

// One value (first row, first column) of a query on an SQLite file of the installation.
QString scalar(TestHome& home, const QString& file, const QString& sql)
{
    // Each call opens its own connection, so what it sees is what the tool committed to the file,
    // not state held in home.ctx.
    ScopedConnection c;
    QSqlQuery q;
    Failure failure;
    if (!ConnectADO(home.ctx, home.sqliteCntStr(file), c.db) || !sqlexec::run(c.db, sql, q, failure) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

// True only when both the connection and the statement succeed; the failure's details are dropped.
bool execOn(TestHome& home, const QString& file, const QString& sql)
{
    ScopedConnection c;
    Failure failure;
    return ConnectADO(home.ctx, home.sqliteCntStr(file), c.db) && sqlexec::exec(c.db, sql, failure);
}

// Reads one value from the settings store under "SYS" and "QX", where loginWritesHandOff finds the
// user, group and menu connection that login hands to the program.
QString sys(const char* key)
{
    return settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QString::fromLatin1(key));
}

// Paths relative to the installation's home; home.file and home.sqliteCntStr turn them into a path
// or a connection string.
const QString kMain = QStringLiteral("DAT/QX.db");
const QString kMenu = QStringLiteral("DAT/QXMENU.db");

// Tables of the main database whose row counts a second init --demo must leave as the first one
// made them.
const char* const kDemoCounts[] = {"TK_H", "TK_I", "TK_C", "xxCODE", "CUST", "store", "menuitem", "xxPARAM", "xxNO"};

}  // namespace

class TestQxAdmin : public QObject {
    Q_OBJECT
private slots:
    // A plain init must give a parameter file that names the message catalogue, a LOG folder and
    // both databases with their tables empty. The program's own start-up calls must then succeed
    // on the result.
    void initMakesAnInstallationTheProgramCanOpen()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        QCOMPARE(ReadIni(home.file(QStringLiteral("DAT/QXPARAM.INI")), QStringLiteral("PARAM"), QStringLiteral("QXMSG")),
                 QStringLiteral("QXMSG.db"));
        QVERIFY(QFile::exists(home.file(QStringLiteral("LOG"))));
        // A plain init seeds no sales and no rights rows.
        QCOMPARE(scalar(home, kMain, QStringLiteral("Select count(*) from TK_H")), QStringLiteral("0"));
        QCOMPARE(scalar(home, kMenu, QStringLiteral("Select count(*) from QX_Right")), QStringLiteral("0"));

        // The program's own start-up steps find the catalogue and the main database.
        QVERIFY(InitMsgDB(home.ctx));
        // Every message the program looks up must be in the catalogue: an empty text or one equal
        // to the id itself counts as missing.
        for (const char* id : {"ProgStopRun",     "Connect_QXMENU_Fail",
                               "ErrorNoUserRec",  "ErrorNoRightRec",
                               "ErrorNoRunRight", "ErrorDate",
                               "INITMODE",        "BROWSEMODE",
                               "ADDNEWMODE",      "UPDATEMODE",
                               "PRINTCFGMODE",    "RecBOF",
                               "RecEOF",          "NoDataToDelete",
                               "ConfirmDelete",   "ErrorDelRec",
                               "ADDED",           "UPDATED",
                               "ErrorIO",         "PrintOK",
                               "ErrorPrint"}) {
            const QString text = LocalMsg(home.ctx, QString::fromLatin1(id));
            QVERIFY2(!text.isEmpty() && text != QString::fromLatin1(id), id);
        }
        // Two entries are pinned to their exact text, so a catalogue in another language or a
        // wrong encoding fails here.
        QCOMPARE(LocalMsg(home.ctx, QStringLiteral("ProgStopRun")), QStringLiteral("程式停止執行!"));
        QCOMPARE(LocalMsg(home.ctx, QStringLiteral("INITMODE")), QStringLiteral("初始模式"));
        MainDbRefusal refusal;
        // The main-database start-up must accept the installation, leaving the application ID ZJ
        // and an SQLite dialect on the shared connection in home.ctx.
        QVERIFY(basADODB_InitGCNT(home.ctx, refusal));
        QCOMPARE(home.ctx.gAPID, QStringLiteral("ZJ"));
        QCOMPARE(dialectOf(home.ctx.gConn).dbType, QStringLiteral("SQLITE"));
    }

    // A second init --demo must add what is missing but keep what the store changed: sale counts,
    // an edited message text, a renamed customer, a changed right, a custom INI key. A message
    // that was deleted comes back, and a dropped table is made again, empty.
    void initAgainKeepsData()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        QMap<QString, QString> before;
        for (const char* table : kDemoCounts)
            before.insert(QString::fromLatin1(table),
                          scalar(home, kMain, QStringLiteral("Select count(*) from ") + QString::fromLatin1(table)));
        // The demo must really hold sales, so the later comparison of counts is not just zero
        // against zero.
        QVERIFY(before.value(QStringLiteral("TK_H")).toInt() > 0);
        QVERIFY(execOn(home, QStringLiteral("bin/QXMSG.db"),
                       QStringLiteral("Update Msg Set MsgText = '本店自訂' Where MsgID = 'ProgStopRun'")));
        QVERIFY(execOn(home, QStringLiteral("bin/QXMSG.db"), QStringLiteral("Delete From Msg Where MsgID = 'RecEOF'")));
        QVERIFY(execOn(home, kMain, QStringLiteral("Update CUST Set CustName = '改名' Where CustNo = 'C001'")));
        QVERIFY(execOn(home, kMenu, QStringLiteral("Update QX_Right Set PFlag = 'N'")));
        // A custom CustName in the parameter file, which the second init must keep (checked at the
        // end).
        home.writeIni(QStringLiteral("[PARAM]\nCustName=S123\n"));
        // An installation made before a table was added gets it.
        QVERIFY(execOn(home, kMain, QStringLiteral("DROP TABLE HQ_OUTBOX_REFUSED")));

        // The second init, over the edited installation.
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        QCOMPARE(scalar(home, kMain, QStringLiteral("Select count(*) From HQ_OUTBOX_REFUSED")), QStringLiteral("0"));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(scalar(home, kMain, QStringLiteral("Select count(*) from ") + it.key()), it.value());
        QCOMPARE(
            scalar(home, QStringLiteral("bin/QXMSG.db"), QStringLiteral("Select MsgText From Msg Where MsgID = 'ProgStopRun'")),
            QStringLiteral("本店自訂"));
        // The deleted RecEOF entry is back once, while the edited ProgStopRun entry above kept the
        // store's text.
        QCOMPARE(scalar(home, QStringLiteral("bin/QXMSG.db"), QStringLiteral("Select count(*) From Msg Where MsgID = 'RecEOF'")),
                 QStringLiteral("1"));
        QCOMPARE(scalar(home, kMain, QStringLiteral("Select CustName From CUST Where CustNo = 'C001'")), QStringLiteral("改名"));
        // Exactly one rights row remains and keeps its N flag: init neither adds a second row nor
        // resets the existing one.
        QCOMPARE(scalar(home, kMenu, QStringLiteral("Select count(*) From QX_Right")), QStringLiteral("1"));
        QCOMPARE(scalar(home, kMenu, QStringLiteral("Select PFlag From QX_Right")), QStringLiteral("N"));
        QCOMPARE(ReadIni(home.file(QStringLiteral("DAT/QXPARAM.INI")), QStringLiteral("PARAM"), QStringLiteral("CustName")),
                 QStringLiteral("S123"));
    }

    // The demo data must be consistent across tables: sales against tickets and batches, ticket
    // types against menu items, counters and parameters. Every text must fit its column as
    // tabledefinitions gives it.
    void demoDataHangsTogether()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        // Every sale: one TK_I row per ticket, inside exactly one issued batch of its parent type.
        QCOMPARE(
            scalar(home, kMain,
                   QStringLiteral(
                       "Select count(*) From TK_H h Where TKCount <> (Select count(*) From TK_I i Where i.TKBatch = h.TKBatch"
                       " And i.TKType = h.TKType And i.StoreID = h.StoreID And i.TKNo Between h.TKNoB And h.TKNoE)")),
            QStringLiteral("0"));
        // Each sale's type is mapped to its parent type through the xxCODE Remark, or to the
        // type's own code when Remark is empty (nullif turns '' into NULL, then coalesce picks
        // Code). Exactly one TK_C batch of that parent type and the sale's CSNO may overlap the
        // sale's ticket range; zero or two such batches count the sale as wrong.
        QCOMPARE(scalar(home, kMain,
                        QStringLiteral(
                            "Select count(*) From TK_H h Join xxCODE t On t.CodeType = 'TKType' And t.Code = h.TKType"
                            " Where 1 <> (Select count(*) From TK_C c Where c.TKType = coalesce(nullif(t.Remark, ''), t.Code)"
                            " And c.TKNoB <= h.TKNoE And c.TKNoE >= h.TKNoB And c.CSNO = h.CSNO)")),
                 QStringLiteral("0"));
        // The demo makes three sales.
        QCOMPARE(scalar(home, kMain, QStringLiteral("Select count(*) From TK_H")), QStringLiteral("3"));
        // Exactly one ticket type has a parent type in Remark, so the mapping above is exercised
        // both ways.
        QCOMPARE(scalar(home, kMain, QStringLiteral("Select count(*) From xxCODE Where CodeType = 'TKType' And Remark <> ''")),
                 QStringLiteral("1"));
        // Every ticket type has a menu item whose ItemName equals its description.
        QCOMPARE(scalar(home, kMain,
                        QStringLiteral("Select count(*) From xxCODE t Where CodeType = 'TKType' And Not Exists (Select 1 From "
                                       "menuitem m Where m.ItemName = t.Dscp)")),
                 QStringLiteral("0"));
        // The TK number counter of the demo's period stands at 4 after its three sales.
        QCOMPARE(scalar(home, kMain, QStringLiteral("Select NoNext From xxNO Where NoCode = 'TK' And NoBy = '202612'")),
                 QStringLiteral("4"));
        // Ticket numbers of the demo use a sequence length of 5.
        QCOMPARE(scalar(home, kMain, QStringLiteral("Select ParamValue From xxPARAM Where ParamID = 'TKSeqLens'")),
                 QStringLiteral("5"));
        // The demo sets neither TKHost nor TKZHQIP, so it names no headquarters machine.
        QCOMPARE(scalar(home, kMain, QStringLiteral("Select count(*) From xxPARAM Where ParamID In ('TKHost', 'TKZHQIP')")),
                 QStringLiteral("0"));
        // Every text fits its column as the definition gives it, so an entry field shows it whole.
        for (const tabledefinitions::Table& table : tabledefinitions::tables())
            for (const tabledefinitions::Column& column : table.columns) {
                // Only text columns have a length to check.
                if (column.kind != tabledefinitions::Kind::Text)
                    continue;
                const QString name = QString::fromUtf16(table.name) + QLatin1Char('.') + QString::fromUtf16(column.name);
                // The first arg fills %1 and %2 and the second fills %3. For example, a column C
                // of length 10 in table T gives "Select count(*) From T Where length(C) > 10".
                const QString sql = QStringLiteral("Select count(*) From %1 Where length(%2) > %3")
                                        .arg(QString::fromUtf16(table.name), QString::fromUtf16(column.name))
                                        .arg(column.length);
                const QString inMain = scalar(home, kMain, sql);  // "<none>": a table of the menu database
                QVERIFY2((inMain == QStringLiteral("<none>") ? scalar(home, kMenu, sql) : inMain) == QStringLiteral("0"),
                         qPrintable(name));
            }
        // The six right flags are joined into one string, so "YYYYYY" means the demo user's group
        // has every right on QM305 under ZJ.
        QCOMPARE(scalar(home, kMenu,
                        QStringLiteral("Select RFlag || AFlag || DFlag || UFlag || QFlag || PFlag From QX_Right r Join QX_User u "
                                       "On u.GrpID = r.GrpID"
                                       " Where u.UserID = 'demo' And r.APID = 'ZJ' And r.ProgID = 'QM305'")),
                 QStringLiteral("YYYYYY"));
    }

    // The password is read from standard input and stored scrambled under MZ_QRW, DBPWD, ZJ.
    // Applying Encrypt with the same key to the stored value gives the typed text back, and the
    // plain text must not appear in the settings file. A later init without the option must leave
    // the stored value as it is.
    void mainDatabasePassword()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--db-password")}, "s3cret!\n").status, 0);
        const QString stored = settingsstore::get(QStringLiteral("MZ_QRW"), QStringLiteral("DBPWD"), QStringLiteral("ZJ"));
        QCOMPARE(Encrypt(stored, QStringLiteral("MZ_QRW")), QStringLiteral("s3cret!"));
        QVERIFY(!fileBytes(settingsstore::fileOf(QStringLiteral("MZ_QRW"))).contains("s3cret"));
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        QCOMPARE(settingsstore::get(QStringLiteral("MZ_QRW"), QStringLiteral("DBPWD"), QStringLiteral("ZJ")), stored);
    }

    // login needs an installation and a known user unless a group is given. It writes the hand-off
    // the program reads: menu connection, group and user.
    void loginWritesHandOff()
    {
        TestHome home;
        // Status 1, not 2: the command line is valid, but there is no installation to find the
        // user in.
        QCOMPARE(qxadmin({QStringLiteral("login"), QStringLiteral("demo")}).status, 1);  // no installation yet
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        QCOMPARE(qxadmin({QStringLiteral("login"), QStringLiteral("demo")}).status, 0);
        QCOMPARE(sys("QXMENUCNTSTR"), home.sqliteCntStr(kMenu));
        QCOMPARE(sys("GrpID"), QStringLiteral("STORE"));
        QCOMPARE(sys("UserID"), QStringLiteral("demo"));

        // An unknown user is refused with its name in the message, and the earlier hand-off stays.
        const QxAdminRun unknown = qxadmin({QStringLiteral("login"), QStringLiteral("nobody")});
        QCOMPARE(unknown.status, 1);
        QVERIFY(unknown.err.contains(QStringLiteral("nobody")));
        QCOMPARE(sys("UserID"), QStringLiteral("demo"));

        // With --group the user need not exist in the menu database; the given group and user are
        // written as they are.
        QCOMPARE(
            qxadmin({QStringLiteral("login"), QStringLiteral("nobody"), QStringLiteral("--group"), QStringLiteral("G9")}).status,
            0);
        QCOMPARE(sys("GrpID"), QStringLiteral("G9"));
        QCOMPARE(sys("UserID"), QStringLiteral("nobody"));
    }

    // Secrets are read from standard input and stored scrambled in the MZ_QRW settings file, which
    // with its folder is open to the owner alone. A port option is validated, and anything refused
    // leaves the stored values unchanged.
    void hqSecretsStoredScrambledForOwnerOnly()
    {
        TestHome home;
        // The first input line becomes the access code and the second the database password,
        // although the options come in the other order.
        QCOMPARE(qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--db-password"), QStringLiteral("--access-code")},
                         "4321\n9876\n")
                     .status,
                 0);
        QCOMPARE(hqsecrets::accessCode(), QStringLiteral("4321"));
        QCOMPARE(hqsecrets::databasePassword(), QStringLiteral("9876"));
        const QString file = settingsstore::fileOf(QStringLiteral("MZ_QRW"));
        const QByteArray bytes = fileBytes(file);
        QVERIFY(!bytes.contains("4321") && !bytes.contains("9876"));
        // The User flags are masked out because Qt reports them for the current user, who here is
        // the owner. The rest must be exactly owner read and write: no group or other bits.
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        // The settings folder must likewise be owner-only, with the execute bit so it can be
        // entered.
        QCOMPARE(QFile::permissions(QFileInfo(file).path()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The database port is a plain setting beside them; the usual one until set.
        QCOMPARE(hqsecrets::databasePort(), 5432);
        // Setting the port alone leaves the password stored before it untouched.
        QCOMPARE(qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--db-port"), QStringLiteral("6543")}).status, 0);
        QCOMPARE(hqsecrets::databasePort(), 6543);
        QCOMPARE(hqsecrets::databasePassword(), QStringLiteral("9876"));

        // Refused input changes nothing; init --demo keeps real secrets.
        for (const char* port : {"0", "65536", "54a", ""})
            QCOMPARE(qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--db-port"), QString::fromLatin1(port)}).status, 1);
        // Each refused port (0, 65536, one with a letter, an empty one) exits 1, and the port set
        // earlier stays.
        QCOMPARE(hqsecrets::databasePort(), 6543);
        // An access code with a letter, or with a fifth digit, is refused.
        QCOMPARE(qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--access-code")}, "12a4\n").status, 1);
        QCOMPARE(qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--access-code")}, "12345\n").status, 1);
        // No standard input at all also exits 1, as does hq-secrets with no option.
        QCOMPARE(qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--access-code")}).status, 1);  // input ended
        QCOMPARE(qxadmin({QStringLiteral("hq-secrets")}).status, 1);
        // A secret on the command line is refused, not taken.
        QCOMPARE(qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--access-code"), QStringLiteral("5555")}).status, 2);
        // The demo's example secrets (checked in demoSetsExampleSecrets) do not replace secrets
        // already set.
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        QCOMPARE(hqsecrets::accessCode(), QStringLiteral("4321"));
        QCOMPARE(hqsecrets::databasePassword(), QStringLiteral("9876"));
    }

    // A settings file an editor saved with a byte-order mark takes the secrets and says so.
    void hqSecretsIntoAnEditedFile()
    {
        // The file is prepared before any secret is stored, so the tool must read it and add to it
        // rather than create it.
        TestHome home;
        QVERIFY(QDir().mkpath(AppContext::settingsFolder()));
        QFile file(settingsstore::fileOf(QStringLiteral("MZ_QRW")));
        // A UTF-8 byte-order mark and CRLF line ends, as some editors write them.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("\xEF\xBB\xBF[HQ]\r\nDBPORT=6543\r\n") > 0);
        file.close();
        const auto run = qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--access-code")}, "4321\n");
        QCOMPARE(run.status, 0);
        QCOMPARE(hqsecrets::accessCode(), QStringLiteral("4321"));
        // The port already in the file survives the write of the access code.
        QCOMPARE(hqsecrets::databasePort(), 6543);
    }

    // A broken line is named in the clerk's words, as the program names it, and nothing is written.
    void hqSecretsIntoABrokenFile()
    {
        TestHome home;
        QVERIFY(QDir().mkpath(AppContext::settingsFolder()));
        QFile file(settingsstore::fileOf(QStringLiteral("MZ_QRW")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[HQ]\nDBPORT=6543\n[HQ\n") > 0);
        file.close();
        const auto run = qxadmin({QStringLiteral("hq-secrets"), QStringLiteral("--access-code")}, "4321\n");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("MZ_QRW.ini 第 3 行格式錯誤，請更正後再試")), qPrintable(run.err));
        QCOMPARE(hqsecrets::accessCode(), QString());
    }

    // With no secrets stored, init --demo sets the example access code and database password.
    void demoSetsExampleSecrets()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        QCOMPARE(hqsecrets::accessCode(), QStringLiteral("1234"));
        QCOMPARE(hqsecrets::databasePassword(), QStringLiteral("5678"));
    }

    // The office lists what headquarters refused and what waits, oldest first, in the database the program opens;
    // sends a refused one again, or takes one out after saying yes, which the application log keeps.
    void hqOutboxListsWhatWaits()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        // Two waiting announcements are inserted with the higher SeqNo first, so the listing's
        // order cannot come from insertion order; one has a NULL LastFailure.
        QVERIFY(execOn(home, kMain,
                       QStringLiteral("INSERT INTO HQ_OUTBOX (SeqNo, Command, TKBatch, StoreID, CmdData, Attempts, LastFailure, "
                                      "FileDate) VALUES (7, 'TK_DEL', '202612-002', 'S001', '202612-002,S001', 0, NULL, "
                                      "'2026-12-13 10:01:00'), (3, 'TK_ADD', '202612-002', 'S001', '202612-002,GA,禮券', 2, "
                                      "'無法連線到總部系統主機', '2026-12-13 10:00:00')")));
        // A refused announcement lives in the separate HQ_OUTBOX_REFUSED table, yet the listing
        // shows it together with the waiting ones.
        QVERIFY(execOn(home, kMain,
                       QStringLiteral("INSERT INTO HQ_OUTBOX_REFUSED (SeqNo, Command, TKBatch, StoreID, CmdData, Attempts, "
                                      "LastFailure, FileDate) VALUES (5, 'TK_UPD', '202612-001', 'S001', '202612-001,S001,x', 1, "
                                      "'總部拒收(02): 不支援此指令', '2026-12-13 09:00:00')")));
        // Header and rows are tab-separated, nine fields each; a NULL LastFailure becomes an empty
        // field, as in the last row.
        const QString title = QStringLiteral("序號\t狀態\t建立時間\t指令\t批次號\t店別\t已送次數\t最後失敗原因\t資料");
        const QString refused = QStringLiteral(
            "5\t總部拒收\t2026-12-13 09:00:00\tTK_UPD\t202612-001\tS001\t1\t總部拒收(02): 不支援此指令\t202612-001,S001,x");
        const QString waitingAdd = QStringLiteral(
            "3\t待傳\t2026-12-13 10:00:00\tTK_ADD\t202612-002\tS001\t2\t無法連線到總部系統主機\t202612-002,GA,禮券");
        const QString waitingDel = QStringLiteral("7\t待傳\t2026-12-13 10:01:00\tTK_DEL\t202612-002\tS001\t0\t\t202612-002,S001");
        const QxAdminRun r = qxadmin({QStringLiteral("hq-outbox")});
        QCOMPARE(r.status, 0);
        // With this data the refused row comes first, then waiting 3 and 7 by creation time, not
        // by SeqNo or table.
        QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{title, refused, waitingAdd, waitingDel}));

        // Not confirmed: nothing is taken out.
        const QxAdminRun declined = qxadmin({QStringLiteral("hq-outbox"), QStringLiteral("discard"), QStringLiteral("3")}, "n\n");
        QCOMPARE(declined.status, 1);
        QVERIFY(declined.err.contains(QStringLiteral("nothing discarded")));
        // The one headquarters keeps refusing is taken out; the deletion behind it stays.
        const QxAdminRun discarded =
            qxadmin({QStringLiteral("hq-outbox"), QStringLiteral("discard"), QStringLiteral("3")}, "y\n");
        QCOMPARE(discarded.status, 0);
        QVERIFY(discarded.out.contains(QStringLiteral("\n3\t待傳\t2026-12-13 10:00:00\tTK_ADD\t202612-002")));
        QCOMPARE(scalar(home, kMain,
                        QStringLiteral("SELECT count(*) FROM xxAPLOG WHERE ActionID = '捨棄總部通知' AND "
                                       "LogMsg = '序號:3 指令:TK_ADD 批次號:202612-002 店別:S001'")),
                 QStringLiteral("1"));
        // retry moves the refused row back among the waiting ones with its time, attempts and last
        // failure; only its state field changes in the listing, and row 3 is gone.
        const QxAdminRun retried = qxadmin({QStringLiteral("hq-outbox"), QStringLiteral("retry"), QStringLiteral("5")});
        QCOMPARE(retried.status, 0);
        const QxAdminRun after = qxadmin({QStringLiteral("hq-outbox")});
        QCOMPARE(
            after.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{title, QString(refused).replace(QStringLiteral("總部拒收\t"), QStringLiteral("待傳\t")), waitingDel}));
        // --yes skips the question, but SeqNo 3 no longer exists, so the tool exits 1 naming it.
        const QxAdminRun again =
            qxadmin({QStringLiteral("hq-outbox"), QStringLiteral("discard"), QStringLiteral("3"), QStringLiteral("--yes")});
        QCOMPARE(again.status, 1);
        QVERIFY(again.err.contains(QStringLiteral("no announcement 3")));
    }

    // The administrator enters the batches headquarters issued; what is no batch, or overlaps one, changes nothing.
    void batchesHeadquartersIssued_data()
    {
        // Each row gives a batch add command and the refusal text expected in standard error; an
        // empty refusal means the command must succeed.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("refusal");
        // The type and first number are given in lower case on purpose: the first row's expected
        // result is stored as "GB" and "B00001".
        const auto batch = [](const char* csno, const char* first, const char* last) {
            return QStringList{QStringLiteral("batch"),     QStringLiteral("add"),     QString::fromLatin1(csno),
                               QStringLiteral("--type"),    QStringLiteral("gb"),      QStringLiteral("--name"),
                               QStringLiteral("折價券"),    QStringLiteral("--first"), QString::fromLatin1(first),
                               QStringLiteral("--last"),    QString::fromLatin1(last), QStringLiteral("--valid"),
                               QStringLiteral("2027-12-31")};
        };
        QTest::newRow("a new type's batch") << batch("C7", "b00001", "B00100") << QString();
        // The same CSNO again, with a range that does not overlap.
        QTest::newRow("its number again") << batch("C7", "B00201", "B00300") << QStringLiteral("批次號 C7 已存在");
        // B00100 is the last ticket of C7's B00001-B00100, so a shared single ticket already
        // counts as an overlap.
        QTest::newRow("overlapping it") << batch("C8", "B00100", "B00150") << QStringLiteral("票號與批次 C7 重疊");
        QTest::newRow("last before first") << batch("C8", "B00300", "B00201") << QStringLiteral("迄號不小於起號");
        // The first and last numbers have different prefixes, B and C.
        QTest::newRow("another prefix") << batch("C8", "B00300", "C00400") << QStringLiteral("同字首");
        // Neither --valid nor --name is given; the missing date is what is refused.
        QTest::newRow("no date") << QStringList{QStringLiteral("batch"),  QStringLiteral("add"),    QStringLiteral("C9"),
                                                QStringLiteral("--type"), QStringLiteral("GB"),     QStringLiteral("--first"),
                                                QStringLiteral("B00500"), QStringLiteral("--last"), QStringLiteral("B00510")}
                                 << QStringLiteral("有效日期錯誤");
    }
    void batchesHeadquartersIssued()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, refusal);
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        // Rows that expect a refusal first add batch C7, type GB, B00001-B00100, so a duplicate
        // number or an overlap has something to meet.
        if (!refusal.isEmpty() && QTest::currentDataTag() != QByteArray("a new type's batch"))
            QCOMPARE(qxadmin({QStringLiteral("batch"), QStringLiteral("add"), QStringLiteral("C7"), QStringLiteral("--type"),
                              QStringLiteral("GB"), QStringLiteral("--name"), QStringLiteral("折價券"), QStringLiteral("--first"),
                              QStringLiteral("B00001"), QStringLiteral("--last"), QStringLiteral("B00100"),
                              QStringLiteral("--valid"), QStringLiteral("2027-12-31")})
                         .status,
                     0);
        // Count taken after the set-up and before the command, so a refused command must leave
        // TK_C exactly as it was.
        const QString before = scalar(home, kMain, QStringLiteral("SELECT count(*) FROM TK_C"));
        const QxAdminRun r = qxadmin(args);
        if (refusal.isEmpty()) {
            QVERIFY2(r.status == 0, qPrintable(r.err));
            // The lower-case input is stored upper-cased, and TKCount is derived from the
            // inclusive range: B00001 to B00100 gives 100.
            QCOMPARE(
                scalar(home, kMain,
                       QStringLiteral("SELECT TKType || ' ' || TKNoB || '-' || TKNoE || ' ' || TKCount || ' ' || TKValidDate "
                                      "FROM TK_C WHERE CSNO = 'C7'")),
                QStringLiteral("GB B00001-B00100 100 2027-12-31"));
            // --name becomes the type's description in xxCODE.
            QCOMPARE(scalar(home, kMain, QStringLiteral("SELECT Dscp FROM xxCODE WHERE CodeType = 'TKType' AND Code = 'GB'")),
                     QStringLiteral("折價券"));
            return;
        }
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
        QCOMPARE(scalar(home, kMain, QStringLiteral("SELECT count(*) FROM TK_C")), before);
    }

    // The store's link to headquarters: its name, secret and pinned certificate in a file its owner alone reads, and
    // headquarters' address in the store's parameters.
    void hqLinkOfTheInstallation()
    {
        // hq-link reads the store's secret from standard input and writes the link file,
        // owner-only, with store, secret and certificate fingerprint. It also writes the
        // headquarters host and the resend flag into xxPARAM.
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        const TestCertificate certificate;
        QVERIFY(certificate.made);
        const QStringList set{QStringLiteral("hq-link"), QStringLiteral("--store"), QStringLiteral("S001"),
                              QStringLiteral("--cert"),  certificate.certificate,   QStringLiteral("--host"),
                              QStringLiteral("10.0.0.9")};
        // 64 characters plus a newline; the stored secret is read back as 64 lower-case 'a', so
        // the tool lower-cases it.
        const QByteArray secret = QByteArray(64, 'A') + '\n';
        // A short secret exits 1 and writes no link file at all.
        QCOMPARE(qxadmin(set, "too short\n").status, 1);
        QVERIFY(!QFile::exists(home.file(QStringLiteral("DAT/HQLINK.INI"))));
        const QxAdminRun r = qxadmin(set, secret);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        StoreLink link;
        QString error;
        QVERIFY(StoreLink::read(home.file(QStringLiteral("DAT/HQLINK.INI")), link, error));
        QCOMPARE(link.storeId, QStringLiteral("S001"));
        QCOMPARE(link.secret, QString(64, u'a'));
        QCOMPARE(link.certSha256, certificate.sha256);
        // User flags are masked as for the settings file; what remains must be owner read and
        // write only.
        const QFile::Permissions ownerGroupOthers = QFile::permissions(home.file(QStringLiteral("DAT/HQLINK.INI")))
            & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(ownerGroupOthers, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(scalar(home, kMain, QStringLiteral("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'TKZHQIP'")),
                 QStringLiteral("10.0.0.9"));
        // Linking also switches TKZHQResend to Y.
        QCOMPARE(scalar(home, kMain, QStringLiteral("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'TKZHQResend'")),
                 QStringLiteral("Y"));
        // The store's sales carry the linked store; a link for another store than the one they carry is refused.
        QCOMPARE(scalar(home, kMain, QStringLiteral("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'StoreID'")),
                 QStringLiteral("S001"));
        // The same command for S002 must be refused, since the installation's StoreID is now S001.
        QStringList other = set;
        other[2] = QStringLiteral("S002");
        const QxAdminRun refused = qxadmin(other, secret);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("made as store S001")), qPrintable(refused.err));
        // Without options hq-link shows the pinned fingerprint but never the secret.
        const QxAdminRun shown = qxadmin({QStringLiteral("hq-link")});
        QVERIFY(shown.out.contains(certificate.sha256) && !shown.out.contains(QString(64, u'a')));
        // --remove deletes the link file.
        QCOMPARE(qxadmin({QStringLiteral("hq-link"), QStringLiteral("--remove")}).status, 0);
        QVERIFY(!QFile::exists(home.file(QStringLiteral("DAT/HQLINK.INI"))));
    }

    // Malformed command lines exit 2; a well-formed one with a value the tool refuses, such as an
    // empty APID, exits 1.
    void commandLineErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("no command") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("setup")} << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("init"), QStringLiteral("--force")} << 2;
        QTest::newRow("option without value") << QStringList{QStringLiteral("init"), QStringLiteral("--home")} << 2;
        QTest::newRow("login without user") << QStringList{QStringLiteral("login")} << 2;
        QTest::newRow("hq-outbox with an argument") << QStringList{QStringLiteral("hq-outbox"), QStringLiteral("all")} << 2;
        QTest::newRow("discard without a number") << QStringList{QStringLiteral("hq-outbox"), QStringLiteral("discard")} << 2;
        QTest::newRow("discard of a text") << QStringList{QStringLiteral("hq-outbox"), QStringLiteral("discard"),
                                                          QStringLiteral("3x")}
                                           << 2;
        QTest::newRow("empty APID") << QStringList{QStringLiteral("init"), QStringLiteral("--apid"), QString()} << 1;
    }
    void commandLineErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        TestHome home;
        const QxAdminRun r = qxadmin(args);
        QCOMPARE(r.status, status);
        // Every error message begins with "qxadmin: ", and no failing run may leave a main
        // database behind.
        QVERIFY(r.err.startsWith(QStringLiteral("qxadmin: ")));
        QVERIFY(!QFile::exists(home.file(kMain)));
    }

    // init records how users sign in: the demo goes without the menu program and stores a hash for
    // its user. --menu-program writes Y into the parameter file of the home given with --home.
    void initWritesHowUsersSignIn()
    {
        TestHome home;
        const QString ini = home.file(QStringLiteral("DAT/QXPARAM.INI"));
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--demo")}).status, 0);
        QCOMPARE(ReadIni(ini, QStringLiteral("PARAM"), QStringLiteral("MenuProgram")), QStringLiteral("N"));
        QCOMPARE(ReadIni(ini, QStringLiteral("PARAM"), QStringLiteral("MenuCntStr")), home.sqliteCntStr(kMenu));
        // The demo user's password is "demo", checked against the stored hash rather than compared
        // as text.
        QVERIFY(
            passwordhash::matches(QStringLiteral("demo"),
                                  scalar(home, kMenu, QStringLiteral("Select PwdHash from QX_UserHash Where UserID = 'demo'"))));

        const QString other = home.file(QStringLiteral("withmenu"));
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--menu-program"), QStringLiteral("--home"), other}).status, 0);
        QCOMPARE(ReadIni(other + QStringLiteral("/DAT/QXPARAM.INI"), QStringLiteral("PARAM"), QStringLiteral("MenuProgram")),
                 QStringLiteral("Y"));
    }

    void usersKeepOnlyASaltedHash()
    {
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        // Builds "user <action> clerk1" followed by any extra arguments.
        const auto user = [](const char* action, QStringList more = {}) {
            return QStringList{QStringLiteral("user"), QString::fromLatin1(action), QStringLiteral("clerk1")} + more;
        };
        const QString hashSql = QStringLiteral("Select PwdHash from QX_UserHash Where UserID = 'clerk1'");
        const QString groupSql = QStringLiteral("Select GrpID from QX_User Where UserID = 'clerk1'");
        const QStringList group{QStringLiteral("--group"), QStringLiteral("STORE")};

        // The password comes from standard input; only a hash that matches it is stored, and the
        // plain text must not occur anywhere in the menu database file.
        QCOMPARE(qxadmin(user("add", group), "first secret\n").status, 0);
        QCOMPARE(scalar(home, kMenu, groupSql), QStringLiteral("STORE"));
        QVERIFY(passwordhash::matches(QStringLiteral("first secret"), scalar(home, kMenu, hashSql)));
        QVERIFY(!fileBytes(home.file(kMenu)).contains("first secret"));
        // Adding an existing user exits 1, says so, and keeps the first hash.
        const QxAdminRun again = qxadmin(user("add", group), "other\n");
        QCOMPARE(again.status, 1);
        QVERIFY(again.err.contains(QStringLiteral("exists")));
        QVERIFY(passwordhash::matches(QStringLiteral("first secret"), scalar(home, kMenu, hashSql)));

        // passwd with --group replaces both the hash and the group; without --group it changes
        // only the hash.
        QCOMPARE(qxadmin(user("passwd", {QStringLiteral("--group"), QStringLiteral("HQ")}), "second secret\n").status, 0);
        QVERIFY(!passwordhash::matches(QStringLiteral("first secret"), scalar(home, kMenu, hashSql)));
        QVERIFY(passwordhash::matches(QStringLiteral("second secret"), scalar(home, kMenu, hashSql)));
        QCOMPARE(scalar(home, kMenu, groupSql), QStringLiteral("HQ"));
        QCOMPARE(qxadmin(user("passwd"), "third secret\n").status, 0);
        QCOMPARE(scalar(home, kMenu, groupSql), QStringLiteral("HQ"));

        // remove deletes both the user row and its hash row. A second remove, and passwd on the
        // removed user, then exit 1.
        QCOMPARE(qxadmin(user("remove")).status, 0);
        QCOMPARE(scalar(home, kMenu, groupSql), QStringLiteral("<none>"));
        QCOMPARE(scalar(home, kMenu, hashSql), QStringLiteral("<none>"));
        QCOMPARE(qxadmin(user("remove")).status, 1);
        QCOMPARE(qxadmin(user("passwd"), "fourth\n").status, 1);
    }

    void userCommandErrors_data()
    {
        // Each row gives the arguments, the standard input and the status expected. Status 2 is
        // for a malformed command line; status 1 is for well-formed commands whose input is
        // refused.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        const QString user = QStringLiteral("user"), clerk = QStringLiteral("clerk1"), group = QStringLiteral("--group");
        QTest::newRow("add without group") << QStringList{user, QStringLiteral("add"), clerk} << QByteArray("pw\n") << 2;
        QTest::newRow("no user") << QStringList{user, QStringLiteral("add")} << QByteArray("pw\n") << 2;
        QTest::newRow("unknown action") << QStringList{user, QStringLiteral("rename"), clerk} << QByteArray() << 2;
        QTest::newRow("remove with a group")
            << QStringList{user, QStringLiteral("remove"), clerk, group, QStringLiteral("G")} << QByteArray() << 2;
        // No standard input where a password is expected.
        QTest::newRow("input ended") << QStringList{user, QStringLiteral("add"), clerk, group, QStringLiteral("G")}
                                     << QByteArray() << 1;
        QTest::newRow("empty password") << QStringList{user, QStringLiteral("add"), clerk, group, QStringLiteral("G")}
                                        << QByteArray("\n") << 1;
        // A user ID of 21 characters is refused.
        QTest::newRow("user id too long") << QStringList{user, QStringLiteral("add"), QString(21, QLatin1Char('u')), group,
                                                         QStringLiteral("G")}
                                          << QByteArray("pw\n") << 1;
    }
    void userCommandErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        TestHome home;
        QCOMPARE(qxadmin({QStringLiteral("init")}).status, 0);
        const QxAdminRun r = qxadmin(args, input);
        QCOMPARE(r.status, status);
        QVERIFY(r.err.startsWith(QStringLiteral("qxadmin: ")));
        // Whatever the error, no hash row may be written.
        QCOMPARE(scalar(home, kMenu, QStringLiteral("Select count(*) from QX_UserHash")), QStringLiteral("0"));
    }

    // --home overrides the home TestHome sets up: the databases are made only under the given
    // path.
    void homeOptionWins()
    {
        TestHome home;
        const QString other = home.file(QStringLiteral("elsewhere"));
        QCOMPARE(qxadmin({QStringLiteral("init"), QStringLiteral("--home"), other}).status, 0);
        QVERIFY(QFile::exists(other + QStringLiteral("/DAT/QX.db")));
        QVERIFY(!QFile::exists(home.file(kMain)));
        // The main database's connection string in the settings store points into the home given
        // on the command line.
        QCOMPARE(settingsstore::get(QStringLiteral("MZ_QRW"), QStringLiteral("ADOCntStr"), QStringLiteral("ZJ")),
                 QStringLiteral("Provider=SQLite3;Data Source=") + other + QStringLiteral("/DAT/QX.db"));
    }
};

// Runs the TestQxAdmin slots as this file's test program through the macro from testmain.h.
QX_TEST_MAIN(TestQxAdmin)
#include "tst_qxadmin.moc"

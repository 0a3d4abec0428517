/*
 * Tests the start-up rights step against real SQLite main and menu databases. Installation
 * prepares a TestHome with a catalogue, both schemas, user u1 of group G1 and the settings
 * start-up reads. Each test adds QX_Right rows and may write the hand-off settings a menu program
 * leaves, then start() runs Main. A FakeScreen writes into a ScreenRecord that the test owns,
 * recording which command rights were withheld and whether the screen was shown. The checks then
 * read the boxes recorded by home.ui, the exit status, the settings store and the context's user
 * fields.
 */
#include "app/mainscreen.h"
#include "app/rights.h"
#include "frame/homelayout.h"
#include "frame/settingsstore.h"
#include "app/startup.h"
#include "db/connection.h"
#include "db/menuusers.h"
#include "frame/passwordhash.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "testhome.h"
#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

// These are the texts start-up puts in its boxes. The Installation writes them into the catalogue
// under their keys, so each expected box text can be built from these constants.
const QString kStop = QStringLiteral("停止");
const QString kConnectFail = QStringLiteral("選單連線失敗");
const QString kNoUser = QStringLiteral("無使用者");
const QString kNoRight = QStringLiteral("無權限資料");
const QString kNoRun = QStringLiteral("不可執行");
// Box texts join their lines with CR LF, so an expected refusal reads reason + kCrLf + kStop.
const QString kCrLf = QStringLiteral("\r\n");

// What start-up did to the main screen; outlives the screen itself.
struct ScreenRecord {
    // The letters of the rights withheld.
    QSet<QChar> withheld;
    // Set only by placeAndShow, so it stays false whenever start-up stops before placing the
    // screen.
    bool shown = false;
};

// Stands in for the main screen that start-up creates. It draws nothing and writes what start-up
// asks of it into a ScreenRecord owned by the test, which the test can still read after the screen
// is gone.
class FakeScreen : public MainScreen {
public:
    explicit FakeScreen(ScreenRecord& record)
        : m_record(record)
    {}
    // Stores the right's value as a character. The tests compare the set against the letters A, D,
    // U, Q and P.
    void withholdRight(CommandRight right) override { m_record.withheld.insert(QLatin1Char(static_cast<char>(right))); }
    void placeAndShow() override { m_record.shown = true; }
    void bringToFront() override {}

private:
    ScreenRecord& m_record;
};

// Opens the database named by cntStr and applies the schema when one is given. It then runs the
// statements in order and returns false at the first step that fails, dropping the failure's
// details.
bool execAll(AppContext& ctx, const QString& cntStr, std::optional<SchemaKind> schema, const QStringList& statements)
{
    ScopedConnection c;
    Failure failure;
    if (!ConnectADO(ctx, cntStr, c.db, 0, true) || (schema && !applySchema(c.db, *schema, failure)))
        return false;
    for (const QString& sql : statements)
        if (!sqlexec::exec(c.db, sql, failure))
            return false;
    return true;
}

// Builds the INSERT for one QX_Right row. The six flags fill RFlag, AFlag, DFlag, UFlag, QFlag and
// PFlag in that order. The text "NULL" goes in unquoted, so the column gets SQL NULL; every other
// flag, the empty text included, is quoted with QuotStr.
QString insertRight(const QString& group, const QString& apid, const QString& prog, const QStringList& flags)
{
    QStringList literals;
    for (const QString& f : flags)
        literals << (f == QStringLiteral("NULL") ? f : QuotStr(f));
    return QStringLiteral("INSERT INTO QX_Right (GrpID, APID, ProgID, RFlag, AFlag, DFlag, UFlag, QFlag, PFlag) VALUES (")
        + QuotStr(group) + QStringLiteral(", ") + QuotStr(apid) + QStringLiteral(", ") + QuotStr(prog) + QStringLiteral(", ")
        + literals.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// An installation whose main database, catalogue and settings store are ready for start-up;
// the menu database holds user "u1" of group "G1" and the rights rows each test adds.
struct Installation {
    // Each Installation has its own TestHome, holding the context, the recording UI and the files
    // of one test.
    TestHome home;

    // A failing QVERIFY here returns from the constructor and fails the test, so any later setup
    // step is skipped.
    Installation()
    {
        // The catalogue keys are the ones start-up looks up. Their texts are the constants above,
        // so expected boxes match exactly.
        QVERIFY(home.writeCatalogue({{QStringLiteral("ProgStopRun"), kStop},
                                     {QStringLiteral("Connect_QXMENU_Fail"), kConnectFail},
                                     {QStringLiteral("ErrorNoUserRec"), kNoUser},
                                     {QStringLiteral("ErrorNoRightRec"), kNoRight},
                                     {QStringLiteral("ErrorNoRunRight"), kNoRun}}));
        // The main database gets its schema and no rows.
        QVERIFY(execAll(home.ctx, home.sqliteCntStr(QStringLiteral("DAT/QX.db")), SchemaKind::Main, {}));
        // The menu database gets user u1 in group G1. Rights rows are added per test through
        // addRight, and withoutMenuProgram later replaces this password.
        QVERIFY(execAll(home.ctx, menuCntStr(), SchemaKind::Menu,
                        {QStringLiteral("INSERT INTO QX_User (UserID, UserPWD, GrpID) VALUES ('u1', 'pw', 'G1')")}));
        // The program's APID is ZJ. The "rights of another APID" row shows that rows stored under
        // any other APID are not used.
        QVERIFY(settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("APID"), QStringLiteral("ZJ")));
        // Start-up finds the main database through this entry, keyed by the APID. The
        // shared-installation test checks that it is not followed there.
        QVERIFY(settingsstore::set(QStringLiteral("MZ_QRW"), QStringLiteral("ADOCntStr"), QStringLiteral("ZJ"),
                                   home.sqliteCntStr(QStringLiteral("DAT/QX.db"))));
    }

    QString menuCntStr() const { return home.sqliteCntStr(QStringLiteral("DAT/QXMENU.db")); }

    // Inserts one QX_Right row for group G1 through a new connection, with no schema applied. APID
    // and program default to ZJ and QM305, the pair start-up checks.
    void addRight(const QStringList& flags, const QString& apid = QStringLiteral("ZJ"),
                  const QString& prog = QStringLiteral("QM305"))
    {
        QVERIFY(execAll(home.ctx, menuCntStr(), std::nullopt, {insertRight(QStringLiteral("G1"), apid, prog, flags)}));
    }

    // Writes what a menu program leaves for the program it starts: the menu connection string, the
    // group and the user, all under SYS/QX. handOffIsUsableOnce shows that start-up clears them.
    void handOff(const QString& user, const QString& menuCnt)
    {
        QVERIFY(settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("QXMENUCNTSTR"), menuCnt));
        QVERIFY(settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("GrpID"), QStringLiteral("G1")));
        QVERIFY(settingsstore::set(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("UserID"), user));
    }

    // No menu program starts the programs: they sign "u1" (password "right") in themselves.
    void withoutMenuProgram()
    {
        // MenuProgram=N makes start-up sign the user in itself, and MenuCntStr names the menu
        // database it signs in against.
        home.writeIni(QStringLiteral("[PARAM]\nMenuProgram=N\nMenuCntStr=") + menuCntStr() + QStringLiteral("\n"));
        ScopedConnection menu;
        Failure failure;
        QVERIFY(ConnectADO(home.ctx, menuCntStr(), menu.db));
        // Replaces u1's password with a passwordhash of "right", the password the sign-in answers
        // give.
        QVERIFY2(menuusers::setPassword(menu.db, QStringLiteral("u1"), QString(),
                                        passwordhash::make(QStringLiteral("right"), 1000), failure),
                 qPrintable(failure.description));
    }

    // Runs the start-up sequence with the rights step; true when the screen came up.
    bool start(AppContext& ctx, ScreenRecord& record)
    {
        // Start-up builds its screen and checks rights through these steps. The screen is a
        // FakeScreen writing into record, and the rights step is the real SetRight.
        StartupSteps steps;
        steps.createMainScreen = [&record](AppContext&) { return std::make_unique<FakeScreen>(record); };
        // SetRight gets the context's exeName and gMsg together with the screen, through which it
        // withholds the commands the flags deny.
        steps.checkRights = [](AppContext& c, MainScreen& screen) { return SetRight(c, c.exeName, c.gMsg, &screen); };
        // A null result from Main means start-up stopped. Any other result counts as the screen
        // having come up.
        const bool up = Main(ctx, steps) != nullptr;
        // Closes the context's main connection after each run, so handOffIsUsableOnce can call
        // start twice on the same home.
        closeConnection(ctx.gConn);
        return up;
    }
};

}  // namespace

// Lets QTest data columns carry optional sign-in answers. An empty optional stands for the sign-in
// dialog being left.
Q_DECLARE_METATYPE(std::optional<SignInAnswer>)

class TestRights : public QObject {
    Q_OBJECT
private slots:
    // Each row makes start-up refuse for one reason. boxes is the number of boxes shown in all,
    // and the test requires the last one to be critical, carrying the reason, a CR LF and the stop
    // line.
    void refusalShowsReasonThenStop_data()
    {
        QTest::addColumn<bool>("handOff");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("rightRow");  // APID, ProgID, RFlag; empty: no row
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("boxes");
        // The menu connection failure is boxed at once, then again with the stop line.
        QTest::newRow("started without the menu") << false << QString() << QStringList() << kConnectFail + kCrLf << 2;
        // A user with no QX_User row is refused even though a granting rights row exists.
        QTest::newRow("no user row") << true << QStringLiteral("nobody")
                                     << QStringList{QStringLiteral("ZJ"), QStringLiteral("QM305"), QStringLiteral("Y")} << kNoUser
                                     << 1;
        // u1 exists but has no QX_Right row at all.
        QTest::newRow("no rights row") << true << QStringLiteral("u1") << QStringList() << kNoRight << 1;
        // A row for QM305 stored under APID ZHQ is not taken for ZJ.
        QTest::newRow("rights of another APID")
            << true << QStringLiteral("u1") << QStringList{QStringLiteral("ZHQ"), QStringLiteral("QM305"), QStringLiteral("Y")}
            << kNoRight << 1;
        // ProgID must match in case: a row stored as qm305 is not found for QM305.
        QTest::newRow("program id stored lower-case")
            << true << QStringLiteral("u1") << QStringList{QStringLiteral("ZJ"), QStringLiteral("qm305"), QStringLiteral("Y")}
            << kNoRight << 1;
        // RFlag N denies the run right. The other five flags are Y, so only the run right can
        // cause this refusal.
        QTest::newRow("run right N") << true << QStringLiteral("u1")
                                     << QStringList{QStringLiteral("ZJ"), QStringLiteral("QM305"), QStringLiteral("N")} << kNoRun
                                     << 1;
    }
    void refusalShowsReasonThenStop()
    {
        QFETCH(bool, handOff);
        QFETCH(QString, user);
        QFETCH(QStringList, rightRow);
        QFETCH(QString, reason);
        QFETCH(int, boxes);
        Installation inst;
        if (handOff)
            inst.handOff(user, inst.menuCntStr());
        // rightRow gives the APID, the ProgID and RFlag. The five command flags are all Y, so each
        // row differs from a granted start only in what the row names.
        if (!rightRow.isEmpty())
            inst.addRight({rightRow[2], QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                           QStringLiteral("Y")},
                          rightRow[0], rightRow[1]);
        ScreenRecord record;
        // A false result together with no shown screen means Main stopped before placing the
        // screen.
        QVERIFY(!inst.start(inst.home.ctx, record));
        QVERIFY(!record.shown);
        // The recording UI keeps every box in order. In the no-menu row, the connection failure
        // appears alone first, and again in the last box.
        QCOMPARE(inst.home.ui.boxes.size(), boxes);
        QCOMPARE(inst.home.ui.boxes.last().icon, BoxIcon::Critical);
        QCOMPARE(inst.home.ui.boxes.last().text, reason + kCrLf + kStop);
        // Every refusal here leaves the context ending with exit status 1.
        QVERIFY(inst.home.ctx.ending());
        QCOMPARE(inst.home.ctx.exitStatus(), 1);
    }

    // The hand-off names a menu database the installation never creates, with a password in its
    // connection string. No box may show that password.
    void menuConnectionFailureMasksPassword()
    {
        Installation inst;
        const QString cnt = inst.home.sqliteCntStr(QStringLiteral("DAT/NOMENU.db")) + QStringLiteral(";Password=hunter2");
        inst.handOff(QStringLiteral("u1"), cnt);
        ScreenRecord record;
        QVERIFY(!inst.start(inst.home.ctx, record));
        QVERIFY(!inst.home.ui.boxes.isEmpty());
        for (const auto& box : inst.home.ui.boxes)
            QVERIFY2(!box.text.contains(QStringLiteral("hunter2")), qPrintable(box.text));
        // The first box holds kConnectFail, a CR LF, and the connection string with each
        // occurrence of the password replaced by ***.
        QCOMPARE(inst.home.ui.boxes.first().text,
                 kConnectFail + kCrLf + QString(cnt).replace(QStringLiteral("hunter2"), QStringLiteral("***")));
    }

    // A command right is granted only by an exact upper-case Y: N, NULL, empty, blank and
    // lower-case y all withhold it. RFlag never shows among the withheld letters, and an empty or
    // NULL run right still lets the screen come up.
    void flagsHideCommands_data()
    {
        QTest::addColumn<QStringList>("flags");  // RFlag, AFlag, DFlag, UFlag, QFlag, PFlag
        QTest::addColumn<QString>("withheld");   // the letters of the rights withheld
        const QString Y = QStringLiteral("Y"), N = QStringLiteral("N"), null = QStringLiteral("NULL");
        QTest::newRow("every right") << QStringList{Y, Y, Y, Y, Y, Y} << "";
        QTest::newRow("run right empty, no others") << QStringList{QString(), N, N, N, N, N} << "ADUQP";
        QTest::newRow("all flags null") << QStringList{null, null, null, null, null, null} << "ADUQP";
        QTest::newRow("add right lower-case y") << QStringList{Y, QStringLiteral("y"), Y, Y, Y, Y} << "A";
        QTest::newRow("no query right") << QStringList{Y, Y, Y, Y, N, Y} << "Q";
        QTest::newRow("delete and print only") << QStringList{Y, N, Y, N, N, Y} << "AUQ";
        QTest::newRow("update right blank") << QStringList{Y, Y, Y, QStringLiteral(" "), Y, Y} << "U";
    }
    void flagsHideCommands()
    {
        QFETCH(QStringList, flags);
        QFETCH(QString, withheld);
        Installation inst;
        inst.addRight(flags);
        inst.handOff(QStringLiteral("u1"), inst.menuCntStr());
        ScreenRecord record;
        QVERIFY(inst.start(inst.home.ctx, record));
        QVERIFY(record.shown);
        QVERIFY(!inst.home.ctx.ending());
        // The withheld set must equal the expected letters, with nothing missing and nothing
        // extra.
        QCOMPARE(record.withheld, QSet<QChar>(withheld.begin(), withheld.end()));
        // A granted start shows no box at all.
        QVERIFY(inst.home.ui.boxes.isEmpty());
        // Start-up takes the user and group from the hand-off into gUserID and gGrpID.
        QCOMPARE(inst.home.ctx.gUserID, QStringLiteral("u1"));
        QCOMPARE(inst.home.ctx.gGrpID, QStringLiteral("G1"));
    }

    // After one start the three hand-off settings read empty. A second start therefore has no menu
    // connection string and stops.
    void handOffIsUsableOnce()
    {
        Installation inst;
        inst.addRight({QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                       QStringLiteral("Y")});
        inst.handOff(QStringLiteral("u1"), inst.menuCntStr());
        ScreenRecord first;
        QVERIFY(inst.start(inst.home.ctx, first));
        for (const char* key : {"QXMENUCNTSTR", "GrpID", "UserID"})
            QCOMPARE(settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QString::fromLatin1(key)), QString());

        // The new context shares the program directory and the recording UI, so its boxes are
        // added to the same list.
        AppContext again;
        again.programDir = inst.home.ctx.programDir;
        again.ui = &inst.home.ui;
        ScreenRecord second;
        QVERIFY(!inst.start(again, second));
        QVERIFY(!second.shown);
        // The box holds kConnectFail and a CR LF, then the empty connection string, another CR LF
        // and the stop line.
        QCOMPARE(inst.home.ui.boxes.last().text, kConnectFail + kCrLf + kCrLf + kStop);
    }

    // Each sign-in prompt takes one queued answer. A wrong password, an unknown user and a user ID
    // typed in other case each count as a failed try. After three failed tries start-up stops
    // without asking a fourth time.
    void signInWithoutMenuProgram_data()
    {
        QTest::addColumn<QList<std::optional<SignInAnswer>>>("answers");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("reason");
        const auto as = [](const char* user, const char* password) {
            return std::optional<SignInAnswer>(SignInAnswer{QString::fromLatin1(user), QString::fromLatin1(password)});
        };
        QTest::newRow("right at once") << QList{as("u1", "right")} << true << QString();
        QTest::newRow("wrong password, unknown user, then right")
            << QList{as("u1", "Right"), as("nobody", "right"), as("u1", "right")} << true << QString();
        QTest::newRow("three wrong tries") << QList{as("u1", "wrong"), as("u1", ""), as("U1", "right")} << false
                                           << QStringLiteral("使用者代號或密碼錯誤已達 3 次");
        QTest::newRow("a fourth try is not asked for") << QList{as("u1", "a"), as("u1", "b"), as("u1", "c"), as("u1", "right")}
                                                       << false << QStringLiteral("使用者代號或密碼錯誤已達 3 次");
        QTest::newRow("dialog left") << QList{as("u1", "wrong"), std::optional<SignInAnswer>()} << false
                                     << QStringLiteral("未登入");
    }
    void signInWithoutMenuProgram()
    {
        QFETCH(QList<std::optional<SignInAnswer>>, answers);
        QFETCH(bool, up);
        QFETCH(QString, reason);
        Installation inst;
        inst.withoutMenuProgram();
        // AFlag is N, so a successful sign-in must end with A withheld, which shows the rights
        // step ran for u1.
        inst.addRight({QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                       QStringLiteral("Y")});
        for (const auto& answer : answers)
            inst.home.ui.signInAnswers.enqueue(answer);
        ScreenRecord record;
        QCOMPARE(inst.start(inst.home.ctx, record), up);
        QCOMPARE(record.shown, up);
        // At most three prompts appear, however many answers are queued.
        const qsizetype asked = std::min<qsizetype>(answers.size(), 3);
        QCOMPARE(inst.home.ui.signInProblems.size(), asked);
        // The first prompt shows no problem. Prompt i shows the retry text with 3 - i tries left:
        // 2 for the second prompt, 1 for the third.
        QCOMPARE(inst.home.ui.signInProblems.first(), QString());
        for (qsizetype i = 1; i < asked; ++i)
            QCOMPARE(inst.home.ui.signInProblems[i], QStringLiteral("使用者代號或密碼錯誤，還可再試 %1 次。").arg(3 - i));
        if (up) {
            // The rights step ran for the signed-in user as after a hand-off.
            QCOMPARE(inst.home.ctx.gUserID, QStringLiteral("u1"));
            QCOMPARE(inst.home.ctx.gGrpID, QStringLiteral("G1"));
            // After sign-in, gMenuCntStr holds the MenuCntStr from the ini.
            QCOMPARE(inst.home.ctx.gMenuCntStr, inst.menuCntStr());
            QCOMPARE(record.withheld, QSet<QChar>{QLatin1Char('A')});
            QVERIFY(inst.home.ui.boxes.isEmpty());
        } else {
            QCOMPARE(inst.home.ui.boxes.last().text, reason + kCrLf + kStop);
            QCOMPARE(inst.home.ctx.exitStatus(), 1);
        }
        // Only the user tried is recorded, never a password.
        QFile err(inst.home.ctx.gErrFile);
        // The error file need not exist. When it does, none of the passwords typed may appear in
        // it.
        if (err.open(QIODevice::ReadOnly)) {
            const QByteArray text = err.readAll();
            for (const char* secret : {"right", "wrong", "Right"})
                QVERIFY2(!text.contains(secret), text.constData());
        }
    }

    // With MenuProgram=N, a hand-off in the settings store still lets start-up skip sign-in, so no
    // prompt is recorded.
    void handOffNeedsNoSignIn()
    {
        Installation inst;
        inst.withoutMenuProgram();
        inst.addRight({QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                       QStringLiteral("Y")});
        inst.handOff(QStringLiteral("u1"), inst.menuCntStr());
        ScreenRecord record;
        QVERIFY(inst.start(inst.home.ctx, record));
        QVERIFY(inst.home.ui.signInProblems.isEmpty());
    }

    // In a shared installation whoever runs the program writes the hand-off into their own settings
    // store: it names another user for nothing, and the settings store names no database either.
    void sharedInstallationSignsInDespiteHandOff_data()
    {
        QTest::addColumn<std::optional<SignInAnswer>>("answer");
        QTest::addColumn<bool>("up");
        QTest::newRow("own password") << std::optional<SignInAnswer>(SignInAnswer{QStringLiteral("u1"), QStringLiteral("right")})
                                      << true;
        QTest::newRow("dialog left") << std::optional<SignInAnswer>() << false;
    }
    void sharedInstallationSignsInDespiteHandOff()
    {
        QFETCH(std::optional<SignInAnswer>, answer);
        QFETCH(bool, up);
        Installation inst;
        inst.withoutMenuProgram();
        inst.addRight({QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                       QStringLiteral("Y")});
        // The ini itself names the main database and the APID, so the shared installation needs
        // neither from the settings store.
        inst.home.writeIni(QStringLiteral("[PARAM]\nMenuProgram=N\nMenuCntStr=") + inst.menuCntStr()
                           + QStringLiteral("\nMainCntStr=") + inst.home.sqliteCntStr(QStringLiteral("DAT/QX.db"))
                           + QStringLiteral("\nAPID=ZJ\n"));
        // Gives the home directory the set-group-ID bit, which isSharedHome then reports as a
        // shared installation. This needs a chmod command to run.
        QVERIFY(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("g+s"), inst.home.path()}) == 0);
        inst.home.ctx.sharedInstallation = isSharedHome(inst.home.path());
        QVERIFY(inst.home.ctx.sharedInstallation);
        inst.handOff(QStringLiteral("u1"), inst.menuCntStr());
        // This main connection string points elsewhere. The shared installation must not follow
        // it, so ELSEWHERE.db must never be created.
        QVERIFY(settingsstore::set(QStringLiteral("MZ_QRW"), QStringLiteral("ADOCntStr"), QStringLiteral("ZJ"),
                                   inst.home.sqliteCntStr(QStringLiteral("DAT/ELSEWHERE.db"))));
        inst.home.ui.signInAnswers.enqueue(answer);
        ScreenRecord record;
        QCOMPARE(inst.start(inst.home.ctx, record), up);
        // Exactly one sign-in prompt appears, although the hand-off names u1.
        QCOMPARE(inst.home.ui.signInProblems.size(), 1);
        QVERIFY(!QFile::exists(inst.home.file(QStringLiteral("DAT/ELSEWHERE.db"))));
        // gUserID is set only by a successful sign-in; the user named in the hand-off is not taken
        // over.
        QCOMPARE(inst.home.ctx.gUserID, up ? QStringLiteral("u1") : QString());
    }

    // ChkRightADUQP returns Y for a stored y, unlike start-up, which withholds the command in that
    // case. It takes the letter in either case, and returns an empty text for N, for NULL, for R
    // and for a group without rows.
    void chkRightADUQP_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("flag");
        QTest::newRow("add, stored lower-case") << QStringLiteral("G1") << QStringLiteral("A") << QStringLiteral("Y");
        QTest::newRow("delete N") << QStringLiteral("G1") << QStringLiteral("d") << QStringLiteral("N");
        QTest::newRow("print null") << QStringLiteral("G1") << QStringLiteral("P") << QString();
        QTest::newRow("run is no letter here") << QStringLiteral("G1") << QStringLiteral("R") << QString();
        QTest::newRow("unknown group") << QStringLiteral("G9") << QStringLiteral("A") << QString();
    }
    void chkRightADUQP()
    {
        QFETCH(QString, group);
        QFETCH(QString, letter);
        QFETCH(QString, flag);
        Installation inst;
        // The row stores AFlag as y, DFlag as N and PFlag as SQL NULL.
        inst.addRight({QStringLiteral("Y"), QStringLiteral("y"), QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("Y"),
                       QStringLiteral("NULL")});
        // ChkRightADUQP reads the menu database named by gMenuCntStr.
        inst.home.ctx.gMenuCntStr = inst.menuCntStr();
        // gGrpID is G1, so the ADMIN grant does not apply. The group looked up is the one passed
        // in, as the G9 row shows.
        inst.home.ctx.gGrpID = QStringLiteral("G1");
        QCOMPARE(ChkRightADUQP(inst.home.ctx, group, QStringLiteral("QM305"), letter), flag);
    }

    // When gGrpID is ADMIN, the answer is Y with no menu connection at all. For any other group, a
    // menu database that cannot be opened gives an empty text.
    void chkRightADUQPGrantsAdminAndFailsWithoutMenu()
    {
        TestHome home;
        home.ctx.gGrpID = QStringLiteral("ADMIN");
        QCOMPARE(ChkRightADUQP(home.ctx, QStringLiteral("G1"), QStringLiteral("QM305"), QStringLiteral("D")),
                 QStringLiteral("Y"));
        home.ctx.gGrpID = QStringLiteral("G1");
        home.ctx.gMenuCntStr = home.sqliteCntStr(QStringLiteral("DAT/none.db"));
        QCOMPARE(ChkRightADUQP(home.ctx, QStringLiteral("G1"), QStringLiteral("QM305"), QStringLiteral("D")), QString());
    }

    // ChkRight reads QX_Right through the main connection gConn, so the menu schema is applied to
    // the main database here. RFlag y passes, N fails, a group with no row fails, and none of
    // these shows a box.
    void chkRightReadsRunRightFromMainDatabase()
    {
        TestHome home;
        QVERIFY(home.openSqliteMain());
        Failure failure;
        QVERIFY(applySchema(home.ctx.gConn, SchemaKind::Menu, failure));
        QVERIFY(sqlexec::exec(home.ctx.gConn,
                              insertRight(QStringLiteral("G1"), QStringLiteral("ZJ"), QStringLiteral("QM305"),
                                          {QStringLiteral("y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                                           QStringLiteral("Y"), QStringLiteral("Y")}),
                              failure));
        QVERIFY(sqlexec::exec(home.ctx.gConn,
                              insertRight(QStringLiteral("G2"), QStringLiteral("ZJ"), QStringLiteral("QM305"),
                                          {QStringLiteral("N"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                                           QStringLiteral("Y"), QStringLiteral("Y")}),
                              failure));
        QVERIFY(ChkRight(home.ctx, QStringLiteral("G1"), QStringLiteral("QM305")));
        QVERIFY(!ChkRight(home.ctx, QStringLiteral("G2"), QStringLiteral("QM305")));
        QVERIFY(!ChkRight(home.ctx, QStringLiteral("G3"), QStringLiteral("QM305")));
        QVERIFY(home.ui.boxes.isEmpty());
    }
};

// The .moc include that follows supplies the meta-object code for TestRights, which is declared in
// this source file.
QX_TEST_MAIN(TestRights)
#include "tst_rights.moc"

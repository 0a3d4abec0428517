/*
 * Tests the database layer against SQLite and PostgreSQL: how failures are classified and advised,
 * drawing series numbers alone and from several processes at once, reading and writing parameters,
 * deleting by record number, the application log, text functions, and whether the schema scripts
 * build the defined tables the same way on both kinds. Most tests have a _data slot calling
 * addKinds and open the row's kind through OPEN_DB. They then act through the program's functions
 * and read the results back with plain SQL through db.exec, db.scalar and db.rows. declaredType
 * and shapeLine turn the table definition and the database catalogs into text lines that can be
 * compared directly.
 */
#include "db/dialect.h"
#include "frame/errlog.h"
#include "db/aplog.h"
#include "db/connection.h"
#include "db/numbering.h"
#include "db/params.h"
#include "db/records.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "values/tabledefinitions.h"
#include "testfiles.h"
#include "kinddb.h"
#include "testmain.h"

#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

using tabledefinitions::Kind;

// How a script of the kind declares a column of the definition, as the database reports it: SQLite the type written
// in the script (which declares no digits for money: NUMERIC keeps what it is given, and the program gives cents),
// PostgreSQL information_schema's data type with its length or digits.
QString declaredType(const tabledefinitions::Column& column, bool sqlite)
{
    // Each Kind has a case, so the empty string at the end is reached only by a value outside
    // them. For example, Text of length 20 gives "VARCHAR(20)" on SQLite and "character
    // varying(20)" on PostgreSQL.
    switch (column.kind) {
    case Kind::Serial:
    case Kind::Integer:
        return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("integer");
    case Kind::BigSerial:
    case Kind::BigInteger:
        return sqlite ? QStringLiteral("INTEGER") : QStringLiteral("bigint");
    case Kind::Text:
        return (sqlite ? QStringLiteral("VARCHAR(%1)") : QStringLiteral("character varying(%1)")).arg(column.length);
    case Kind::LongText:
        return sqlite ? QStringLiteral("TEXT") : QStringLiteral("text");
    case Kind::Money:
        // Money of length 12 and scale 2 gives "numeric(12,2)" on PostgreSQL, matching the
        // "precision,scale" digits the catalog query reports for numeric columns.
        return sqlite ? QStringLiteral("NUMERIC") : QStringLiteral("numeric(%1,%2)").arg(column.length).arg(column.scale);
    case Kind::Date:
        return sqlite ? QStringLiteral("DATE") : QStringLiteral("date");
    case Kind::Timestamp:
        return sqlite ? QStringLiteral("DATETIME") : QStringLiteral("timestamp without time zone");
    }
    return {};
}

// One column as a line that sorts by table and position: "tk_h 01 rno: INTEGER key numbered".
QString shapeLine(const QString& table, int position, const QString& column, const QString& type, bool notNull, bool key,
                  bool numbered)
{
    // Table and column are lowered so SQLite's names, kept as written, compare equal to
    // PostgreSQL's folded names. The position is zero-padded to two digits, so 3 becomes "03" and
    // sorts before "10". The flags are always added in the same order: not null, key, numbered.
    return QStringLiteral("%1 %2 %3: %4").arg(table.toLower()).arg(position, 2, 10, QLatin1Char('0')).arg(column.toLower(), type)
        + (notNull ? QStringLiteral(" not null") : QString()) + (key ? QStringLiteral(" key") : QString())
        + (numbered ? QStringLiteral(" numbered") : QString());
}

}  // namespace

// Declares `db`, the database of the row's kind; `kind` is the row's kind.
#define OPEN_DB(db)                                                                                                              \
    QFETCH(QString, kind);                                                                                                       \
    QX_OPEN_KIND_DB(KindDb, db, kind)

// Qt Test runs each slot below. Where a slot has an X_data companion, the slot runs once per row
// that the companion adds.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    // A database's failure carries the cause the clerk is told of, read from the driver's code;
    // the statement stays in the failure's description for the error file.
    void failureCauses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("told");  // what the advice says
        // Rows are named "kind: situation". The cause is stored as an int because the column is
        // declared int.
        const auto row = [](const char* kind, const char* situation, FailureCause cause, const char* told) {
            QTest::addRow("%s: %s", kind, situation)
                << QString::fromLatin1(kind) << QString::fromLatin1(situation) << int(cause) << QString::fromUtf8(told);
        };
        for (const char* kind : {"sqlite", "postgres"}) {
            row(kind, "syntax error", FailureCause::Database, "通知系統管理人員");
            row(kind, "read-only", FailureCause::ReadOnly, "唯讀");
            row(kind, "busy", FailureCause::Busy, "使用中");
        }
        row("sqlite", "disk full", FailureCause::DiskFull, "磁碟空間已滿");
        row("postgres", "connection lost", FailureCause::ConnectionLost, "連線已中斷");
    }
    void failureCauses()
    {
        OPEN_DB(db);
        QFETCH(QString, situation);
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE cause_t (v TEXT)")));
        // Another workstation on the same database.
        AppContext other;
        // A second context connected with the same connection string, used to hold locks or end
        // the tested session from outside.
        QVERIFY(ConnectADO(other, db.cntStr, other.gConn));
        // A failing statement records a test failure carrying the driver's description.
        const auto otherExec = [&](const QString& sql) {
            Failure f;
            QVERIFY2(sqlexec::exec(other.gConn, sql, f), qPrintable(f.description));
        };
        const bool sqlite = kind == QStringLiteral("sqlite");
        // The default write is valid. Each situation either replaces it or changes the session so
        // that it fails.
        QString write = QStringLiteral("INSERT INTO cause_t (v) VALUES ('x')");
        if (situation == QStringLiteral("syntax error")) {
            // "VALUE" in place of "VALUES" makes the statement a syntax error on both kinds.
            write = QStringLiteral("INSERT INTO cause_t VALUE ('x')");
        } else if (situation == QStringLiteral("read-only")) {
            // query_only on SQLite and default_transaction_read_only on PostgreSQL make the tested
            // session refuse writes.
            QVERIFY(db.exec(sqlite ? QStringLiteral("PRAGMA query_only = 1")
                                   : QStringLiteral("SET default_transaction_read_only = on")));
        } else if (situation == QStringLiteral("busy")) {
            // BEGIN IMMEDIATE takes SQLite's write lock at once. On PostgreSQL, BEGIN alone takes
            // no lock, so the ACCESS EXCLUSIVE table lock below is what blocks the write.
            otherExec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            if (!sqlite)
                otherExec(QStringLiteral("LOCK TABLE cause_t IN ACCESS EXCLUSIVE MODE"));
            // Without a zero busy timeout or a 50 ms lock timeout, the write would wait for the
            // other session instead of failing quickly.
            QVERIFY(db.exec(sqlite ? QStringLiteral("PRAGMA busy_timeout = 0") : QStringLiteral("SET lock_timeout = '50ms'")));
        } else if (situation == QStringLiteral("disk full")) {
            // Capping max_page_count at the current page count leaves no room to grow. The insert
            // of 100000 random bytes, written as 200000 hex characters, then cannot fit.
            QVERIFY(
                db.exec(QStringLiteral("PRAGMA max_page_count = ") + db.scalar(QStringLiteral("PRAGMA page_count")).toString()));
            write = QStringLiteral("INSERT INTO cause_t (v) VALUES (hex(randomblob(100000)))");
        } else if (situation == QStringLiteral("connection lost")) {
            // The other session ends the tested session's backend by its pid, so the next
            // statement on the tested connection finds the connection gone.
            otherExec(QStringLiteral("SELECT pg_terminate_backend(")
                      + db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toString() + QLatin1Char(')'));
        }

        Failure failure;
        // The write must fail and fill the failure.
        QVERIFY(!sqlexec::exec(db.ctx().gConn, write, failure));
        QFETCH(int, cause);
        QFETCH(QString, told);
        QVERIFY2(int(failure.cause) == cause, qPrintable(failure.description));
        // The description must contain "[SQL: " followed by the exact statement, so the error file
        // shows what ran.
        QVERIFY(failure.description.contains(QStringLiteral("[SQL: ") + write));
        QVERIFY2(failureAdvice(failure.cause).contains(told), qPrintable(failureAdvice(failure.cause)));
        // Rolling back releases the other session's lock before its connection is closed.
        if (situation == QStringLiteral("busy"))
            otherExec(QStringLiteral("ROLLBACK"));
        closeConnection(other.gConn);
    }

    void numberingSeries_data() { addKinds(); }
    void numberingSeries()
    {
        OPEN_DB(db);
        long long n = 0;
        QString text;
        // The first draw for code TK and period 202108 gives 1 and "202108-001", and it leaves
        // NoNext at 2 for the next draw.
        QVERIFY(basADODB_getXXNo(db.ctx(), QStringLiteral("TK"), QStringLiteral("202108"), n, text));
        QCOMPARE(n, 1LL);
        QCOMPARE(text, QStringLiteral("202108-001"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT NoNext FROM xxNO WHERE NoCode = 'TK' AND NoBy = '202108'")).toInt(), 2);
        // Moves every series to 999 to test the point where three digits run out.
        QVERIFY(db.exec(QStringLiteral("UPDATE xxNO SET NoNext = 999")));
        QVERIFY(basADODB_getXXNo(db.ctx(), QStringLiteral("TK"), QStringLiteral("202108"), n, text));
        // 999 still fits the three-digit form.
        QCOMPARE(text, QStringLiteral("202108-999"));
        QVERIFY(basADODB_getXXNo(db.ctx(), QStringLiteral("TK"), QStringLiteral("202108"), n, text));
        QCOMPARE(n, 1000LL);
        // 1000 does not fit, so the text becomes the period followed directly by the number,
        // without the hyphen.
        QCOMPARE(text, QStringLiteral("2021081000"));
        // A new period starts its own series.
        QVERIFY(basADODB_getXXNo(db.ctx(), QStringLiteral("TK"), QStringLiteral("202109"), n, text));
        QCOMPARE(text, QStringLiteral("202109-001"));
    }

    void concurrentDrawers_data() { addKinds(); }
    void concurrentDrawers()
    {
        OPEN_DB(db);
        // Four processes drawing 250 numbers each, 1000 draws in all, from the same series.
        constexpr int kProcesses = 4, kEach = 250;
        QList<std::shared_ptr<QProcess>> procs;
        for (int i = 0; i < kProcesses; ++i) {
            auto p = std::make_shared<QProcess>();
            // The drawer program gets the connection string, the number of draws and the period.
            // Each output line is read below as "number text".
            p->start(QStringLiteral(QX_NUMBERDRAW), {db.cntStr, QString::number(kEach), QStringLiteral("202108")});
            procs << p;
        }
        QSet<QString> texts;
        QSet<long long> numbers;
        for (const auto& p : procs) {
            // Each process gets up to 120 seconds to finish and must exit with code 0.
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
                if (line.isEmpty())
                    continue;
                // The first field is the number and the second is its text.
                const QList<QByteArray> parts = line.split(' ');
                numbers.insert(parts[0].toLongLong());
                texts.insert(QString::fromLatin1(parts[1]));
            }
        }
        // 1000 distinct numbers and 1000 distinct texts mean that no draw was handed out twice
        // across the processes.
        QCOMPARE(numbers.size(), kProcesses * kEach);
        QCOMPARE(texts.size(), kProcesses * kEach);
        // The first draw, the last three-digit form and the first four-digit form must all appear
        // among the texts.
        QVERIFY(texts.contains(QStringLiteral("202108-001")));
        QVERIFY(texts.contains(QStringLiteral("202108-999")));
        QVERIFY(texts.contains(QStringLiteral("2021081000")));
        // If the numbers are positive, 1000 distinct values whose largest is 1000 can only be 1
        // through 1000, so no draw was skipped.
        QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), 1000LL);
    }

    void functionPathWithoutRow()
    {
        PgTestDb pg;
        TestHome home;
        QX_REQUIRE_PG(pg);
        QVERIFY(pg.openMain(home.ctx));
        Failure f;
        // Replaces getnonext with a function that returns no row (WHERE false), so a draw on
        // PostgreSQL gets an empty result.
        QVERIFY(sqlexec::exec(home.ctx.gConn,
                              QStringLiteral("CREATE OR REPLACE FUNCTION getnonext(pcode varchar, pby varchar) RETURNS TABLE "
                                             "(pnonext integer, pnonextstr varchar) "
                                             "LANGUAGE sql AS $$ SELECT 1, 'x'::varchar WHERE false $$"),
                              f));
        long long n = 0;
        QString text;
        // The draw must fail, and the failure must be logged.
        QVERIFY(!basADODB_getXXNo(home.ctx, QStringLiteral("TK"), QStringLiteral("202108"), n, text));
        QSqlQuery q;
        // The log must hold exactly one row, with action getNo_PGSQL, a message naming the code
        // and period, and program QM305.
        QVERIFY(sqlexec::run(home.ctx.gConn, QStringLiteral("SELECT ActionID, LogMsg, ProgID FROM xxAPLOG"), q, f));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("getNo_PGSQL"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("編號程序錯誤-NoCode:TK/NoBy:202108"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("QM305"));
        QVERIFY(!q.next());
    }

    void parameters_data() { addKinds(); }
    void parameters()
    {
        OPEN_DB(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('TKHost', 'hq1')")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('EmptyOne', '')")));
        QString value = QStringLiteral("preset");
        // For a missing name the read returns false and leaves the value as it was.
        QVERIFY(!getParamValue(db.ctx(), QStringLiteral("Missing"), value));
        QCOMPARE(value, QStringLiteral("preset"));
        // For a name whose stored value is empty, the read also returns false but clears the
        // value, unlike the missing case.
        QVERIFY(!getParamValue(db.ctx(), QStringLiteral("EmptyOne"), value));
        QCOMPARE(value, QString());
        value = QStringLiteral("preset");
        // The name is asked for in lower case, while the stored name is "TKHost".
        const bool found = getParamValue(db.ctx(), QStringLiteral("tkhost"), value);
        // Only PostgreSQL matches names without regard to case.
        QCOMPARE(found, kind == QStringLiteral("postgres"));
        QVERIFY(getParamValue(db.ctx(), QStringLiteral("TKHost"), value));
        QCOMPARE(value, QStringLiteral("hq1"));

        // The first set inserts a row with FileDate filled in and UpdDate left NULL.
        QVERIFY(SetParamValue(db.ctx(), QStringLiteral("NewOne"), QStringLiteral("Y")));
        QVERIFY(!db.scalar(QStringLiteral("SELECT FileDate FROM xxPARAM WHERE ParamID = 'NewOne'")).isNull());
        QVERIFY(db.scalar(QStringLiteral("SELECT UpdDate FROM xxPARAM WHERE ParamID = 'NewOne'")).isNull());
        // The second set updates the same row's value and UpdDate instead of adding a row, so the
        // count below stays 1.
        QVERIFY(SetParamValue(db.ctx(), QStringLiteral("NewOne"), QStringLiteral("N")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'NewOne'")).toString(),
                 QStringLiteral("N"));
        QVERIFY(!db.scalar(QStringLiteral("SELECT UpdDate FROM xxPARAM WHERE ParamID = 'NewOne'")).isNull());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM xxPARAM WHERE ParamID = 'NewOne'")).toInt(), 1);
    }

    void missingTableIsSilentForReads()
    {
        TestHome home;
        // A new SQLite file with no schema, so xxPARAM does not exist.
        QVERIFY(ConnectADO(home.ctx, home.sqliteCntStr(QStringLiteral("empty.db")), home.ctx.gConn, 0, true));
        QString value = QStringLiteral("keep");
        // Reading a missing table returns false, keeps the value and shows no message box. It
        // still writes an entry tagged "(getParamValue)" to the error file.
        QVERIFY(!getParamValue(home.ctx, QStringLiteral("StoreID"), value));
        QCOMPARE(value, QStringLiteral("keep"));
        QCOMPARE(home.ui.boxes.size(), 0);
        QVERIFY(readBig5(home.ctx.gErrFile).contains(QStringLiteral("(getParamValue)")));
        Failure failure;
        // Writing also fails, and it reports SetParamValue as the failure's place instead of
        // showing a box.
        QVERIFY(!SetParamValue(home.ctx, QStringLiteral("StoreID"), QStringLiteral("S1"), &failure));
        QCOMPARE(failure.where, QStringLiteral("SetParamValue"));
        QCOMPARE(home.ui.boxes.size(), 0);
    }

    void delByRNo_data() { addKinds(); }
    void delByRNo()
    {
        OPEN_DB(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TK_H (TKBatch) VALUES ('a')")));
        const long long rno = db.scalar(QStringLiteral("SELECT RNo FROM TK_H")).toLongLong();
        // Record number 0 is refused.
        QVERIFY(!DelByRNo(db.ctx(), QStringLiteral("TK_H"), 0));
        QVERIFY(DelByRNo(db.ctx(), QStringLiteral("TK_H"), rno));
        // gAffected holds the row count of the last delete, here the single row.
        QCOMPARE(db.ctx().gAffected, 1L);
        Failure failure;
        // Deleting a row that is already gone returns false but leaves the failure empty, so an
        // absent row is not an error.
        QVERIFY(!DelByRNo(db.ctx(), QStringLiteral("TK_H"), rno, &failure));
        QVERIFY(failure.isEmpty());
        // A missing table is an error. It fills the failure, writes to the error file and shows no
        // box.
        QVERIFY(!DelByRNo(db.ctx(), QStringLiteral("NO_SUCH_TABLE"), 1, &failure));
        QCOMPARE(failure.where, QStringLiteral("DelByRNo"));
        QVERIFY(readBig5(db.ctx().gErrFile).contains(QStringLiteral("(DelByRNo)")));
        QCOMPARE(db.home.ui.boxes.size(), 0);
    }

    void appLog_data() { addKinds(); }
    void appLog()
    {
        OPEN_DB(db);
        db.ctx().gUserID = QStringLiteral("u1");
        db.ctx().gLoginWS = QStringLiteral("ws1");
        // The apostrophe in the message checks that quoting stores the text exactly as given.
        QVERIFY(WriteAPLog(db.ctx(), QStringLiteral("QM305"), QStringLiteral("新增票券"), QStringLiteral("it's ok")));
        // The fifth argument is the remark. The first call has none, so its Remark must be NULL.
        QVERIFY(
            WriteAPLog(db.ctx(), QStringLiteral("QM305"), QStringLiteral("刪除"), QStringLiteral("m"), QStringLiteral("備註")));
        QSqlQuery q;
        Failure f;
        QVERIFY(sqlexec::run(
            db.ctx().gConn,
            QStringLiteral("SELECT UserID, LoginWS, ActionID, LogMsg, Remark, FileDate FROM xxAPLOG ORDER BY RNo"), q, f));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("u1"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("ws1"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("it's ok"));
        QVERIFY(q.value(4).isNull());
        QVERIFY(!q.value(5).isNull());
        QVERIFY(q.next());
        QCOMPARE(q.value(4).toString(), QStringLiteral("備註"));
    }

    void textFunctions_data() { addKinds(); }
    void textFunctions()
    {
        OPEN_DB(db);
        // '票券A01 ' has six characters and gives 5, so len drops the trailing blank and counts
        // characters, not bytes.
        QCOMPARE(db.scalar(QStringLiteral("SELECT len('票券A01 ')")).toInt(), 5);
        QCOMPARE(db.scalar(QStringLiteral("SELECT left('TKType1', 6)")).toString(), QStringLiteral("TKType"));
        // Left counts characters, so two gives the first two CJK characters whole.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Left('票券建檔', 2)")).toString(), QStringLiteral("票券"));
    }

    // Only calls of left are rewritten for SQLite; texts that merely hold the word are stored
    // as typed, and the rewritten call still reads them.
    void literalsKeepLeft_data()
    {
        QTest::addColumn<QString>("text");
        // Each row hides the word left in a different shape: upper case with a blank, call form,
        // after a quote, among doubled quotes, inside double quotes, and at the end with no
        // closing bracket.
        QTest::newRow("remark") << "turn left (gate 2)";
        QTest::newRow("upper with blank") << "LEFT (x)";
        QTest::newRow("call form") << "left('a', 1)";
        QTest::newRow("quote before") << "it's left(3)";
        QTest::newRow("doubled quotes around") << "'' left( ''";
        QTest::newRow("double quotes") << "\"left\"(q) and \"LEFT (r)\"";
        QTest::newRow("at the end") << "keep left(";
    }
    void literalsKeepLeft()
    {
        QFETCH(QString, text);
        // Runs on SQLite only, since that is where left is rewritten.
        TestHome home;
        QVERIFY(home.openSqliteMain());
        Failure f;
        // QuotStr turns the text into an SQL literal, so the stored Remark must equal the text
        // exactly.
        QVERIFY2(sqlexec::exec(
                     home.ctx.gConn,
                     QStringLiteral("INSERT INTO TK_H (TKBatch, Remark) VALUES ('b', ") + QuotStr(text) + QStringLiteral(")"), f),
                 qPrintable(f.description));
        QSqlQuery q;
        // The query calls both "LEFT (" and "left(". Both calls must be rewritten while the
        // literal in WHERE stays untouched, or no row would match.
        QVERIFY2(sqlexec::run(
                     home.ctx.gConn,
                     QStringLiteral("SELECT Remark, LEFT (Remark, 4) FROM TK_H WHERE left(Remark, 40) = ") + QuotStr(text), q, f),
                 qPrintable(f.description));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), text);
        // LEFT (Remark, 4) must give the same first four characters as QString::left.
        QCOMPARE(q.value(1).toString(), text.left(4));
        QVERIFY(!q.next());
    }

    void schemaAgainKeepsData_data() { addKinds(); }
    void schemaAgainKeepsData()
    {
        OPEN_DB(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO CUST (CustNo, CustName) VALUES ('C1', '王小明')")));
        Failure f;
        // Applying the main script again to a database that already has it must succeed without
        // dropping existing rows.
        QVERIFY2(applySchema(db.ctx().gConn, SchemaKind::Main, f), qPrintable(f.description));
        QCOMPARE(db.scalar(QStringLiteral("SELECT CustName FROM CUST")).toString(), QStringLiteral("王小明"));
    }

    // The scripts create the tables of the definition and no other, each with the definition's columns in its order
    // and declared as it says: type and length, NOT NULL, primary key, numbered by the database. SQLite reports a key
    // column not declared NOT NULL as nullable; PostgreSQL never holds NULL in a key.
    void scriptsCreateTheDefinedTables_data() { addKinds(); }
    void scriptsCreateTheDefinedTables()
    {
        OPEN_DB(db);
        Failure f;
        // Adds the Menu script's tables, and the comparison below expects the definition to cover
        // them too.
        QVERIFY2(applySchema(db.ctx().gConn, SchemaKind::Menu, f), qPrintable(f.description));
        const bool sqlite = kind == QStringLiteral("sqlite");
        QStringList defined;
        for (const tabledefinitions::Table& table : tabledefinitions::tables()) {
            int position = 0;
            for (const tabledefinitions::Column& column : table.columns)
                defined << shapeLine(QString::fromUtf16(table.name), ++position, QString::fromUtf16(column.name),
                                     declaredType(column, sqlite), column.notNull || (column.key && !sqlite), column.key,
                                     column.kind == Kind::Serial || column.kind == Kind::BigSerial);
        }
        // SQLite's cid starts at 0, so 1 is added to match the definition's positions. A key
        // counts as numbered when the table's SQL contains AUTOINCREMENT, and two NULLs pad the
        // row to nine fields. PostgreSQL finds keys through primary-key constraints and numbering
        // through a nextval default. Its digits are the length or "precision,scale", shown only
        // for character varying and numeric.
        const QStringList rows = sqlite
            ? db.rows(QStringLiteral("SELECT m.name, p.cid + 1, p.name, upper(p.type), p.\"notnull\", p.pk > 0, "
                                     "p.pk > 0 AND m.sql LIKE '%AUTOINCREMENT%', NULL, NULL FROM sqlite_master m, "
                                     "pragma_table_info(m.name) p WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'"))
            : db.rows(QStringLiteral(
                "SELECT c.table_name, c.ordinal_position, c.column_name, c.data_type, c.is_nullable = 'NO', EXISTS (SELECT 1 "
                "FROM information_schema.table_constraints t JOIN information_schema.key_column_usage k ON "
                "k.constraint_schema = t.constraint_schema AND k.constraint_name = t.constraint_name WHERE "
                "t.constraint_type = 'PRIMARY KEY' AND t.table_schema = c.table_schema AND t.table_name = c.table_name "
                "AND k.column_name = c.column_name), coalesce(c.column_default LIKE 'nextval(%', false), "
                "coalesce(c.character_maximum_length::text, c.numeric_precision || ',' || c.numeric_scale), "
                "c.data_type IN ('character varying', 'numeric') FROM information_schema.columns c JOIN "
                "information_schema.tables b ON b.table_schema = c.table_schema AND b.table_name = c.table_name AND "
                "b.table_type = 'BASE TABLE' WHERE c.table_schema = current_schema()"));
        QStringList created;
        for (const QString& row : rows) {
            // table|position|column|type|not null|key|numbered|digits|digits shown
            const QStringList v = row.split(QLatin1Char('|'));
            QVERIFY2(v.size() == 9, qPrintable(row));
            // Both "1" and "true" are taken as true, covering the forms the two kinds return.
            const auto yes = [](const QString& value) { return value == QStringLiteral("1") || value == QStringLiteral("true"); };
            // "character varying" with digits "20" becomes "character varying(20)", the same text
            // declaredType builds. SQLite rows never set the ninth field, so their type stays as
            // reported.
            const QString type = yes(v[8]) ? v[3] + QLatin1Char('(') + v[7] + QLatin1Char(')') : v[3];
            created << shapeLine(v[0], v[1].toInt(), v[2], type, yes(v[4]), yes(v[5]), yes(v[6]));
        }
        // What only one side has, line by line.
        const auto without = [](QStringList lines, const QStringList& taken) {
            lines.removeIf([&taken](const QString& line) { return taken.contains(line); });
            return lines.join(QLatin1Char('\n'));
        };
        QCOMPARE(without(created, defined), QString());
        QCOMPARE(without(defined, created), QString());
    }

    // The two schema files define the same tables, columns (in order) and indexes (with their
    // columns and uniqueness), so a table or index added to one and forgotten in the other fails here.
    void bothKindsDefineTheSameSchema()
    {
        // Two databases of different kinds, opened side by side within one test.
        QX_OPEN_KIND_DB(KindDb, sqlite, QStringLiteral("sqlite"));
        QX_OPEN_KIND_DB(KindDb, postgres, QStringLiteral("postgres"));
        const QStringList sqliteTables = sqlite.rows(
            QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY 1"));
        QStringList sqliteShape;
        for (const QString& table : sqliteTables) {
            // One "table:column,column" line per table, with columns in declared order.
            sqliteShape << table + QLatin1Char(':')
                    + sqlite.rows(QStringLiteral("SELECT lower(name) FROM pragma_table_info('%1') ORDER BY cid").arg(table))
                          .join(QLatin1Char(','));
            // Indexes written in the schema and UNIQUE constraints (whose index each kind names its own way); not the
            // primary key's.
            sqliteShape << sqlite.rows(QStringLiteral("SELECT CASE il.origin WHEN 'u' THEN 'unique' ELSE 'index ' || "
                                                      "lower(il.name) END || ' on %1' || CASE il.\"unique\" WHEN 1 THEN "
                                                      "' unique' ELSE '' END || ': ' || (SELECT group_concat(lower(ii.name), "
                                                      "',') FROM (SELECT name FROM pragma_index_info(il.name) ORDER BY seqno) "
                                                      "ii) FROM pragma_index_list('%1') il WHERE il.origin IN ('c', 'u')")
                                           .arg(table));
        }
        QStringList postgresShape;
        const QStringList postgresTables = postgres.rows(
            QStringLiteral("SELECT lower(table_name) FROM information_schema.tables WHERE table_schema = current_schema() "
                           "AND table_type = 'BASE TABLE' ORDER BY 1"));
        for (const QString& table : postgresTables) {
            postgresShape << table + QLatin1Char(':')
                    + postgres
                          .rows(QStringLiteral("SELECT lower(column_name) FROM information_schema.columns WHERE "
                                               "table_schema = current_schema() AND table_name = '%1' ORDER BY ordinal_position")
                                    .arg(table))
                          .join(QLatin1Char(','));
            // An index backing a 'u' constraint is written as "unique", matching the SQLite side.
            // WITH ORDINALITY keeps the index's columns in key order, and the primary key's index
            // is excluded.
            postgresShape << postgres.rows(
                QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid AND "
                               "k.contype = 'u') THEN 'unique' ELSE 'index ' || lower(c.relname) END || ' on %1' || "
                               "CASE WHEN i.indisunique THEN ' unique' "
                               "ELSE '' END || ': ' || (SELECT string_agg(lower(a.attname), ',' ORDER BY k.n) FROM "
                               "unnest(i.indkey) WITH ORDINALITY k(attnum, n) JOIN pg_attribute a ON a.attrelid = "
                               "i.indrelid AND a.attnum = k.attnum) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                               "WHERE i.indrelid = '%1'::regclass AND NOT i.indisprimary")
                    .arg(table));
        }
        // Both lists are sorted because index lines come in catalog order, which can differ
        // between the kinds.
        std::sort(sqliteShape.begin(), sqliteShape.end());
        std::sort(postgresShape.begin(), postgresShape.end());
        // Requires more than five tables, so two empty schemas cannot pass as equal.
        QVERIFY(sqliteTables.size() > 5);
        QCOMPARE(sqliteShape, postgresShape);
    }

    // A headquarters database made before ticket numbers compared by bytes: the schema makes them so, keeping the
    // rows, and a range of upper-case numbers no longer takes in a lower-case one, as on SQLite.
    void ticketNumbersCompareByBytes_data() { addKinds(); }
    void ticketNumbersCompareByBytes()
    {
        OPEN_DB(db);
        // Under byte comparison 'g' sorts after 'G', so 'ga00035' is greater than 'GA00040' and
        // falls outside this range. A case-blind collation could place it inside.
        const QString range = QStringLiteral("SELECT COUNT(*) FROM TK_I WHERE TKNo >= 'GA00031' AND TKNo <= 'GA00040'");
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TK_I (TKNo) VALUES ('ga00035')")));
        if (kind == QStringLiteral("postgres")) {
            // Puts the five ticket-number columns back on the default collation, as an older
            // database would have them, before applying the schema.
            for (const char* column : {"TK_H ALTER COLUMN TKNoB", "TK_H ALTER COLUMN TKNoE", "TK_I ALTER COLUMN TKNo",
                                       "TK_C ALTER COLUMN TKNoB", "TK_C ALTER COLUMN TKNoE"})
                QVERIFY(db.exec(QStringLiteral("ALTER TABLE ") + QLatin1String(column)
                                + QStringLiteral(" TYPE VARCHAR(30) COLLATE \"default\"")));
            Failure f;
            QVERIFY2(applySchema(db.ctx().gConn, SchemaKind::Main, f), qPrintable(f.description));
            // After the schema runs, all five columns must use the "C" collation.
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                              "WHERE c.relname IN ('tk_h', 'tk_i', 'tk_c') AND a.attname LIKE 'tkno%' "
                                              "AND a.attcollation = 'pg_catalog.\"C\"'::regcollation"))
                         .toInt(),
                     5);
        }
        // The row survives the collation change unchanged.
        QCOMPARE(db.scalar(QStringLiteral("SELECT TKNo FROM TK_I")).toString(), QStringLiteral("ga00035"));
        QCOMPARE(db.scalar(range).toInt(), 0);
    }

    void identityAfterInsert_data() { addKinds(); }
    void identityAfterInsert()
    {
        OPEN_DB(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TK_H (TKBatch) VALUES ('a')")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TK_H (TKBatch) VALUES ('b')")));
        // After two inserts, the dialect's identity query must return the RNo of the last insert,
        // which is the table's largest.
        QCOMPARE(db.scalar(dialectOf(db.ctx().gConn).identitySql).toLongLong(),
                 db.scalar(QStringLiteral("SELECT MAX(RNo) FROM TK_H")).toLongLong());
    }
};

QX_TEST_MAIN(TestDatabase)
#include "tst_database.moc"

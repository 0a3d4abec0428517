#pragma once
#include "db/sqlexec.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <memory>

// A main database of the kind a test row names ("sqlite" or "postgres"), open as the context's
// connection with the schema applied, and the ways the tests read and prepare it.
struct KindDb {
    TestHome home;
    std::unique_ptr<PgTestDb> pg;
    QString kind;
    QString cntStr;

    bool open()
    {
        if (kind == QStringLiteral("sqlite")) {
            cntStr = home.sqliteCntStr(QStringLiteral("QX.db"));
            return home.openSqliteMain();
        }
        cntStr = pg->cntStr();
        return pg->openMain(home.ctx);
    }
    AppContext& ctx() { return home.ctx; }

    // The first value of `sql`; an invalid value, and the failure in the test's output, when it has none.
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q;
        Failure f;
        if (sqlexec::run(home.ctx.gConn, sql, q, f) && q.next())
            return q.value(0);
        qWarning("no value: %s", qPrintable(f.description.isEmpty() ? sql : f.description));
        return {};
    }
    qint64 count(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
    // Every row of `sql`, its columns joined by "|".
    QStringList rows(const QString& sql)
    {
        QSqlQuery q;
        Failure f;
        if (!sqlexec::run(home.ctx.gConn, sql, q, f))
            return {QStringLiteral("query failed: ") + f.description};
        QStringList out;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            out << columns.join(QLatin1Char('|'));
        }
        return out;
    }
    bool exec(const QString& sql)
    {
        Failure f;
        if (sqlexec::exec(home.ctx.gConn, sql, f))
            return true;
        qWarning("%s", qPrintable(f.description));
        return false;
    }
    // PostgreSQL ends the work of a killed client on its own, when it notices; until then its transaction is open.
    // True once no other session works on this database (at once on SQLite, where a killed writer's lock is gone).
    bool othersGone()
    {
        if (kind != QStringLiteral("postgres"))
            return true;
        for (int wait = 0; wait < 600; ++wait) {
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                      "AND backend_type = 'client backend' AND pid <> pg_backend_pid()"))
                    .toLongLong()
                == 0)
                return true;
            QTest::qSleep(50);
        }
        return false;
    }
    // Makes every insert into `table` whose `column` holds `value` fail, as a database refusing a row would.
    bool refuseRow(const QString& table, const QString& column, const QString& value)
    {
        const QString name = QStringLiteral("refuse_") + table;
        if (kind == QStringLiteral("sqlite"))
            return exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN NEW.%3 = '%4' "
                                       "BEGIN SELECT RAISE(ABORT, 'row refused'); END")
                            .arg(name, table, column, value));
        return exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "IF NEW.%2 = '%3' THEN RAISE EXCEPTION 'row refused'; END IF; RETURN NEW; END $$")
                        .arg(name, column, value))
            && exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, table));
    }
    // Makes every `event` ("UPDATE" or "DELETE") on `table` fail, as a database refusing the change would.
    bool refuseAll(const QString& table, const QString& event)
    {
        const QString name = QStringLiteral("refuse_") + event + QLatin1Char('_') + table;
        if (kind == QStringLiteral("sqlite"))
            return exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'change refused'); END")
                            .arg(name, event, table));
        return exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "RAISE EXCEPTION 'change refused'; END $$")
                        .arg(name))
            && exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                        .arg(name, event, table));
    }
};

// The rows "sqlite" and "postgres" of a test that runs on both kinds.
inline void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

// Declares `db` of type `Type` (KindDb or one built on it) and opens it as the kind `kindText`;
// a PostgreSQL row skips when no test server is configured.
#define QX_OPEN_KIND_DB(Type, db, kindText)                                                                                      \
    Type db;                                                                                                                     \
    db.kind = (kindText);                                                                                                        \
    if (db.kind == QStringLiteral("postgres")) {                                                                                 \
        db.pg = std::make_unique<PgTestDb>();                                                                                    \
        QX_REQUIRE_PG(*db.pg);                                                                                                   \
    }                                                                                                                            \
    QVERIFY(db.open())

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
struct SaleDb {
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

    QVariant scalar(const QString& sql)
    {
        QSqlQuery q;
        Failure f;
        if (!sqlexec::run(home.ctx.gConn, sql, q, f) || !q.next())
            return QStringLiteral("query failed: ") + f.description;
        return q.value(0);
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
    // Makes every insert of the ticket `tkNo` into TK_I fail, as a database refusing a row would.
    bool refuseTicket(const QString& tkNo)
    {
        if (kind == QStringLiteral("sqlite"))
            return exec(QStringLiteral("CREATE TRIGGER TK_I_Refuse BEFORE INSERT ON TK_I WHEN NEW.TKNo = '") + tkNo
                        + QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'ticket refused'); END"));
        return exec(QStringLiteral("CREATE FUNCTION tk_i_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "IF NEW.TKNo = '")
                    + tkNo + QStringLiteral("' THEN RAISE EXCEPTION 'ticket refused'; END IF; RETURN NEW; END $$"))
            && exec(QStringLiteral(
                "CREATE TRIGGER tk_i_refuse BEFORE INSERT ON TK_I FOR EACH ROW EXECUTE FUNCTION tk_i_refuse()"));
    }
};

inline void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

// Opens `db` of the kind `kind`; a PostgreSQL row skips when no test server is configured.
#define QX_OPEN_SALE_DB(db, kindText)                                                                                            \
    SaleDb db;                                                                                                                   \
    db.kind = (kindText);                                                                                                        \
    if (db.kind == QStringLiteral("postgres")) {                                                                                 \
        db.pg = std::make_unique<PgTestDb>();                                                                                    \
        QX_REQUIRE_PG(*db.pg);                                                                                                   \
    }                                                                                                                            \
    QVERIFY(db.open())

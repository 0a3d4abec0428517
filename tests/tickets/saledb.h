#pragma once
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "testhome.h"
#include "tickets/recordsale.h"
#include "tickets/ticketrange.h"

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
    // Issues the sale's range as a batch of its own (CSNO, type, range of the sale) with the type in the code table,
    // unless a batch of the type already overlaps it.
    bool issue(const TKHRecord& sale)
    {
        const auto T = [](const QString& text) { return QuotStr(text); };
        return exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark) SELECT 'TKType', %1, %2, '' "
                                   "WHERE NOT EXISTS (SELECT 1 FROM xxCODE WHERE Code = %1)")
                        .arg(T(sale.TKType), T(sale.TKDscp)))
            && exec(QStringLiteral(
                        "INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKValidDate) SELECT %1, %2, %3, %4, '2027-12-31' "
                        "WHERE NOT EXISTS (SELECT 1 FROM TK_C WHERE TKType = %2 AND TKNoB <= %4 AND TKNoE >= %3 "
                        "AND len(TKNoB) = %5)")
                        .arg(T(sale.CSNO), T(sale.TKType), T(sale.TKNoB), T(sale.TKNoE), QString::number(sale.TKNoB.size())));
    }
    // Issues the sale's range and records it through the program's own road.
    RecordOutcome record(TKHRecord& sale, int seqLens, const SaleProgress& progress = {}, EntryCheck* refusal = nullptr)
    {
        if (!issue(sale))
            return RecordOutcome::WriteFailed;
        return recordSale(home.ctx, sale, QString(), seqLens, refusal, progress);
    }
    // Records a sale of `count` tickets from `first` through the program's own road; the stored record.
    TKHRecord sell(const QString& first, int count, int seqLens, double price = 50,
                   const QString& storeId = QStringLiteral("S001"))
    {
        TKHRecord sale;
        sale.CSNO = QStringLiteral("C'1");
        sale.TKType = QStringLiteral("G500");
        sale.TKDscp = QStringLiteral("禮券500元");
        sale.TKNoB = first;
        sale.TKNoE = ticketNumberAt(first, seqLens, count - 1);
        sale.TKDateS = QStringLiteral("2026/12/13");
        sale.TKValidDate = QStringLiteral("2027/12/13");
        sale.TKCount = count;
        sale.TKPrice = price;
        sale.StoreID = storeId;
        if (record(sale, seqLens) != RecordOutcome::Recorded)
            qWarning("sale %s not recorded", qPrintable(first));
        return sale;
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

#pragma once
#include "screenfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

// Reading and preparing the ticket tables behind the screen.

// The rows of a query, each row's columns joined by "|"; `cell` writes one value.
inline QStringList rowsOf(
    const QSqlDatabase& db, const QString& sql,
    const std::function<QString(const QVariant&)>& cell = [](const QVariant& v) { return v.toString(); })
{
    QSqlQuery q;
    Failure failure;
    if (!sqlexec::run(db, sql, q, failure))
        return {QStringLiteral("query failed: ") + failure.description};
    QStringList rows;
    while (q.next()) {
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
            columns << cell(q.value(i));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

inline int countOf(const QSqlDatabase& db, const QString& table)
{
    return rowsOf(db, QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toInt();
}

inline void runSql(const QSqlDatabase& db, const QString& sql)
{
    Failure failure;
    if (!sqlexec::exec(db, sql, failure))
        qFatal("cannot prepare the test data: %s", qPrintable(failure.description));
}

// The three sales of ScreenFixture with their tickets in TK_I: B1 (A00001-A00010, issue batch
// CS1) and B3 (C00001-C00005, issue batch CS3); B2 has none. Loaded into the list in browse mode,
// row 1 current.
inline void browseSalesWithTickets(ScreenFixture& s)
{
    const QSqlDatabase& db = s.home.ctx.gConn;
    s.insertThreeSales();
    runSql(db, QStringLiteral("UPDATE TK_H SET CSNO = 'CS1', FileDate = '2024-01-05 09:30:00' WHERE TKBatch = 'B1'"));
    runSql(db, QStringLiteral("UPDATE TK_H SET CSNO = 'CS3' WHERE TKBatch = 'B3'"));
    runSql(db,
           QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                          "INSERT INTO TK_I (CSNO, TKBatch, TKType, TKNo, TKPrice, StoreID) "
                          "SELECT 'CS1', 'B1', 'A', printf('A%05d', i), 100, 'S01' FROM n"));
    runSql(db,
           QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                          "INSERT INTO TK_I (CSNO, TKBatch, TKType, TKNo, TKPrice, StoreID) "
                          "SELECT 'CS3', 'B3', 'C', printf('C%05d', i), 50, 'S01' FROM n"));
    LoadFG(s.home.ctx, *s.form->list(), sales::listSql(QString()));
    s.form->SetBrowseMode();
    s.form->DataDisp();
}

// The ticket numbers TK_I holds for a sale, in order.
inline QStringList ticketsOf(const QSqlDatabase& db, const QString& batch)
{
    return rowsOf(db, QStringLiteral("SELECT TKNo FROM TK_I WHERE TKBatch = '") + batch + QStringLiteral("' ORDER BY TKNo"));
}

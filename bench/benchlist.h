/*
 * Prepares and opens the SQLite file that the browse-list benchmarks load. makeListDatabase
 * creates the schema and fills the sales once; openListDatabase later opens the same file as the
 * context's connection, so a fresh process finds the rows already there. Both build the connection
 * string from the file path in the same way.
 */
#pragma once
#include "frame/appcontext.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexec.h"

#include <QDir>
#include <QString>
#include <cstdio>

// The SQLite file the browse-list benchmarks load: `count` sales numbered from 1 with every list
// column filled (texts, dates, numbers and time stamps), written in one statement.
inline bool makeListDatabase(const QString& database, int count)
{
    AppContext ctx;
    // The error file sits beside the database.
    ctx.gErrFile = QFileInfo(database).dir().filePath(QStringLiteral("bench.ERR"));
    const QString cnt = QStringLiteral("Provider=SQLite3;Data Source=") + database;
    // The recursive series runs i from 1 to count. For example, i = 3 gives CSNO TK2401000003,
    // numbers GA1000030 to GA1000039, ten tickets at 500 for 5000, and issue date 2024-01-04;
    // dates cycle every 28 rows.
    const QString sql =
        QStringLiteral(
            "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < %1) "
            "Insert Into TK_H (CSNO, TKBatch, TKType, TKDscp, TKNoB, TKNoE, TKDateS, TKValidDate, TKCount, TKPrice, TKAmt, "
            "TKCust, TEL1, TEL2, Mobile, ZIP, ADDR1, ADDR2, StoreID, Remark, FileDate, UpdDate) "
            "Select printf('TK2401%06d', i), 'B' || (i % 97), 'A' || (i % 5), '禮券五百元', printf('GA%07d', 1000000 + i * 10), "
            "printf('GA%07d', 1000009 + i * 10), printf('2024-01-%02d', i % 28 + 1), printf('2025-01-%02d', i % 28 + 1), 10, "
            "500, 5000, '客戶' || i, '02-2345-6789', '02-8765-4321', '0912-345-678', '100', '台北市', "
            "'中正區重慶南路一段' || (i % 97) || '號', 'S01', '備註', '2024-01-05 10:11:12', '2024-02-05 08:09:10' From n")
            .arg(count);
    Failure failure;
    // The schema is applied before the insert, which needs TK_H.
    bool filled = ConnectADO(ctx, cnt, ctx.gConn, 0, true) && applySchema(ctx.gConn, SchemaKind::Main, failure);
    if (filled) {
        TransactionGuard tx(ctx.gConn);
        // All rows go in under one transaction and commit together.
        filled = tx.begin(failure) && sqlexec::exec(ctx.gConn, sql, failure) && tx.commit(failure);
    }
    if (!filled)
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(failure.description));
    // The connection is closed whether the filling succeeded or failed, so the file can be opened
    // again by another process.
    closeConnection(ctx.gConn);
    return filled;
}

// Opens that file as ctx.gConn; errors are written to `errFile`.
inline bool openListDatabase(AppContext& ctx, const QString& database, const QString& errFile)
{
    ctx.gErrFile = errFile;
    const QString cnt = QStringLiteral("Provider=SQLite3;Data Source=") + database;
    if (!ConnectADO(ctx, cnt, ctx.gConn, 0, true)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(database));
        return false;
    }
    return true;
}

/*
 * Creates a database's tables by running a bundled SQL script, chosen by schema kind and by
 * driver. The script is split into statements and run in one write-locked transaction, so a
 * failing statement leaves none of the script applied.
 */
#include "db/schema.h"
#include "db/sqlexec.h"

#include <QFile>

QStringList splitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    bool inQuote = false, inDollar = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // A "--" comment is dropped only outside quotes and bodies, and the newline that ends it
        // is kept.
        if (!inQuote && !inDollar && c == QLatin1Char('-') && script.mid(i, 2) == QStringLiteral("--")) {
            while (i < script.size() && script[i] != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        // Only the bare $$ pair is taken as a body delimiter; a ";" inside a body does not split.
        if (!inQuote && script.mid(i, 2) == QStringLiteral("$$")) {
            inDollar = !inDollar;
            current += QStringLiteral("$$");
            ++i;
            continue;
        }
        // A doubled quote toggles twice and stays inside the literal: in 'it''s' the middle pair
        // closes and reopens it.
        if (!inDollar && c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (!inQuote && !inDollar && c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // A last statement without a closing ";" is kept as well.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

bool applySchema(const QSqlDatabase& db, SchemaKind kind, Failure& failure)
{
    const bool sqlite = db.driverName() == QStringLiteral("QSQLITE");
    const QString resource = kind == SchemaKind::Menu ? QStringLiteral(":/schema/menu.sql")
        : sqlite                                      ? QStringLiteral(":/schema/main-sqlite.sql")
                                                      : QStringLiteral(":/schema/main-postgres.sql");
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = Failure::of(failurecode::kFileNotFound, QStringLiteral("schema not found: ") + resource);
        return false;
    }
    // Write-ahead logging lets the screens read while another workstation records a sale,
    // and makes each commit cheaper. It stays with the file; it cannot change inside a transaction.
    if (sqlite && kind == SchemaKind::Main && !sqlexec::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), failure))
        return false;
    TransactionGuard tx(db);
    // The transaction starts only after the journal mode is set, since that setting cannot change
    // inside a transaction.
    if (!tx.begin(failure, true))
        return false;
    for (const QString& statement : splitSqlScript(QString::fromUtf8(file.readAll())))
        if (!sqlexec::exec(db, statement, failure))
            return false;
    return tx.commit(failure);
}

QStringList neededTables(SchemaKind kind)
{
    if (kind == SchemaKind::Menu)
        return {QStringLiteral("QX_User"), QStringLiteral("QX_Right"), QStringLiteral("QX_UserHash")};
    return {QStringLiteral("TK_H"), QStringLiteral("TK_I"), QStringLiteral("TK_C"), QStringLiteral("xxPARAM"),
            QStringLiteral("HQ_OUTBOX")};
}

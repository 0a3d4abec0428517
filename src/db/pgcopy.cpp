/*
 * Runs PostgreSQL's COPY FROM STDIN directly through libpq on the native handle of a QPSQL
 * connection, outside Qt's query layer. copyLikeRow reads one template row and renders its fixed
 * columns once in COPY text form around the varying column. It then streams `count` lines in
 * pieces of about 256 KiB. Every command and COPY end drains its results so the connection is idle
 * for Qt again. Failures carry the libpq message, the SQLSTATE when a result exists and whether
 * the connection broke, so causeOf can classify them.
 */
#include "db/pgcopy.h"
#include "db/failurecause.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <libpq-fe.h>

namespace {

PGconn* connectionOf(const QSqlDatabase& db)
{
    // A closed connection or one without a driver has no handle to borrow.
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver names the handle by the struct behind the PGconn typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    // The variant holds the PGconn pointer itself; data() points at that pointer.
    return *static_cast<PGconn* const*>(handle.data());
}

// A piece of COPY data is sent once it reaches this size.
constexpr qsizetype kPieceBytes = 256 * 1024;

// A value in COPY's text form: backslash, tab and line breaks escaped.
void appendField(QByteArray& out, const char* value, bool isNull)
{
    // \N is COPY's text form of NULL, so a NULL value is never confused with a literal string.
    if (isNull) {
        out += "\\N";
        return;
    }
    // Reads up to the terminating NUL; only backslash, tab, newline and carriage return need
    // escaping in COPY text.
    for (const char* p = value; *p; ++p) {
        switch (*p) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += *p;
        }
    }
}

// `result`, when there is one, names the SQLSTATE the cause is read from.
Failure failureOf(PGconn* conn, const QString& sql, const PGresult* result = nullptr)
{
    const QString text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // Without a result there is no SQLSTATE, so the cause rests on the message and the connection
    // status.
    const QString state = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    const QSqlError error(QString(), text,
                          PQstatus(conn) == CONNECTION_BAD ? QSqlError::ConnectionError : QSqlError::StatementError, state);
    return Failure::of(failurecode::kProvider,
                       (text.isEmpty() ? QStringLiteral("COPY failed") : text) + QStringLiteral(" [SQL: ") + sql
                           + QStringLiteral("]"),
                       causeOf(error));
}

// Runs a command and takes every result, so that the connection is idle again afterwards.
// `expect` is the status of a good first result.
bool runCommand(PGconn* conn, const QString& sql, ExecStatusType expect, PGresult** keep, Failure& failure)
{
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const bool ok = result && PQresultStatus(result) == expect;
    if (!ok) {
        failure = failureOf(conn, sql, result);
        PQclear(result);
        return false;
    }
    // With `keep`, the caller owns the result and must clear it.
    if (keep)
        *keep = result;
    else
        PQclear(result);
    return true;
}

// Ends the COPY (abandoning it when `abandon` is set) and reads its outcome.
bool endCopy(PGconn* conn, const QString& sql, bool abandon, Failure& failure)
{
    // A non-null message makes the server fail the COPY, so nothing sent so far is stored.
    bool ok = PQputCopyEnd(conn, abandon ? "abandoned by the client" : nullptr) == 1;
    if (!ok)
        failure = failureOf(conn, sql);
    // Every pending result is read until none is left; only the first bad one sets `failure`.
    while (PGresult* result = PQgetResult(conn)) {
        if (ok && PQresultStatus(result) != PGRES_COMMAND_OK) {
            ok = false;
            failure = failureOf(conn, sql, result);
        }
        PQclear(result);
    }
    // An abandoned COPY always reports false, even when ending it went well.
    return ok && !abandon;
}

}  // namespace

namespace pgcopy {

bool available(const QSqlDatabase& db)
{
    return connectionOf(db) != nullptr;
}

bool copyLikeRow(const QSqlDatabase& db, const LikeRow& rows, const std::function<void(qint64 sent)>& progress, Failure& failure)
{
    PGconn* conn = connectionOf(db);
    // The result is -1 when `varying` is not one of `columns`, and the call is then refused.
    const qsizetype varying = rows.columns.indexOf(rows.varying);
    if (!conn || varying < 0) {
        failure = Failure::of(failurecode::kInvalidCall, QStringLiteral("COPY is not offered here"));
        return false;
    }
    const QString columns = rows.columns.join(QStringLiteral(", "));
    const QString select = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + rows.table + QStringLiteral(" WHERE ")
        + rows.keyColumn + QStringLiteral(" = ") + QString::number(rows.key);
    PGresult* like = nullptr;
    if (!runCommand(conn, select, PGRES_TUPLES_OK, &like, failure))
        return false;
    // Anything other than exactly one template row refuses the copy.
    if (PQntuples(like) != 1) {
        PQclear(like);
        failure =
            Failure::of(failurecode::kNoCurrentRecord, QStringLiteral("no row to copy [SQL: ") + select + QStringLiteral("]"));
        return false;
    }
    // Every line is `before` + the varying value + `after`.
    QByteArray before, after;
    // For example, with columns a, b, c and varying b, `before` is "a<tab>" and `after` is
    // "<tab>c", so each line reads "a<tab>V<tab>c".
    for (int c = 0; c < rows.columns.size(); ++c) {
        if (c == varying)
            continue;
        QByteArray& part = c < varying ? before : after;
        if (c > varying)
            part += '\t';
        appendField(part, PQgetvalue(like, 0, c), PQgetisnull(like, 0, c));
        if (c < varying)
            part += '\t';
    }
    PQclear(like);

    const QString copy = QStringLiteral("COPY ") + rows.table + QStringLiteral(" (") + columns + QStringLiteral(") FROM STDIN");
    if (!runCommand(conn, copy, PGRES_COPY_IN, nullptr, failure))
        return false;
    QByteArray piece;
    // The extra headroom takes the line that pushes a piece past kPieceBytes without a regrow.
    piece.reserve(kPieceBytes + 4096);
    for (qint64 i = 0; i < rows.count; ++i) {
        piece += before;
        appendField(piece, rows.value(i).constData(), false);
        piece += after;
        piece += '\n';
        // A piece is sent once it reaches the size, or at the last row. With count 0 nothing is
        // sent and the COPY ends empty.
        if (piece.size() >= kPieceBytes || i + 1 == rows.count) {
            if (PQputCopyData(conn, piece.constData(), int(piece.size())) != 1) {
                failure = failureOf(conn, copy);
                Failure ending;
                // The COPY is abandoned so the server takes no rows. Its own failure is dropped so
                // that the send error is the one reported.
                endCopy(conn, copy, true, ending);
                return false;
            }
            piece.clear();
            // Progress reports the rows sent so far, counted through row i.
            if (progress)
                progress(i + 1);
        }
    }
    return endCopy(conn, copy, false, failure);
}

}  // namespace pgcopy

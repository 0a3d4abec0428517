/*
 * Checks and stores a ticket batch issued by headquarters. faultOf judges the batch on its own and
 * yields its ticket count. addIssueBatch then opens a transaction and uses firstValue to ask three
 * things: whether the number is taken, whether the range meets a batch of the same type, and
 * whether the type code is known. Only then does it insert the type (when new) and the TK_C row,
 * and commit. A refusal returns before any insert; a database failure comes back through
 * `failure`.
 */
#include "tickets/issuebatch.h"
#include "db/dialect.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"
#include "values/tabledefinitions.h"
#include "frame/appcontext.h"
#include "values/ticketrange.h"

#include <QSqlQuery>

namespace {

// What is wrong with the batch as a batch, or empty; `count` its tickets.
QString faultOf(const IssueBatch& batch, int seqLens, qint64& count)
{
    // Lengths are read from the table definitions, so the limits follow the columns' sizes.
    const int csnoLength = tabledefinitions::textLength(u"TK_C", u"CSNO");
    if (batch.csno.isEmpty() || batch.csno.size() > csnoLength)
        return QStringLiteral("批次號須為1至%1字").arg(csnoLength);
    const int typeLength = tabledefinitions::textLength(u"TK_C", u"TKType");
    if (batch.type.isEmpty() || batch.type.size() > typeLength)
        return QStringLiteral("券別須為1至%1字").arg(typeLength);
    const TicketNo& first = batch.first;
    const TicketNo& last = batch.last;
    // The count is computed before the checks. The condition below rejects an empty result or one
    // below 1, so `count` is set only for a batch that passes every check.
    const std::optional<qint64> tickets = rangeCount(first, last, seqLens);
    if (first.isEmpty() || first.size() != last.size() || first.size() < seqLens || first.prefix(seqLens) != last.prefix(seqLens)
        || !tickets || *tickets < 1)
        return QStringLiteral("起迄票號須同長度、同字首,迄號不小於起號");
    if (!batch.validUntil.isValid())
        return QStringLiteral("有效日期錯誤");
    count = *tickets;
    return {};
}

// The first column of the first row: nullopt when the statement failed, an empty string when it
// returned no row. Callers read empty as none found.
std::optional<QString> firstValue(const QSqlDatabase& db, const QString& sql, Failure& failure)
{
    QSqlQuery query;
    if (!sqlexec::run(db, sql, query, failure))
        return std::nullopt;
    return query.next() ? query.value(0).toString() : QString();
}

}  // namespace

bool addIssueBatch(AppContext& ctx, const QSqlDatabase& db, const IssueBatch& batch, int seqLens, QString& refusal,
                   Failure& failure)
{
    qint64 count = 0;
    refusal = faultOf(batch, seqLens, count);
    if (!refusal.isEmpty())
        return false;
    // The lookups run inside the same transaction as the later inserts, so checks and writes
    // belong together. Any return before the commit leaves nothing committed.
    TransactionGuard tx(db);
    if (!tx.begin(failure, true))
        return false;
    const std::optional<QString> taken =
        firstValue(db, QStringLiteral("SELECT CSNO FROM TK_C WHERE CSNO = ") + QuotStr(batch.csno), failure);
    // Two ranges of one type and length meet when each starts no later than the other ends, and
    // text comparison works because the lengths are equal. Example: stored 0100–0199 and new
    // 0150–0250 give 0100 <= 0250 and 0199 >= 0150, so they overlap.
    const std::optional<QString> overlapping = firstValue(
        db,
        QStringLiteral("SELECT CSNO FROM TK_C WHERE TKType = ") + QuotStr(batch.type) + QStringLiteral(" AND len(TKNoB) = ")
            + QString::number(batch.first.text().size()) + QStringLiteral(" AND TKNoB <= ") + QuotStr(batch.last.text())
            + QStringLiteral(" AND TKNoE >= ") + QuotStr(batch.first.text()),
        failure);
    const std::optional<QString> knownType = firstValue(
        db, QStringLiteral("SELECT Code FROM xxCODE WHERE CodeType = 'TKType' AND Code = ") + QuotStr(batch.type), failure);
    if (!taken || !overlapping || !knownType)
        return false;
    // Only the first reason found is reported: a taken number first, then an overlap, then an
    // unknown type without a name.
    if (!taken->isEmpty())
        refusal = QStringLiteral("批次號 ") + batch.csno + QStringLiteral(" 已存在");
    else if (!overlapping->isEmpty())
        refusal = QStringLiteral("票號與批次 ") + *overlapping + QStringLiteral(" 重疊");
    else if (knownType->isEmpty() && batch.name.isEmpty())
        refusal = QStringLiteral("新券別 ") + batch.type + QStringLiteral(" 須有名稱");
    if (!refusal.isEmpty())
        return false;
    if (knownType->isEmpty()
        && !sqlexec::exec(db,
                          QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, Remark, FileDate) VALUES ('TKType', ")
                              + QuotStr(batch.type) + QStringLiteral(", ") + QuotStr(batch.name) + QStringLiteral(", '', ")
                              + dialectOf(db).nowSql + QStringLiteral(")"),
                          failure))
        return false;
    // TKDateS is the client's date today and FileDate the server's now. The commit runs only when
    // the insert succeeded.
    return sqlexec::exec(db,
                         QStringLiteral("INSERT INTO TK_C (CSNO, TKType, TKNoB, TKNoE, TKCount, TKDateS, TKValidDate, Remark, "
                                        "FileDate) VALUES (")
                             + QuotStr(batch.csno) + QStringLiteral(", ") + QuotStr(batch.type) + QStringLiteral(", ")
                             + QuotStr(batch.first.text()) + QStringLiteral(", ") + QuotStr(batch.last.text())
                             + QStringLiteral(", ") + QString::number(count) + QStringLiteral(", ")
                             + QuotDate(dialectOf(db), QDate::currentDate()) + QStringLiteral(", ")
                             + QuotDate(dialectOf(db), batch.validUntil) + QStringLiteral(", '', ") + dialectOf(db).nowSql
                             + QStringLiteral(")"),
                         failure)
        && tx.commit(failure);
}

/*
 * Formats the result of one read-only query as the reply text. runReadOnly runs the statement and
 * calls `columns` once with the header record and `row` once per fetched row; both lambdas build
 * the same `text`, and `rows` counts the data rows. The ReadOnlyRun value then decides between a
 * database failure, a refusal, or the reply.
 */
#include "hqd/readonlyselect.h"
#include "db/readonlyquery.h"

#include <QStringList>

namespace {

// NULL and an empty string both come out as an empty cell, so a reply cannot tell them apart.
QString cell(const QVariant& value)
{
    QString text = value.isNull() ? QString() : value.toString();
    text.replace(QLatin1Char(';'), QStringLiteral("；")).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

}  // namespace

HqOutcome readOnlySelect(const QSqlDatabase& reader, const QString& sql, qsizetype maxChars)
{
    QString text;
    qint64 rows = 0;
    int width = 0;
    QString refusal;
    Failure failure;
    const auto columns = [&](const QSqlRecord& record) {
        width = record.count();
        QStringList names;
        for (int c = 0; c < width; ++c)
            names << cell(record.fieldName(c));
        text = names.join(QLatin1Char('\t'));
    };
    const auto row = [&](const QSqlQuery& query) {
        // The size is checked before the row is added, so the text can already be past maxChars
        // when this returns false. For example, with maxChars 100 and text at 95, a 20-character
        // row brings it to 115, and only the next row is declined. The check after the run catches
        // that overshoot.
        if (text.size() > maxChars)
            return false;
        QStringList fields;
        for (int c = 0; c < width; ++c)
            fields << cell(query.value(c));
        text += QLatin1Char(';') + fields.join(QLatin1Char('\t'));
        ++rows;
        return true;
    };
    switch (runReadOnly(reader, sql, columns, row, refusal, failure)) {
    case ReadOnlyRun::NotStarted:
        return HqOutcome::failed(hqstatus::kDatabase, QStringLiteral("總部資料庫無法查詢"), failure.description);
    case ReadOnlyRun::Refused:
        return HqOutcome::failed(hqstatus::kRefused, QStringLiteral("查詢失敗: ") + refusal);
    case ReadOnlyRun::Ran:
        break;
    }
    // This catches a text that grew past maxChars on the last row it took, and refuses the whole
    // reply rather than sending part of it.
    if (text.size() > maxChars)
        return HqOutcome::failed(hqstatus::kRefused, QStringLiteral("查詢結果超過%1個字,請縮小範圍").arg(maxChars));
    return HqOutcome::done(text, rows);
}

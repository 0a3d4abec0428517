/*
 * Turns query results into grid rows. fillGridFromQuery runs the SQL and clears or keeps rows as
 * GridLoad says. When the first next() lands on a record, it hands the query to addRecords, whose
 * RecordCells adapter feeds fillRows one record per call; afterwards it picks the current row and
 * restores drawing. readRows uses the same adapter to collect cells into a list instead of a grid.
 * FGLoad, FGLoadRow and FGLoad_NoRedraw are GridLoad settings plus how each reports its count.
 * Every path calls fetchFailed after the last next().
 */
#include "dialogs/fgload.h"
#include "frame/appcontext.h"
#include "frame/errlog.h"
#include "db/sqlexec.h"
#include "dialogs/flexgrid.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// The name WriteErr reports under, with the statement added on a new line after the pvSQL: marker.
QString loggedWithSql(const QString& name, const QString& sql)
{
    return name + QStringLiteral("\npvSQL:") + sql;
}

// next() also answers false when fetching failed; tell the two apart.
bool fetchFailed(const QSqlQuery& query, const QString& sql, Failure& failure)
{
    // Meaningful only once the query has stopped: a valid lastError after the last next() means
    // fetching failed. Then `failure` gets the provider code with the driver's text and the
    // statement, for the caller to report.
    if (!query.lastError().isValid())
        return false;
    failure =
        Failure::of(failurecode::kProvider, query.lastError().text() + QStringLiteral(" [SQL: ") + sql + QStringLiteral("]"));
    return true;
}

// Reads the records of a query, from the one it stands on, into the cells fillRows takes.
class RecordCells {
public:
    // Precondition: `query` already stands on a record, because the first call reads it without
    // calling next(); both users call next() once before constructing this. begin() gets the field
    // list here, before any text() call.
    RecordCells(QSqlQuery& query, CellTexts& texts)
        : m_query(query)
        , m_texts(texts)
        , m_fields(query.record().count())
    {
        texts.begin(query.record());
    }

    // One record per call: fills `cells` from the record the query stands on, tells `texts` the
    // running count, then advances. With three records the calls answer true, true, true, false,
    // and read() sees 1, 2, 3.
    bool operator()(QStringList& cells)
    {
        if (!m_onRecord)
            return false;
        // The same list serves row after row: its strings are replaced, not appended.
        cells.resize(m_fields);
        for (int i = 0; i < m_fields; ++i)
            cells[i] = m_texts.text(m_query.value(i), i);
        m_texts.read(++m_count);
        m_onRecord = m_query.next();
        return true;
    }

private:
    QSqlQuery& m_query;
    CellTexts& m_texts;
    // Field count taken once from the record at construction; every row gets exactly this many
    // cells.
    const int m_fields;
    // Whether the query stands on an unread record; starts true by the precondition and then
    // follows each next().
    bool m_onRecord = true;
    long m_count = 0;
};

}  // namespace

// The default hooks do nothing, and text() is fieldText whatever the column.
void CellTexts::begin(const QSqlRecord&) {}

QString CellTexts::text(const QVariant& value, int)
{
    return fieldText(value);
}

void CellTexts::read(long) {}

QString fieldText(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Switches on the variant's own type, so a date the driver hands over as text is shown as that
    // text, unchanged.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

long fillRows(FlexGrid& grid, int at, const std::function<bool(QStringList& cells)>& next)
{
    // Saved and restored rather than forced on, so a caller that already turned drawing off
    // (fillGridFromQuery) keeps it off until its own restore.
    const bool wasOn = grid.Redraw();
    grid.setRedraw(false);
    long added = 0;
    QStringList cells;
    while (next(cells)) {
        // With `at` set, each row goes right below the one added before it: from 5, the first
        // lands at 5 and the second at 6.
        grid.addRow(cells, at < 0 ? -1 : at + int(added));
        ++added;
    }
    grid.setRedraw(wasOn);
    return added;
}

bool addRecords(QSqlQuery& query, const QString& pvSQL, FlexGrid& grid, int at, CellTexts& texts, long& count, Failure& failure)
{
    // The rows are counted even when fetching stops early; the failure check comes afterwards, so
    // rows added before an error stay.
    count = fillRows(grid, at, RecordCells(query, texts));
    return !fetchFailed(query, pvSQL, failure);
}

bool readRows(AppContext& ctx, const QString& loggedName, const QString& pvSQL, QList<QStringList>& rows)
{
    QSqlQuery query;
    Failure failure;
    if (!sqlexec::run(ctx.gConn, pvSQL, query, failure)) {
        WriteErr(ctx, loggedWithSql(loggedName, pvSQL), failure);
        return false;
    }
    // The adapter is entered only when next() found a first record. With none, `rows` is left as
    // it came in, since rows are appended to what it already holds, and fetchFailed still tells an
    // empty result from an error.
    if (query.next()) {
        CellTexts texts;
        RecordCells next(query, texts);
        QStringList cells;
        while (next(cells))
            rows.append(cells);
    }
    if (fetchFailed(query, pvSQL, failure)) {
        WriteErr(ctx, loggedWithSql(loggedName, pvSQL), failure);
        return false;
    }
    return true;
}

bool fillGridFromQuery(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, const GridLoad& how, long& count)
{
    count = 0;
    // Built before the run, so a statement failure and a fetch failure are reported under the same
    // text.
    const QString logged = how.withSql ? loggedWithSql(how.loggedName, pvSQL) : how.loggedName;
    // Read before anything changes: CurrentRow replaces this row, Kept restores it and LastAdded
    // counts from it.
    const int current = grid.Row();
    // CurrentRow with no data row current stops here, before the SQL runs, so nothing changes and
    // false is returned.
    if (how.into == GridLoad::Into::CurrentRow && current < FlexGrid::FixedRows)
        return false;
    Failure failure;
    QSqlQuery query;
    if (!sqlexec::run(ctx.gConn, pvSQL, query, failure)) {
        WriteErr(ctx, logged, failure);
        return false;
    }
    // Drawing goes off before Replace empties the rows, so clearing and refilling reach the view
    // as one model reset when drawing comes back.
    const bool wasDrawn = grid.Redraw();
    grid.setRedraw(false);
    if (how.into == GridLoad::Into::Replace)
        grid.setRows(FlexGrid::FixedRows);
    bool fetched = true;
    // Column count and removal of the current row wait for a first record, so an empty result
    // leaves them untouched; Replace has already cleared the rows either way.
    if (query.next()) {
        if (how.columnsFromResult)
            grid.setCols(query.record().count());
        int at = -1;
        if (how.into == GridLoad::Into::CurrentRow) {
            grid.RemoveItem(current);
            at = current;
        }
        CellTexts plain;
        fetched = addRecords(query, pvSQL, grid, at, how.texts ? *how.texts : plain, count, failure);
    } else {
        fetched = !fetchFailed(query, pvSQL, failure);
    }
    query.finish();
    switch (how.current) {
    case GridLoad::Current::First:
        if (grid.Rows() > FlexGrid::FixedRows)
            grid.setRow(FlexGrid::FixedRows);
        break;
    case GridLoad::Current::Kept:
        if (current >= FlexGrid::FixedRows && current < grid.Rows())
            grid.setRow(current);
        break;
    case GridLoad::Current::LastAdded:
        if (count > 0)
            grid.setRow((how.into == GridLoad::Into::CurrentRow ? current : grid.Rows() - int(count)) + int(count) - 1);
        break;
    }
    grid.setRedraw(wasDrawn);
    // Reported after drawing is restored; the rows added before the failure stay in the grid.
    if (!fetched)
        WriteErr(ctx, logged, failure);
    // With CurrentRow, zero records counts as failure even though the grid is unchanged.
    return fetched && (how.into != GridLoad::Into::CurrentRow || count > 0);
}

bool FGLoad(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, long* recCount)
{
    long count = 0;
    // The defaults apply: Replace, columns from the result, first row current, SQL in the report.
    const bool fetched = fillGridFromQuery(ctx, grid, pvSQL, GridLoad{.loggedName = QStringLiteral("FGLoad")}, count);
    if (recCount)
        *recCount = count;
    // False also on an empty result, which the generic loader counts as success.
    return fetched && count > 0;
}

bool FGLoadRow(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, long* recCount, CellTexts* texts)
{
    long count = 0;
    const GridLoad how{.loggedName = QStringLiteral("basADOFG_FGLoadRow"),
                       .withSql = false,
                       .into = GridLoad::Into::CurrentRow,
                       .columnsFromResult = false,
                       .current = GridLoad::Current::LastAdded,
                       .texts = texts};
    // recCount is left untouched when nothing was replaced.
    if (!fillGridFromQuery(ctx, grid, pvSQL, how, count))
        return false;
    if (recCount)
        *recCount = count;
    return true;
}

bool FGLoad_NoRedraw(AppContext& ctx, FlexGrid& pFG, const QString& pvSQL, long* pvRecCount)
{
    long count = 0;
    const GridLoad how{
        .loggedName = QStringLiteral("FGLoad_NoRedraw"), .columnsFromResult = false, .current = GridLoad::Current::Kept};
    // An empty result returns false without touching pvRecCount, though Replace has already
    // cleared the data rows.
    if (!fillGridFromQuery(ctx, pFG, pvSQL, how, count) || count == 0)
        return false;
    if (pvRecCount)
        *pvRecCount = count + 1;
    return true;
}

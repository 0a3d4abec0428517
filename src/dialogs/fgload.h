#pragma once
#include "values/failure.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class AppContext;
class FlexGrid;
class QSqlRecord;

// Loading grids. Every row that reaches a grid from outside goes through fillRows, and every
// query result through fillGridFromQuery: the loaders below and the browse list's are its settings. The
// query loaders run their SQL text on ctx.gConn, one row per record, cells in field order;
// failures go to WriteErr and rows added before a failure stay.
//
//   FGLoad(ctx, *fgPick, sqlOfTheCodes);   // whole result, row 1 current
//   FGLoadRow(ctx, fgList, sqlOfOneSale);  // current row replaced

// How a loader writes field values into cells: fieldText, unless a loader shows some columns
// its own way.
class CellTexts {
public:
    virtual ~CellTexts() = default;
    // The result's fields, before the first record.
    virtual void begin(const QSqlRecord& fields);
    virtual QString text(const QVariant& value, int field);
    // After each record: how many have been read.
    virtual void read(long records);
};

// The one routine that puts rows into a grid: every list `next` fills goes in from row `at`
// on (-1: after the last row), cut to the grid's columns, until `next` gives false. Drawing is
// off meanwhile and afterwards as it was before. Gives the number of rows added.
long fillRows(FlexGrid& grid, int at, const std::function<bool(QStringList& cells)>& next);

// The record `query` stands on and every following one, added as rows from `at` on (-1: at
// the end). False, with `failure`, when fetching failed; `count` receives the rows added.
bool addRecords(QSqlQuery& query, const QString& pvSQL, FlexGrid& grid, int at, CellTexts& texts, long& count, Failure& failure);

// Every record of pvSQL as cells, for a picker to show. False when the query fails, reported
// under `loggedName` and the SQL; records read before a failure stay in `rows`.
bool readRows(AppContext& ctx, const QString& loggedName, const QString& pvSQL, QList<QStringList>& rows);

// How fillGridFromQuery puts a result into a grid.
struct GridLoad {
    QString loggedName;   // failures are reported under this name,
    bool withSql = true;  // followed by the statement
    enum class Into {
        Replace,     // the data rows give way to the result (also when it has no record)
        Append,      // the result follows the rows there are
        CurrentRow,  // the current row gives way to the result, inserted from its position on;
                     // nothing changes when there is no current row or no record
    } into = Into::Replace;
    bool columnsFromResult = true;  // the column count becomes the number of fields (with a record)
    enum class Current { First, Kept, LastAdded } current = Current::First;
    CellTexts* texts = nullptr;  // fieldText when absent
};

// The one loader of query results into grids: runs pvSQL on ctx.gConn, adds a row per record
// with drawing off (as it was before afterwards) and sets the current row. `count` receives the
// rows added. False when the statement or fetching failed (reported through WriteErr; rows added
// before a failure stay) or, with Into::CurrentRow, when nothing was replaced.
bool fillGridFromQuery(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, const GridLoad& how, long& count);

// Replaces the data rows by the result; the column count becomes the number of fields (left
// as it was when there is no record). Row 1 becomes current. True when a record was loaded.
bool FGLoad(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, long* recCount = nullptr);
// Replaces the current row by the result's records (inserted from its position on); the last
// inserted row becomes current. Nothing changes when there is no current row or no record.
// `texts` writes the cells (fieldText when absent).
bool FGLoadRow(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, long* recCount = nullptr, CellTexts* texts = nullptr);
// The code picker's loader: the data rows are replaced by the result; column count and
// current row are left alone. pvRecCount receives the grid's row count (records + 1).
bool FGLoad_NoRedraw(AppContext& ctx, FlexGrid& pFG, const QString& pvSQL, long* pvRecCount = nullptr);

// The plain text of a field value: empty for null, dates as yyyy/MM/dd, time stamps as
// yyyy/MM/dd HH:mm:ss, everything else as the value's text.
QString fieldText(const QVariant& value);

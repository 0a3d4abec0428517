#pragma once
#include <QString>
#include <QVariant>

class AppContext;
class FlexGrid;

// Loading a grid from a query on ctx.gConn, one row per record, cells in field order as the
// values' plain text (null: empty). Drawing is off while rows are added. Failures go to
// WriteErr; rows added before a failure stay.
//
//   FGLoad(ctx, *fgPick, QStringLiteral("Select Code , Dscp From xxCODE"));   // whole result
//   FGLoadRow(ctx, fgList, sqlOfOneSale);                                    // current row replaced

// Replaces the data rows by the result; the column count becomes the number of fields (left
// as it was when there is no record). Row 1 becomes current. True when a record was loaded.
bool FGLoad(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, long* recCount = nullptr);
// Replaces the current row by the result's records (inserted from its position on); the last
// inserted row becomes current. Nothing changes when there is no current row or no record.
bool FGLoadRow(AppContext& ctx, FlexGrid& grid, const QString& pvSQL, long* recCount = nullptr);
// The code picker's loader: the data rows are replaced by the result; column count and
// current row are left alone. pvRecCount receives the grid's row count (records + 1).
bool FGLoad_NoRedraw(AppContext& ctx, FlexGrid& pFG, const QString& pvSQL, long* pvRecCount = nullptr);

// The plain text of a field value: empty for null, dates as yyyy/MM/dd, time stamps as
// yyyy/MM/dd HH:mm:ss, everything else as the value's text.
QString fieldText(const QVariant& value);

#pragma once
#include <QString>
#include <functional>

class AppContext;
class FlexGrid;
class StatusPanel;
struct SaleToCancel;

// The browse list fgList of the maintenance screen: 23 text columns in TK_H order,
// column 0 = RNo, one row per sale.
//
//   InitFgList(*fgList);
//   wireBrowseSorting(*fgList, gbChoosePrintField, choosePrintColumn, showFirstRow);
//   LoadFG(ctx, *fgList, sql, false, {&elaPanel, expectedCount});
//   RefreshFGListRow(ctx, *fgList, fvMode == ScreenMode::AddNew, txtRNo->text());

// Column titles of the list, "|" between them.
inline const QString kFgListFormat =
    QStringLiteral("記錄序號|發行批次|批次號|券別|券名|起號|迄號|發行日|有效期|張數|價格|售價|客戶|電話(日)|電話(夜)|手機|"
                   "郵遞區號|地址-縣市|地址-門牌|售出單位|備註說明|建檔日期|修改日期");

// Titles set, header row only.
void InitFgList(FlexGrid& fg);

// Where a long load shows how far it has come; expected is the count the query announced.
struct LoadProgress {
    StatusPanel* panel = nullptr;
    long expected = 0;
};

// Loads a query result into the list (rows replaced unless `keep`), dates in the configured
// display form; FileDate and UpdDate keep date and time (yyyy/MM/dd HH:mm:ss on every
// database kind). Row 1 becomes current.
// True when at least one row was loaded; failures go to WriteErr.
bool LoadFG(AppContext& ctx, FlexGrid& fg, const QString& pvSQL, bool keep = false, const LoadProgress& progress = {});

// After a sale was recorded (`addNew`: a placeholder row is appended first and made current)
// or corrected: the current row is read back from TK_H by its record number, dates plain
// (yyyy/MM/dd), time stamps as LoadFG shows them. A record missing leaves the row as it was.
// False when nothing was replaced.
bool RefreshFGListRow(AppContext& ctx, FlexGrid& fg, bool addNew, const QString& rnoText);

// The sale of a data row as the cancel dialog takes it.
SaleToCancel saleInRow(const FlexGrid& fg, int row);

// Title clicks on the list: while `choosePrintField` is true a click hands the column to
// `choosePrintColumn` and does not sort; otherwise the list sorts and `sorted` runs (the
// first data row is current then).
void wireBrowseSorting(FlexGrid& fg, const bool& choosePrintField, std::function<void(int col)> choosePrintColumn,
                       std::function<void()> sorted);

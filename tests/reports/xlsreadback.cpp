/*
 * Reads .xls files back through libfreexl so the report tests can compare what was written with
 * expected text, and loads those expectations from a golden folder's expected.json. readXls turns
 * each worksheet into rows of strings spanning its whole used range. trimmedRows drops trailing
 * empty cells, so these rows match the golden listing, which leaves them out. sheetsDiffer applies
 * that trim to the actual side only and reports the first sheet count, name or row that differs.
 */
#include "xlsreadback.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <freexl.h>

bool readXls(const QString& path, QList<XlsSheetText>& sheets, QString& error)
{
    const void* handle = nullptr;
    int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    // On every error path, a failed open included, fail closes the handle and puts the failing
    // step and libfreexl's return code into error.
    auto fail = [&](const char* step) {
        error = QStringLiteral("freexl %1 failed: %2").arg(QLatin1String(step)).arg(rc);
        freexl_close(handle);
        return false;
    };
    if (rc != FREEXL_OK)
        return fail("open");
    unsigned int count = 0;
    if ((rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count)) != FREEXL_OK)
        return fail("sheet count");
    sheets.clear();
    for (unsigned short s = 0; s < count; ++s) {
        XlsSheetText sheet;
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if ((rc = freexl_get_worksheet_name(handle, s, &name)) != FREEXL_OK)
            return fail("sheet name");
        // Dimensions and cell reads apply to the active worksheet, so the selection must come
        // before them.
        if ((rc = freexl_select_active_worksheet(handle, s)) != FREEXL_OK)
            return fail("select sheet");
        if ((rc = freexl_worksheet_dimensions(handle, &rows, &columns)) != FREEXL_OK)
            return fail("dimensions");
        sheet.name = QString::fromUtf8(name);
        for (unsigned int r = 0; r < rows; ++r) {
            QStringList row;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if ((rc = freexl_get_cell_value(handle, r, c, &value)) != FREEXL_OK)
                    return fail("cell");
                // Inline and shared-string text both count as text; any other kind of cell becomes
                // "<not text>" so a wrongly typed cell shows up in a diff, and an empty cell
                // becomes "".
                if (value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT)
                    row << QString::fromUtf8(value.value.text_value);
                else
                    row << (value.type == FREEXL_CELL_NULL ? QString() : QStringLiteral("<not text>"));
            }
            sheet.rows << row;
        }
        sheets << sheet;
    }
    freexl_close(handle);
    return true;
}

QList<XlsSheetText> goldenSheets(const QString& folder)
{
    QFile file(folder + QStringLiteral("/expected.json"));
    QList<XlsSheetText> sheets;
    // A missing file gives an empty list, and so does JSON without a "sheets" array; the caller
    // then fails on the sheet count.
    if (!file.open(QIODevice::ReadOnly))
        return sheets;
    const QJsonArray all = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("sheets")).toArray();
    for (const QJsonValue& s : all) {
        XlsSheetText sheet;
        sheet.name = s.toObject().value(QStringLiteral("name")).toString();
        for (const QJsonValue& row : s.toObject().value(QStringLiteral("rows")).toArray()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray())
                cells << cell.toString();
            sheet.rows << cells;
        }
        sheets << sheet;
    }
    return sheets;
}

// rows is taken by value, so the caller's list stays as it was; a row made only of empty cells
// ends up as an empty list.
QList<QStringList> trimmedRows(QList<QStringList> rows)
{
    for (QStringList& row : rows)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    return rows;
}

QString sheetsDiffer(const QList<XlsSheetText>& actual, const QList<XlsSheetText>& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("%1 sheets, expected %2").arg(actual.size()).arg(expected.size());
    for (qsizetype s = 0; s < actual.size(); ++s) {
        if (actual.at(s).name != expected.at(s).name)
            return QStringLiteral("sheet %1 is named %2, expected %3").arg(s).arg(actual.at(s).name, expected.at(s).name);
        const QList<QStringList> rows = trimmedRows(actual.at(s).rows);
        // The loop runs to the longer row count, and value(r) gives an empty list past the end;
        // with 3 actual rows and 2 expected, row 2 reports [its cells] against [].
        for (qsizetype r = 0; r < qMax(rows.size(), expected.at(s).rows.size()); ++r) {
            const QStringList got = rows.value(r), want = expected.at(s).rows.value(r);
            if (got != want)
                return QStringLiteral("%1 row %2: [%3], expected [%4]")
                    .arg(actual.at(s).name)
                    .arg(r)
                    .arg(got.join(QLatin1Char('|')), want.join(QLatin1Char('|')));
        }
    }
    return {};
}

#include "reports/csvwriter.h"

#include "reports/exporttable.h"
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// A spreadsheet opening the file would run a cell starting like this as a formula (a customer
// named "=HYPERLINK(...)"), unless it reads as a plain number such as -12.5.
bool readsAsFormula(const QString& cell)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return !cell.isEmpty() && formulaStarts.contains(cell.front()) && !number.match(cell).hasMatch();
}

QString csvField(const QString& text)
{
    // The leading apostrophe makes the spreadsheet take the cell as text.
    const QString cell = readsAsFormula(text) ? QLatin1Char('\'') + text : text;
    static const QString mustQuote = QStringLiteral(",\"\r\n");
    for (QChar c : cell) {
        if (mustQuote.contains(c)) {
            QString quoted = cell;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return cell;
}

}  // namespace

bool writeCsv(const ExportTable& table, const QString& path, QString& error, const ExportProgress& progress)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly) && file.write("\xEF\xBB\xBF") == 3;
    const qsizetype rows = table.rows().size();
    for (qsizetype r = 0; ok && r < rows; ++r) {
        const QStringList& row = table.rows().at(r);
        QStringList fields;
        for (int c = 0; c < table.columnCount(); ++c)
            fields << csvField(c < row.size() ? row.at(c) : QString());
        const QByteArray line = fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
        ok = file.write(line) == line.size();
        if (ok && !goOn(progress, r + 1, rows))
            return false;  // not committed: the save file takes its part-written copy away
    }
    if (ok && file.commit())
        return true;
    error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

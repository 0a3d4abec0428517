#include "reports/csvwriter.h"

#include "reports/exporttable.h"
#include "reports/filebytes.h"

#include <QRegularExpression>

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

bool writeCsv(const ExportTable& table, const QString& path, QString& error)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList& row : table.rows()) {
        QStringList fields;
        for (int c = 0; c < table.columnCount(); ++c)
            fields << csvField(c < row.size() ? row.at(c) : QString());
        bytes += fields.join(QLatin1Char(',')).toUtf8();
        bytes += "\r\n";
    }
    return writeFileBytes(path, bytes, error);
}

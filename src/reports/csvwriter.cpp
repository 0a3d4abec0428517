#include "reports/csvwriter.h"

#include "reports/exporttable.h"
#include "reports/filebytes.h"

namespace {

QString csvField(const QString& cell)
{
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

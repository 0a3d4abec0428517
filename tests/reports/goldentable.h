#pragma once
#include "reports/exporttable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The export table of a golden folder's input.json: {"columns": n, "rows": [[cell, ...], ...]};
// rows listed shorter than n get empty cells, as the report's lines do.
inline ExportTable goldenTable(const QString& folder)
{
    QFile file(folder + QStringLiteral("/input.json"));
    ExportTable table;
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject input = QJsonDocument::fromJson(file.readAll()).object();
    table.reset(input.value(QStringLiteral("columns")).toInt());
    for (const QJsonValue& row : input.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        table.addLine(cells);
    }
    return table;
}

#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

class AppContext;

// One row of the application log xxAPLOG on the main connection; the Remark column is named only
// when a remark is given.
bool WriteAPLog(AppContext& ctx, const QString& progId, const QString& actionId, const QString& logMsg,
                const std::optional<QString>& remark = std::nullopt);
// The same row on `db`, as part of the work going on there.
bool writeAPLogOn(AppContext& ctx, const QSqlDatabase& db, const QString& progId, const QString& actionId, const QString& logMsg,
                  const std::optional<QString>& remark = std::nullopt);

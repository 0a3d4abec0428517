#pragma once
#include <QString>
#include <optional>

class AppContext;

// One row of the application log xxAPLOG; the Remark column is named only when a remark is given.
bool WriteAPLog(AppContext& ctx, const QString& progId, const QString& actionId, const QString& logMsg,
                const std::optional<QString>& remark = std::nullopt);

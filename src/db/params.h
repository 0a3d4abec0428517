#pragma once
#include "values/failure.h"

#include <QString>

class AppContext;

// True when the parameter exists with a non-empty value. `value` is written only when the
// row exists, so callers preset it with their default.
bool getParamValue(AppContext& ctx, const QString& paramId, QString& value);
// The statement that reads a parameter's Remark column.
QString paramRemarkSql(const QString& paramId);
// Updates the parameter, creating it when missing. A failure is recorded under "SetParamValue" and handed out in `why`.
bool SetParamValue(AppContext& ctx, const QString& paramId, const QString& value, Failure* why = nullptr);

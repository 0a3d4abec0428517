#pragma once
#include <QString>

class AppContext;

// Deletes the row with that RNo from `table`; true only when exactly one row went.
bool DelByRNo(AppContext& ctx, const QString& table, long long rno);

/*
 * Builds a StoredDate from text typed in the installation's calendar style or from a database
 * column value; input that names no valid day gives the null date.
 */
#include "tickets/storeddate.h"
#include "frame/datetext.h"

StoredDate StoredDate::fromTyped(const AppContext& ctx, const QString& typed)
{
    const std::optional<QDateTime> read = readDate(DBDateSave(ctx, typed));
    return read ? StoredDate(read->date()) : StoredDate();
}

StoredDate StoredDate::fromColumn(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return StoredDate(QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd")));
    return StoredDate(value.toDate());
}

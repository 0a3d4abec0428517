/*
 * Builds StoredDate values from typed text, which DBDateSave turns into a storable form that
 * readDate then reads back, and from database column values.
 */
#include "values/storeddate.h"
#include "values/datetext.h"

StoredDate StoredDate::fromTyped(const DateStyle& dates, const QString& typed)
{
    const std::optional<QDateTime> read = readDate(DBDateSave(dates, typed));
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

#pragma once
#include <QString>

// The one test of a used ticket, for every statement that counts or spares used tickets: a use
// date set, or a using store that is not empty (a NULL store is empty).
inline QString usedTicket()
{
    return QStringLiteral("(TKDateU is not null or UStoreID <> '')");
}
inline QString unusedTicket()
{
    return QStringLiteral("(TKDateU is null and coalesce(UStoreID, '') = '')");
}

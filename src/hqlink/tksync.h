#pragma once
#include "tickets/storeannouncement.h"
#include "values/tkhrecord.h"

#include <QString>

class HqLink;

// Announcements of this store's sales to the headquarters command service. They run after
// the local commit and never touch the local ticket tables: a failed announcement leaves an
// application-log row and a status-line notice, nothing else. What the clerk should hear goes
// out on the link (HqLink::told).

// Announces a committed new sale with "TK_ADD" to the service at fvHQIP, its dates as `shown`.
void AddTK2Host(HqLink& link, const QString& fvHQIP, const QString& fvHQHeader, const TKHRecord& record, const ShownDates& shown);

// Asks the service at fvHQIP to delete a sale with "TK_DEL". True when the exchange took
// place, whatever its outcome; false when it was not attempted.
bool DeleteTK2Host(HqLink& link, const QString& fvHQIP, const QString& fvHQHeader, const QString& storeId,
                   const QString& tkBatch);

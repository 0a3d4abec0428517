#pragma once
#include "tickets/tkhrecord.h"

#include <QString>

// The data of the announcements to the headquarters command service.

// A sale's dates as its screen shows them, in the installation's calendar style: headquarters
// reads them in that form.
struct ShownDates {
    QString issued;
    QString validUntil;
};

// The "TK_ADD" data: the sale's 20 fields joined by ","; a comma inside a field's text is sent as
// the full-width "，" so that every field keeps its place. Nothing else is quoted or escaped.
QString tkAddData(const TKHRecord& record, const ShownDates& shown);

// The "TK_DEL" data: the sale number and the store, joined by ",".
QString tkDelData(const QString& tkBatch, const QString& storeId);

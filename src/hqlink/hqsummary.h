#pragma once
#include "values/salesummary.h"

#include <QList>
#include <QString>

class HqLink;

// Headquarters' view of a store's sales in a period, read page by page with "TK_SUM" over a link already connected
// and greeted. False: a page was refused or not answered, or a line could not be read; `error` says which.
bool fetchHqSummary(HqLink& link, const QString& header, SummaryRange range, QList<SaleSummary>& sales, QString& error);

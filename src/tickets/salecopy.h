#pragma once
#include "values/failure.h"
#include "values/tkhrecord.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>

class AppContext;

// A whole sale as one database holds it, to be put into another: its TK_H columns and its ticket numbers. What
// headquarters answers to "TK_GET", so that a store that lost sales (a restore from an older backup) takes them back.
struct SaleCopy {
    TKHRecord sale;
    QStringList tickets;  // in byte order

    // Two lines: the 20 columns of the sale joined by tabs (dates as yyyy-MM-dd), then the ticket numbers joined by
    // tabs. A tab typed into a text travels as a blank.
    QString text() const;
    static std::optional<SaleCopy> fromText(const QString& text);
};

// The sale `tkBatch` of `storeId` with its ticket rows; nothing when it is not held. False: a statement failed.
bool readSaleCopy(const QSqlDatabase& db, const QString& storeId, const QString& tkBatch, std::optional<SaleCopy>& copy,
                  Failure& failure);

// Writes the copy's TK_H row and its ticket rows in one write transaction, as the sale stood where it was copied from;
// nothing is announced. False: a statement failed, or the database holds a sale of that store and number already
// (`failure` says which); nothing written.
bool writeSaleCopy(AppContext& ctx, const QSqlDatabase& db, SaleCopy copy, Failure& failure);

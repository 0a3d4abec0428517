#pragma once
#include "values/failure.h"
#include "values/ticketno.h"

#include <QString>
#include <optional>

// The numbers of a sale: a ticket number is a prefix followed by a numeric tail of seqLens
// characters (the whole text when it is shorter); only the tails count.
//
//   CalcTKCount(TicketNo("A00001"), TicketNo("B00003"), 5) == 3
//   ticketNumberAt(TicketNo("A99999"), 5, 1).text()          == "A100000"

// Count of the range (tails only); nothing when a tail holds anything but digits or is too large
// for 64 bits: such a text numbers no tickets.
std::optional<qint64> rangeCount(const TicketNo& first, const TicketNo& last, int seqLens);

// Count of the range (tails only); 0 when a tail holds anything but digits, and 0 with the
// failure to record (under "fmQM305_CalcTKCount") in `overflow` when it does not fit 32 bits.
int CalcTKCount(const TicketNo& first, const TicketNo& last, int seqLens, Failure* overflow = nullptr);

// The i-th ticket number of a range starting at `first` (prefix + zero-padded tail, growing past seqLens digits).
// `first` must be at least seqLens characters long (TicketNumbers::of tells).
TicketNo ticketNumberAt(const TicketNo& first, int seqLens, qint64 i);

// The numbers of a range read once, for writing many of them.
class TicketNumbers {
public:
    // Nothing when `first` is shorter than seqLens or its tail is not digits or too large for 64 bits.
    static std::optional<TicketNumbers> of(const TicketNo& first, int seqLens);
    TicketNo at(qint64 i) const;

private:
    TicketNumbers(QString prefix, qint64 base, int seqLens);
    QString m_prefix;
    qint64 m_base;
    int m_seqLens;
};

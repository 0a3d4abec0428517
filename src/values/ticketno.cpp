/*
 * Builds a TicketNo from typed text through ticketNumberText, and reads its tail's value only when
 * every tail character is a digit.
 */
#include "values/ticketno.h"
#include "values/ticketnumber.h"

TicketNo::TicketNo(const QString& typed)
    : m_text(ticketNumberText(typed))
{}

std::optional<qint64> TicketNo::tailValue(int seqLens) const
{
    const QStringView digits = tail(seqLens);
    return isDigitTail(digits) ? ::tailValue(digits) : std::nullopt;
}

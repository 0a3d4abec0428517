/*
 * A TicketNo keeps its typed text as ticketNumberText normalises it.
 */
#include "tickets/ticketno.h"
#include "tickets/ticketnumber.h"

TicketNo::TicketNo(const QString& typed)
    : m_text(ticketNumberText(typed))
{}

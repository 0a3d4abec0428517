/*
 * Counts and writes the ticket numbers of a range by their numeric tails. rangeCount subtracts the
 * two tail values. CalcTKCount narrows that difference to int and records a Failure when it does
 * not fit. TicketNumbers reads the prefix and base once, so each at() only adds i to the base and
 * pads the sum.
 */
#include "values/ticketrange.h"
#include "values/ticketnumber.h"

#include <limits>

// When the last tail is below the first, the count is 0 or negative: tails 5 and 3 give -1.
std::optional<qint64> rangeCount(const TicketNo& first, const TicketNo& last, int seqLens)
{
    const std::optional<qint64> from = first.tailValue(seqLens);
    const std::optional<qint64> to = last.tailValue(seqLens);
    // Both tails are at least 0, so the difference cannot leave 64 bits.
    return from && to ? std::optional(*to - *from + 1) : std::nullopt;
}

int CalcTKCount(const TicketNo& first, const TicketNo& last, int seqLens, Failure* overflow)
{
    if (!isDigitTail(first.tail(seqLens)) || !isDigitTail(last.tail(seqLens)))
        return 0;
    // The digit check above leaves only a too-long tail as the reason for an empty result. Mapping
    // that to the qint64 maximum sends it into the overflow branch, not the plain 0.
    const qint64 count = rangeCount(first, last, seqLens).value_or(std::numeric_limits<qint64>::max());
    if (count > std::numeric_limits<int>::max() || count < std::numeric_limits<int>::min()) {
        if (overflow) {
            *overflow = Failure::of(failurecode::kOverflow,
                                    QStringLiteral("Overflow: ") + first.text() + QStringLiteral(" - ") + last.text());
            overflow->where = QStringLiteral("fmQM305_CalcTKCount");
        }
        return 0;
    }
    return int(count);
}

std::optional<TicketNumbers> TicketNumbers::of(const TicketNo& first, int seqLens)
{
    const std::optional<qint64> base = first.tailValue(seqLens);
    // A text shorter than seqLens has the whole text as its tail and no prefix, so it is refused.
    if (first.size() < seqLens || !base)
        return std::nullopt;
    return TicketNumbers(first.prefix(seqLens).toString(), *base, seqLens);
}

TicketNumbers::TicketNumbers(QString prefix, qint64 base, int seqLens)
    : m_prefix(std::move(prefix))
    , m_base(base)
    , m_seqLens(seqLens)
{}

TicketNo TicketNumbers::at(qint64 i) const
{
    // seqLens is only a minimum width. With prefix "A", base 99999 and seqLens 5, at(1) gives
    // "A100000".
    return TicketNo(m_prefix + QStringLiteral("%1").arg(m_base + i, m_seqLens, 10, QLatin1Char('0')), TicketNo::Normal());
}

TicketNo ticketNumberAt(const TicketNo& first, int seqLens, qint64 i)
{
    const std::optional<TicketNumbers> numbers = TicketNumbers::of(first, seqLens);
    return numbers ? numbers->at(i) : TicketNo();
}

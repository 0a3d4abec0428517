#include "reports/reportpage.h"
#include "reports/reportfont.h"

#include <QPageSize>

namespace reportpage {

QSize paperTwips(PageOrientation orientation)
{
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSize portrait(qRound(mm.width() / 25.4 * 1440), qRound(mm.height() / 25.4 * 1440));
    return orientation == PageOrientation::Portrait ? portrait : portrait.transposed();
}

namespace {

int horizontal(TextAlign align)
{
    switch (align) {
    case TextAlign::Centre:
        return Qt::AlignHCenter;
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

}  // namespace

int paragraphFlags(TextAlign align)
{
    return horizontal(align) | Qt::AlignTop | Qt::TextWordWrap;
}

double rowHeight(const TextStyle& style)
{
    return twipsMetrics(style).height() + 2 * kCellPaddingY;
}

}  // namespace reportpage

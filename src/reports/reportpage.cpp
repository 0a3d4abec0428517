#include "reports/reportpage.h"
#include "reports/reportfont.h"

#include <QPageSize>
#include <QTextBoundaryFinder>
#include <QtMath>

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

// A line as it ends at a break: the blanks before the break take no room.
QString chopBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

double advance(const QFontMetricsF& metrics, const QString& text)
{
    return metrics.horizontalAdvance(chopBlanks(text));
}

// Adds `piece` to the line being filled, character by character, starting new lines as it runs
// out of room: for a word wider than a whole line.
void addByCharacters(const QString& piece, const QFontMetricsF& metrics, double room, QString& line, QStringList& lines)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece);
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to > 0; from = to, to = graphemes.toNextBoundary()) {
        const QString glyph = piece.mid(from, to - from);
        if (!line.isEmpty() && advance(metrics, line + glyph) > room) {
            lines.append(chopBlanks(line));
            line.clear();
        }
        line += glyph;
    }
}

// One paragraph of a cell (no line break inside) broken into lines at most `room` wide.
void breakParagraph(const QString& paragraph, const QFontMetricsF& metrics, double room, QStringList& lines)
{
    if (advance(metrics, paragraph) <= room) {
        lines.append(paragraph);
        return;
    }
    QString line;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
    qsizetype from = 0;
    for (qsizetype to = breaks.toNextBoundary(); to > 0; from = to, to = breaks.toNextBoundary()) {
        const QString piece = paragraph.mid(from, to - from);
        if (advance(metrics, line + piece) <= room) {
            line += piece;
            continue;
        }
        if (!line.isEmpty()) {
            lines.append(chopBlanks(line));
            line.clear();
        }
        if (advance(metrics, piece) <= room)
            line = piece;
        else
            addByCharacters(piece, metrics, room, line, lines);
    }
    lines.append(chopBlanks(line));
}

// The text's own lines: a line break of any kind starts one.
QStringList paragraphsOf(const QString& text)
{
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return flat.split(QLatin1Char('\n'));
}

}  // namespace

QStringList cellLines(const QString& text, const QFontMetricsF& metrics, double cellWidth)
{
    const double room = cellWidth - 2 * kCellPaddingX;
    QStringList lines;
    for (const QString& paragraph : paragraphsOf(text))
        breakParagraph(paragraph, metrics, room, lines);
    return lines;
}

int cellWidthFor(const QString& text, const QFontMetricsF& metrics)
{
    double widest = 0;
    for (const QString& paragraph : paragraphsOf(text))
        widest = qMax(widest, advance(metrics, paragraph));
    return qCeil(widest + 2 * kCellPaddingX);
}

int paragraphFlags(TextAlign align)
{
    return horizontal(align) | Qt::AlignTop | Qt::TextWordWrap;
}

double rowHeight(const TextStyle& style, int lines)
{
    const QFontMetricsF metrics = twipsMetrics(style);
    return metrics.height() + (qMax(lines, 1) - 1) * metrics.lineSpacing() + 2 * kCellPaddingY;
}

}  // namespace reportpage

/*
 * Writes a report to PDF and reads it back through the poppler command-line tools, filling a
 * PdfReadBack as a reader of the file would see it. pdfinfo gives the page size, pdftotext -layout
 * the text lines, pdftotext -bbox the words with their boxes, and pdffonts the font table.
 * readBackPdf saves the document through QSaveFile and then hands the file to readBackPdfFile,
 * which runs the tools in that order and stops at the first failure. bodyWords and columnTexts
 * work on the result, converting between the report's twips and the tools' points with
 * kTwipsPerPoint.
 */
#include "pdfreadback.h"
#include "reports/reportdocument.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

bool runTool(const QString& program, const QStringList& args, QByteArray& output, QString& error)
{
    QProcess process;
    process.start(program, args);
    // Each tool gets up to 120 seconds; a timeout, a crash or a non-zero exit gives false, with
    // the process error and the tool's stderr in error.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + process.errorString() + QLatin1Char(' ')
            + QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    output = process.readAllStandardOutput();
    return true;
}

bool readPageSize(const QString& pdf, QSizeF& size, QString& error)
{
    QByteArray info;
    if (!runTool(QStringLiteral("pdfinfo"), {pdf}, info, error))
        return false;
    // Matches a line such as "Page size: 595.28 x 841.89 pts" and captures width and height in
    // points.
    static const QRegularExpression pattern(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(info));
    if (!match.hasMatch()) {
        error = QStringLiteral("pdfinfo names no page size");
        return false;
    }
    size = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    return true;
}

QList<QStringList> layoutLines(const QByteArray& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<QStringList> pages;
    const QStringList pageTexts = QString::fromUtf8(text).split(QLatin1Char('\f'));
    // pdftotext ends the last page with a form feed too.
    for (int p = 0; p + 1 < pageTexts.size(); ++p) {
        QStringList lines;
        for (const QString& line : pageTexts[p].split(QLatin1Char('\n'))) {
            // Runs of blanks collapse to one space so the spacing -layout chooses does not matter;
            // blank lines are dropped.
            const QString collapsed = QString(line).replace(blanks, QStringLiteral(" ")).trimmed();
            if (!collapsed.isEmpty())
                lines.append(collapsed);
        }
        pages.append(lines);
    }
    return pages;
}

QList<QList<PdfReadBack::Word>> boxedWords(const QByteArray& html)
{
    QList<QList<PdfReadBack::Word>> pages;
    // The -bbox output is XHTML with one page element per page and word elements carrying xMin,
    // yMin, xMax and yMax in points.
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QStringLiteral("page")) {
            pages.append(QList<PdfReadBack::Word>());
        } else if (xml.name() == QStringLiteral("word") && !pages.isEmpty()) {
            const QXmlStreamAttributes a = xml.attributes();
            const QPointF topLeft(a.value(QStringLiteral("xMin")).toDouble(), a.value(QStringLiteral("yMin")).toDouble());
            const QPointF bottomRight(a.value(QStringLiteral("xMax")).toDouble(), a.value(QStringLiteral("yMax")).toDouble());
            // readElementText consumes the word up to its end element.
            pages.last().append({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

// pdffonts's table, its columns as wide as the dashes under their titles.
QStringList fontLines(const QByteArray& listing)
{
    // Subset fonts are named with six capitals and '+' in front; stripping that tag keeps the
    // names the same from one run to the next.
    static const QRegularExpression subsetTag(QStringLiteral("^[A-Z]{6}\\+"));
    const QStringList lines = QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return {};
    QList<std::pair<qsizetype, qsizetype>> columns;  // start, length
    // The second line is the dashes under the titles: each run of dashes up to a space is one
    // column, so "---- ---" gives (0,4) and (5,3).
    for (qsizetype at = 0; at < lines[1].size();) {
        const qsizetype end = lines[1].indexOf(QLatin1Char(' '), at);
        const qsizetype stop = end < 0 ? lines[1].size() : end;
        columns.append({at, stop - at});
        at = stop + 1;
    }
    QStringList fonts;
    for (const QString& line : lines.mid(2)) {
        // A column the dashes did not define reads as (0,0), so it yields an empty text. Column 2
        // is left out of the result.
        auto column = [&](int n) { return line.mid(columns.value(n).first, columns.value(n).second).trimmed(); };
        fonts.append(column(0).remove(subsetTag) + QStringLiteral(" | ") + column(1) + QStringLiteral(" | emb ") + column(3)
                     + QStringLiteral(" sub ") + column(4) + QStringLiteral(" uni ") + column(5));
    }
    return fonts;
}

}  // namespace

bool readBackPdf(const ReportDocument& document, const QString& folder, PdfReadBack& result, QString& error)
{
    const QString pdf = QDir(folder).filePath(QStringLiteral("report.pdf"));
    // QSaveFile writes to a temporary file and only replaces report.pdf on commit, so a failed
    // write leaves no partial report.pdf.
    QSaveFile file(pdf);
    if (!file.open(QIODevice::WriteOnly) || !document.writePdf(file, error) || !file.commit()) {
        // Either the writer's error or the file's error string is empty, depending on the step
        // that failed; both are appended.
        error = QStringLiteral("cannot write the PDF: ") + error + file.errorString();
        return false;
    }
    return readBackPdfFile(pdf, result, error);
}

bool readBackPdfFile(const QString& pdf, PdfReadBack& result, QString& error)
{
    QByteArray text, html, fonts;
    if (!readPageSize(pdf, result.pageSize, error)
        || !runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, text, error)
        || !runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, html, error)
        || !runTool(QStringLiteral("pdffonts"), {pdf}, fonts, error))
        return false;
    result.lines = layoutLines(text);
    result.words = boxedWords(html);
    result.fonts = fontLines(fonts);
    // pageCount() counts the layout pages, so both pdftotext runs must agree on the number of
    // pages before the result is used.
    if (result.words.size() != result.lines.size()) {
        error =
            QStringLiteral("pdftotext read %1 pages as text, %2 with boxes").arg(result.lines.size()).arg(result.words.size());
        return false;
    }
    return true;
}

QList<PdfReadBack::Word> bodyWords(const PdfReadBack& pdf, int page)
{
    QList<PdfReadBack::Word> words;
    // Margins in twips become points. A word is kept when its box overlaps the band between them,
    // which leaves out the stamp.
    const double top = reportpage::kTopMargin / kTwipsPerPoint;
    const double bottom = pdf.pageSize.height() - reportpage::kBottomMargin / kTwipsPerPoint;
    for (const PdfReadBack::Word& word : pdf.words[page])
        if (word.box.bottom() > top && word.box.top() < bottom)
            words.append(word);
    // Words whose tops round to the same point form one line and sort left to right; otherwise the
    // higher word comes first. stable_sort keeps equal words in pdftotext's order.
    std::stable_sort(words.begin(), words.end(), [](const PdfReadBack::Word& a, const PdfReadBack::Word& b) {
        return qRound(a.box.top()) != qRound(b.box.top()) ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    return words;
}

QStringList columnTexts(const PdfReadBack& pdf, const QList<double>& edges)
{
    // n edges make n - 1 columns; fewer than two edges make none.
    QStringList texts(qMax(edges.size() - 1, qsizetype(0)));
    for (int p = 0; p < pdf.pageCount(); ++p) {
        for (const PdfReadBack::Word& word : bodyWords(pdf, p)) {
            // The word's horizontal middle is taken in twips. A word joins the column whose open
            // interval holds it, so a middle exactly on an edge goes nowhere.
            const double middle = word.box.center().x() * kTwipsPerPoint;
            for (int c = 0; c < texts.size(); ++c)
                if (middle > edges[c] && middle < edges[c + 1])
                    texts[c] += word.text;
        }
    }
    for (QString& text : texts)
        text.remove(QRegularExpression(QStringLiteral("\\s")));
    return texts;
}

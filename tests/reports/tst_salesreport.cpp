// The sales report as the clerk gets it: every case in golden/report-<case>/ holds the list given to
// the report (input.txt) and what the PDF reads back as (expected.txt). QX_UPDATE_GOLDEN=1
// rewrites the expected files from the current output, for review before committing, and fails
// every case it rewrote, so a run that blessed can never pass;
// QX_GOLDEN_PDF_DIR=<folder> keeps each case's PDF there.
//
// input.txt, one item per line, fields separated by tabs:
//   title|subtitle|size|export|customer <value>
//   column <title> <width in twips> <"<", "^" or ">">
//   row <cell>...                    one list row; "\n" in a cell is a line break
//   rows <count> <cell>...           generated rows: "%n" in a cell becomes the row number, "\n" as above
//   fonts                            expected.txt lists the PDF's fonts as pdffonts reads them
#include "pdfreadback.h"
#include "reports/pagecomposer.h"
#include "reports/salesreport.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPrintedAt = QStringLiteral("2024/1/2 下午 03:04:05");

// Cells as input.txt writes them: a backslash and an "n" stand for a line break.
QStringList inputCells(QStringList cells)
{
    for (QString& cell : cells)
        cell.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return cells;
}

bool parseInput(const QString& path, SalesReportRequest& request, bool& listFonts, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read ") + path;
        return false;
    }
    request.stamp.printedAt = kPrintedAt;
    request.stamp.logo = builtInLogo();
    request.stamp.logoTwips = imageSizeTwips(request.stamp.logo);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        if (lines[n].isEmpty() || lines[n].startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = lines[n].split(QLatin1Char('\t'));
        const QString key = f[0];
        const QString value = f.value(1);
        if (key == QStringLiteral("title"))
            request.title = value;
        else if (key == QStringLiteral("subtitle"))
            request.subtitle = value;
        else if (key == QStringLiteral("size"))
            request.bodyPointSize = value.toInt();
        else if (key == QStringLiteral("export"))
            request.exportColumns = value.toInt();
        else if (key == QStringLiteral("customer"))
            request.stamp.customerName = value;
        else if (key == QStringLiteral("fonts"))
            listFonts = true;
        else if (key == QStringLiteral("column") && f.size() == 4) {
            const ColumnAlign align = f[3] == QStringLiteral("^") ? ColumnAlign::Centre
                : f[3] == QStringLiteral(">")                     ? ColumnAlign::Right
                                                                  : ColumnAlign::Left;
            request.columns.append({f[1], f[2].toInt(), align});
        } else if (key == QStringLiteral("row")) {
            request.rows.append(inputCells(f.mid(1)));
        } else if (key == QStringLiteral("rows") && f.size() > 2) {
            for (int r = 1; r <= value.toInt(); ++r) {
                QStringList cells = inputCells(f.mid(2));
                for (QString& cell : cells)
                    cell.replace(QStringLiteral("%n"), QString::number(r));
                request.rows.append(cells);
            }
        } else {
            error = QStringLiteral("%1:%2: cannot read \"%3\"").arg(path).arg(n + 1).arg(lines[n]);
            return false;
        }
    }
    return true;
}

const char* outcomeName(SalesReport::Outcome outcome)
{
    switch (outcome) {
    case SalesReport::Portrait:
        return "Portrait";
    case SalesReport::Landscape:
        return "Landscape";
    case SalesReport::TooWide:
        return "TooWide";
    case SalesReport::Cancelled:
        return "Cancelled";
    case SalesReport::NoColumns:
        break;
    }
    return "NoColumns";
}

// The report as the expected files hold it: outcome, paper, the text of every page, the fonts
// when asked, and the export table (cells separated by tabs, trailing empty cells left off, line
// breaks written as in input.txt).
QStringList describe(const SalesReport& report, const PdfReadBack& pdf, bool listFonts)
{
    QStringList out{QStringLiteral("outcome ") + QLatin1String(outcomeName(report.outcome))};
    if (!report.document)
        return out;
    out.append(QStringLiteral("paper %1 x %2 pt").arg(qRound(pdf.pageSize.width())).arg(qRound(pdf.pageSize.height())));
    out.append(QStringLiteral("pages %1").arg(pdf.pageCount()));
    for (int p = 0; p < pdf.pageCount(); ++p) {
        out.append(QStringLiteral("=== page %1").arg(p + 1));
        out.append(pdf.lines[p]);
    }
    if (listFonts) {
        out.append(QStringLiteral("=== fonts"));
        out.append(pdf.fonts);
    }
    const ExportTable& table = report.document->exportTable();
    out.append(QStringLiteral("=== export %1 columns").arg(table.columnCount()));
    for (QStringList row : table.rows()) {
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        out.append(row.join(QLatin1Char('\t')).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
    }
    return out;
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)
        && file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) >= 0;
}

SalesReportRequest widthRequest(int totalWidth)
{
    SalesReportRequest request;
    request.columns = {{QStringLiteral("A"), totalWidth / 2}, {QStringLiteral("B"), totalWidth - totalWidth / 2}};
    request.rows = {{QStringLiteral("a"), QStringLiteral("b")}};
    request.exportColumns = 2;
    return request;
}

}  // namespace

class tst_salesreport : public QObject {
    Q_OBJECT
private slots:
    void golden_data()
    {
        QTest::addColumn<QString>("folder");
        const QDir golden(QStringLiteral(QX_GOLDEN_DIR));
        const QStringList cases = golden.entryList({QStringLiteral("report-*")}, QDir::Dirs, QDir::Name);
        for (const QString& name : cases)
            QTest::newRow(qPrintable(name)) << golden.filePath(name);
        // A missing folder fails rather than passing with no case run.
        if (cases.isEmpty())
            QTest::newRow("no cases") << golden.filePath(QStringLiteral("report-none"));
    }
    void golden()
    {
        QFETCH(QString, folder);
        SalesReportRequest request;
        bool listFonts = false;
        QString error;
        QVERIFY2(parseInput(QDir(folder).filePath(QStringLiteral("input.txt")), request, listFonts, error), qPrintable(error));
        const SalesReport report = buildSalesReport(request);
        PdfReadBack pdf;
        const QString keep = qEnvironmentVariable("QX_GOLDEN_PDF_DIR");
        QTemporaryDir temporary;
        const QString pdfDir = keep.isEmpty() ? temporary.path() : QDir(keep).filePath(QDir(folder).dirName());
        QVERIFY(QDir().mkpath(pdfDir));
        if (report.document)
            QVERIFY2(readBackPdf(*report.document, pdfDir, pdf, error), qPrintable(error));
        const QStringList actual = describe(report, pdf, listFonts);
        const QString expectedPath = QDir(folder).filePath(QStringLiteral("expected.txt"));
        if (qEnvironmentVariableIntValue("QX_UPDATE_GOLDEN") == 1) {
            QVERIFY(writeLines(expectedPath, actual));
            QFAIL(qPrintable(QStringLiteral("rewrote ") + expectedPath
                             + QStringLiteral(": review it, then run again without QX_UPDATE_GOLDEN")));
        }
        const QStringList expected = readLines(expectedPath);
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("no expected output in ") + expectedPath));
        for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(actual.size(), expected.size());
    }

    // Portrait while the columns fit its printable width (equal fits), then landscape, then none.
    void orientationByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("outcome");
        PageComposer paper;
        paper.setOrientation(PageOrientation::Portrait);
        const int portrait = paper.printableWidthTwips();
        paper.setOrientation(PageOrientation::Landscape);
        const int landscape = paper.printableWidthTwips();
        QTest::newRow("portrait, equal") << portrait << int(SalesReport::Portrait);
        QTest::newRow("portrait + 1") << portrait + 1 << int(SalesReport::Landscape);
        QTest::newRow("landscape, equal") << landscape << int(SalesReport::Landscape);
        // Two long columns narrow to share the landscape paper.
        QTest::newRow("landscape + 1") << landscape + 1 << int(SalesReport::Landscape);
    }
    void orientationByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, outcome);
        const SalesReport report = buildSalesReport(widthRequest(width));
        QCOMPARE(int(report.outcome), outcome);
        QCOMPARE(bool(report.document), outcome == SalesReport::Portrait || outcome == SalesReport::Landscape);
        if (report.document)
            QCOMPARE(report.document->pageLayout().orientation(),
                     outcome == SalesReport::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    }

    // The narrow widths a query fits: two-character titles stay on one line where the paper has
    // room to spare, and wrap in their column where it has none; addresses wrap, line breaks
    // start new lines, and read back every column holds its title and cells whole, in order.
    void narrowColumnsPrintWhole_data()
    {
        QTest::addColumn<bool>("paperToSpare");
        QTest::newRow("paper to spare") << true;
        QTest::newRow("no paper to spare") << false;
    }
    void narrowColumnsPrintWhole()
    {
        QFETCH(bool, paperToSpare);
        PageComposer paper;
        SalesReportRequest request;
        request.title = QStringLiteral("票券銷售統計表");
        request.exportColumns = 5;
        request.columns = {{QStringLiteral("券別"), 450, ColumnAlign::Centre},
                           {QStringLiteral("張數"), 450, ColumnAlign::Right},
                           {QStringLiteral("價格"), 500, ColumnAlign::Right},
                           {QStringLiteral("地址"), 2000, ColumnAlign::Left},
                           {QStringLiteral("備註"), paperToSpare ? 1500 : paper.printableWidthTwips() - 3400, ColumnAlign::Left}};
        request.rows = {
            {QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("100"),
             QStringLiteral("台北市中正區重慶南路一段122號之三 Chongqing South Road\n七樓之二"), QStringLiteral("首筆")},
            {QStringLiteral("C"), QStringLiteral("5"), QStringLiteral("50"),
             QStringLiteral("新北市板橋區文化路二段\r\n385之1號 十二樓 Banqiao District"), QStringLiteral("第一行\n第二行")},
        };
        const SalesReport report = buildSalesReport(request);
        QCOMPARE(report.outcome, SalesReport::Portrait);
        QTemporaryDir dir;
        PdfReadBack pdf;
        QString error;
        QVERIFY2(readBackPdf(*report.document, dir.path(), pdf, error), qPrintable(error));
        QCOMPARE(pdf.pageCount(), 1);
        QVERIFY(!pdf.lines.first().join(QString()).contains(QStringLiteral("…")));

        if (paperToSpare) {
            QStringList words;
            for (const PdfReadBack::Word& word : bodyWords(pdf, 0))
                words << word.text;
            for (const QString& title : {QStringLiteral("券別"), QStringLiteral("張數"), QStringLiteral("價格")})
                QVERIFY2(words.contains(title), qPrintable(words.join(QLatin1Char(' '))));
            return;
        }
        QList<double> edges{double(paper.leftMarginTwips())};
        QStringList expected;
        for (int c = 0; c < request.columns.size(); ++c) {
            edges.append(edges.last() + request.columns[c].widthTwips);
            QString text = request.columns[c].title;
            for (const QStringList& row : request.rows)
                text += row[c];
            expected.append(text.remove(QRegularExpression(QStringLiteral("\\s"))));
        }
        // The report's title, centred above the table, reads as part of the column below it.
        const double middle = paper.leftMarginTwips() + paper.printableWidthTwips() / 2.0;
        for (int c = 0; c < expected.size(); ++c)
            if (edges[c] < middle && middle < edges[c + 1])
                expected[c].prepend(request.title);
        QCOMPARE(columnTexts(pdf, edges), expected);
    }

    // Columns too wide together for landscape paper: the long ones narrow to one width, their texts
    // wrapping, and every text reads back whole in its column; when even narrowed they do not fit,
    // the refusal names the fewest columns to leave out, the long ones first, of equals the last.
    void narrowedToThePaper_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QStringList>("dropToFit");  // empty: the report is made
        QTest::newRow("one long column") << QList<int>(8, 1000) + QList<int>{9000, 1000} << QStringList();
        QTest::newRow("two long columns") << QList<int>(6, 1000) + QList<int>{9000, 9000} << QStringList();
        QTest::newRow("twenty narrow columns")
            << QList<int>(20, 1000) << QStringList{QStringLiteral("C14"), QStringLiteral("C15"), QStringLiteral("C16"),
                                                   QStringLiteral("C17"), QStringLiteral("C18"), QStringLiteral("C19")};
        QTest::newRow("long ones go first") << QList<int>(14, 1000) + QList<int>{9000, 9000}
                                            << QStringList{QStringLiteral("C14"), QStringLiteral("C15")};
    }
    void narrowedToThePaper()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QStringList, dropToFit);
        SalesReportRequest request;
        request.exportColumns = int(widths.size());
        QStringList row;
        const QString longText =
            QStringLiteral("王大明股份有限公司台北總部採購部門收 Wang Da Ming Trading Co. Taipei 第二聯絡人");
        for (int c = 0; c < widths.size(); ++c) {
            request.columns.append({QStringLiteral("C%1").arg(c), widths[c], ColumnAlign::Left});
            row << (widths[c] > 1000 ? longText : QStringLiteral("c%1").arg(c));
        }
        request.rows = {row};
        const SalesReport report = buildSalesReport(request);
        QCOMPARE(report.dropToFit, dropToFit);
        if (!dropToFit.isEmpty()) {
            QCOMPARE(report.outcome, SalesReport::TooWide);
            QVERIFY(!report.document);
            return;
        }
        QCOMPARE(report.outcome, SalesReport::Landscape);
        PageComposer paper;
        paper.setOrientation(PageOrientation::Landscape);
        int narrowTotal = 0;
        int longOnes = 0;
        for (const int w : std::as_const(widths)) {
            if (w > 1000)
                ++longOnes;
            else
                narrowTotal += w;
        }
        const int narrowed = (paper.printableWidthTwips() - narrowTotal) / longOnes;
        QList<double> edges{double(paper.leftMarginTwips())};
        QStringList expected;
        for (int c = 0; c < widths.size(); ++c) {
            edges.append(edges.last() + (widths[c] > 1000 ? narrowed : widths[c]));
            expected.append(QString(request.columns[c].title + row[c]).remove(QRegularExpression(QStringLiteral("\\s"))));
        }
        // The report's title, centred above the table, reads as part of the column below it.
        const double middle = paper.leftMarginTwips() + paper.printableWidthTwips() / 2.0;
        for (int c = 0; c < expected.size(); ++c)
            if (edges[c] < middle && middle < edges[c + 1])
                expected[c].prepend(QStringLiteral("票卷建檔維護作業"));
        QTemporaryDir dir;
        PdfReadBack pdf;
        QString error;
        QVERIFY2(readBackPdf(*report.document, dir.path(), pdf, error), qPrintable(error));
        QCOMPARE(pdf.pageCount(), 1);
        QCOMPARE(columnTexts(pdf, edges), expected);
    }

    void noColumnsGivesNoDocument()
    {
        SalesReportRequest request;
        request.rows = {{QStringLiteral("a")}};
        request.exportColumns = 23;
        const SalesReport report = buildSalesReport(request);
        QCOMPARE(report.outcome, SalesReport::NoColumns);
        QVERIFY(!report.document);
    }

    void builtInLogoIsAThirdOfAnInch()
    {
        const QImage logo = builtInLogo();
        QVERIFY(!logo.isNull());
        QCOMPARE(imageSizeTwips(logo), QSizeF(480, 480));
    }
};

QX_TEST_MAIN(tst_salesreport)
#include "tst_salesreport.moc"

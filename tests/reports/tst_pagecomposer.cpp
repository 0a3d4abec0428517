// The composer's page flow, read back from the PDF it writes: where rows break, what heads a
// continuation page, and that painting scales to any device.
#include "pdfreadback.h"
#include "reports/pagecomposer.h"
#include "reports/reportdocument.h"
#include "reports/reportfont.h"
#include "reports/reportpage.h"
#include "reports/salesreport.h"
#include "testmain.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Two columns of 1500 twips, 3000 in all, which is the shaded width paintingScalesToTheDevice
// expects.
const QList<TableColumn> kColumns{{1500, TextAlign::Left}, {1500, TextAlign::Right}};
const QStringList kHeader{QStringLiteral("H1"), QStringLiteral("H2")};

QString rowName(int r)
{
    // Zero-padded to four digits, as in r0001, so row names sort and compare as text and every row
    // name starts with 'r'.
    return QStringLiteral("r%1").arg(r, 4, 10, QLatin1Char('0'));
}

QList<QStringList> bodyRows(int first, int count)
{
    QList<QStringList> rows;
    for (int r = first; r < first + count; ++r)
        rows.append({rowName(r), QString::number(r)});
    return rows;
}

// Rows of one table that fill a page below a header row.
int rowsBelowHeader()
{
    PageComposer composer;
    // The page height less the top and bottom margins divided by one row's height gives the rows
    // per page, and one row goes to the header: 14400 twips of room at 300 per row gives 48, so 47
    // body rows.
    const double room = composer.pageHeightTwips() - composer.topMarginTwips() - composer.bottomMarginTwips();
    return int(room / reportpage::rowHeight(TextStyle{})) - 1;
}

PdfReadBack readBack(const ReportDocument& document)
{
    PdfReadBack pdf;
    QTemporaryDir dir;
    QString error;
    // A failure only warns and returns an empty result, so the test's next page-count comparison
    // fails.
    if (!readBackPdf(document, dir.path(), pdf, error))
        qWarning("%s", qPrintable(error));
    return pdf;
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// An address long enough to wrap in any column here, with blanks and a line break.
QString address(int r)
{
    // The number appears three times; "a%1end" is the address's last word, which lets a test find
    // the address after wrapping.
    return QStringLiteral("台北市中正區重慶南路一段%1號之三 Chongqing South Road Section One No %1\n七樓之二 a%1end").arg(r);
}

}  // namespace

class tst_pagecomposer : public QObject {
    Q_OBJECT
private slots:
    // Every row printed once, in order, inside the margins; a continuation page starts with the
    // header when the table has one.
    void rowsFlowOverPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("withHeader");
        QTest::addColumn<bool>("oneByOne");
        QTest::addColumn<int>("pages");
        const int full = rowsBelowHeader();
        // full rows exactly fill one page under the header; one more row forces a second page.
        QTest::newRow("one page, exactly full") << full << true << false << 1;
        QTest::newRow("one row more") << full + 1 << true << false << 2;
        QTest::newRow("three pages") << 2 * full + 1 << true << false << 3;
        // Adds the same rows one call at a time to check that appending breaks pages as one call
        // does.
        QTest::newRow("appended one by one") << 2 * full + 1 << true << true << 3;
        // Without a header each page holds one more row, so 2 * full + 2 rows fill exactly two
        // pages.
        QTest::newRow("no header") << 2 * full + 2 << false << false << 2;
    }
    void rowsFlowOverPages()
    {
        QFETCH(int, rows);
        QFETCH(bool, withHeader);
        QFETCH(bool, oneByOne);
        QFETCH(int, pages);
        PageComposer composer;
        composer.startDoc();
        const QStringList header = withHeader ? kHeader : QStringList();
        if (oneByOne) {
            // The first call passes no rows and false; each later call passes true with one row,
            // continuing the same table.
            composer.addTable(kColumns, header, {}, QColor(), QColor(), false);
            for (int r = 1; r <= rows; ++r)
                composer.addTable(kColumns, header, bodyRows(r, 1), QColor(), QColor(), true);
        } else {
            composer.addTable(kColumns, header, bodyRows(1, rows), QColor(), QColor(), false);
        }
        const std::unique_ptr<ReportDocument> document = composer.endDoc(PageStamp{});
        QCOMPARE(document->pageCount(), pages);
        const PdfReadBack pdf = readBack(*document);
        QCOMPARE(pdf.pageCount(), pages);

        int next = 1;
        for (int p = 0; p < pages; ++p) {
            const QList<PdfReadBack::Word> words = bodyWords(pdf, p);
            QVERIFY(!words.isEmpty());
            // The first body word of each page is H1 exactly when the table has a header.
            QCOMPARE(words.first().text == kHeader.first(), withHeader);
            for (const PdfReadBack::Word& word : words) {
                // Only row names start with 'r'; numbers and header words are skipped.
                if (!word.text.startsWith(QLatin1Char('r')))
                    continue;
                QCOMPARE(word.text, rowName(next));
                ++next;
            }
        }
        // next ending at rows + 1 shows every row came once, in order.
        QCOMPARE(next, rows + 1);
        // Every table word inside the margins.
        const double top = reportpage::kTopMargin / kTwipsPerPoint;
        const double bottom = pdf.pageSize.height() - reportpage::kBottomMargin / kTwipsPerPoint;
        for (const QList<PdfReadBack::Word>& page : pdf.words)
            for (const PdfReadBack::Word& word : page)
                if (word.text.startsWith(QLatin1Char('r')) || kHeader.contains(word.text))
                    QVERIFY2(word.box.top() >= top && word.box.bottom() <= bottom, qPrintable(word.text));
    }

    // A header never stands alone at the foot of a page, and a paragraph that does not fit
    // goes to the next page whole.
    void nothingStrandedAtTheFoot_data()
    {
        QTest::addColumn<bool>("paragraphAfter");
        QTest::newRow("table header") << false;
        QTest::newRow("paragraph") << true;
    }
    void nothingStrandedAtTheFoot()
    {
        QFETCH(bool, paragraphAfter);
        PageComposer composer;
        composer.startDoc();
        // Leaves room for one row only.
        composer.addTable(kColumns, kHeader, bodyRows(1, rowsBelowHeader() - 1), QColor(), QColor(), false);
        const QString marker = QStringLiteral("NEXT");
        if (paragraphAfter)
            composer.paragraph(marker + QStringLiteral(" 第二行\n第三行"), TextStyle{.pointSize = 14});
        else
            composer.addTable(kColumns, {marker, marker}, bodyRows(1000, 1), QColor(), QColor(), false);
        const std::unique_ptr<ReportDocument> document = composer.endDoc(PageStamp{});
        QCOMPARE(document->pageCount(), 2);
        const PdfReadBack pdf = readBack(*document);
        QCOMPARE(pdf.pageCount(), 2);
        // The second page starts with the marker, so nothing that followed the first table stayed
        // at the foot of page 1.
        QCOMPARE(bodyWords(pdf, 1).first().text, marker);
    }

    // Cell texts wrap inside their column and every row grows to its tallest cell: read back,
    // each column holds all its text in order, every word inside the margins, and a row that
    // fits on a page is never split over two; one taller than a page goes on in parts.
    void wrappedCellsReadBackWhole_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<bool>("rowsFitAPage");
        QList<QStringList> addresses;
        for (int r = 1; r <= 40; ++r)
            addresses.append({rowName(r), address(r), QStringLiteral("備註第一行\n第二行 m%1end").arg(r)});
        QTest::newRow("long addresses") << addresses << true;
        QStringList lines;
        for (int n = 1; n <= 120; ++n)
            lines << QStringLiteral("line%1").arg(n);
        // 120 lines in one cell make a row taller than a page, so it must continue on the next
        // page.
        QTest::newRow("a row taller than a page") << QList<QStringList>{{rowName(1), address(1), lines.join(QLatin1Char('\n'))},
                                                                        {rowName(2), address(2), QStringLiteral("m2end")}}
                                                  << false;
    }
    void wrappedCellsReadBackWhole()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(bool, rowsFitAPage);
        const QList<TableColumn> columns{{1000, TextAlign::Left}, {2200, TextAlign::Centre}, {1500, TextAlign::Right}};
        const QStringList header{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3")};
        PageComposer composer;
        composer.startDoc();
        composer.addTable(columns, header, rows, QColor(), QColor(), false);
        const std::unique_ptr<ReportDocument> document = composer.endDoc(PageStamp{});
        const PdfReadBack pdf = readBack(*document);
        QVERIFY(pdf.pageCount() > 1);

        // The edges run from the left margin through the running sum of the widths: L, L + 1000, L
        // + 3200, L + 4700.
        QList<double> edges{double(composer.leftMarginTwips())};
        for (const TableColumn& column : columns)
            edges.append(edges.last() + column.widthTwips);
        QStringList expected(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            for (const QStringList& row : rows)
                expected[c] += withoutBlanks(row[c]);
        QStringList read = columnTexts(pdf, edges);
        for (QString& text : read)
            text.remove(QRegularExpression(QStringLiteral("H\\d")));  // the header of every page
        QCOMPARE(read, expected);

        const double top = reportpage::kTopMargin / kTwipsPerPoint;
        const double bottom = pdf.pageSize.height() - reportpage::kBottomMargin / kTwipsPerPoint;
        QHash<QString, int> pageOf;
        for (int p = 0; p < pdf.pageCount(); ++p) {
            for (const PdfReadBack::Word& word : pdf.words[p]) {
                if (word.text.contains(QStringLiteral("end")) || word.text.startsWith(QLatin1Char('r'))
                    || word.text.startsWith(QStringLiteral("line")))
                    QVERIFY2(word.box.top() >= top && word.box.bottom() <= bottom, qPrintable(word.text));
                // pageOf keeps the last page on which each word was seen.
                pageOf.insert(word.text, p);
            }
        }
        if (rowsFitAPage) {
            for (int r = 1; r <= rows.size(); ++r) {
                // The last words of the address and the remark must be on the row name's page, so
                // no fitting row is split; -1 makes a missing word fail.
                QCOMPARE(pageOf.value(QStringLiteral("a%1end").arg(r), -1), pageOf.value(rowName(r)));
                QCOMPARE(pageOf.value(QStringLiteral("m%1end").arg(r), -1), pageOf.value(rowName(r)));
            }
        }
    }

    // A cell's text sits at its padding on the left, in the middle, or at its padding on the right.
    void cellTextIsAligned_data()
    {
        QTest::addColumn<int>("align");
        QTest::newRow("left") << int(TextAlign::Left);
        QTest::newRow("centre") << int(TextAlign::Centre);
        QTest::newRow("right") << int(TextAlign::Right);
    }
    void cellTextIsAligned()
    {
        QFETCH(int, align);
        PageComposer composer;
        composer.startDoc();
        constexpr int width = 3000;
        composer.addTable({{width, TextAlign(align)}}, {}, {{QStringLiteral("ABC")}}, QColor(), QColor(), false);
        const PdfReadBack pdf = readBack(*composer.endDoc(PageStamp{}));
        const QList<PdfReadBack::Word> words = bodyWords(pdf, 0);
        QCOMPARE(words.size(), 1);
        const QRectF box = words.first().box;
        // The padding edges are taken in points; the text must sit within 1 point of the edge or
        // middle that matches its alignment.
        const double left = (composer.leftMarginTwips() + reportpage::kCellPaddingX) / kTwipsPerPoint;
        const double right = (composer.leftMarginTwips() + width - reportpage::kCellPaddingX) / kTwipsPerPoint;
        const double at = TextAlign(align) == TextAlign::Left ? box.left() - left
            : TextAlign(align) == TextAlign::Right            ? box.right() - right
                                                              : box.center().x() - (left + right) / 2;
        QVERIFY2(qAbs(at) < 1, qPrintable(QStringLiteral("%1 pt off").arg(at)));
    }

    // The same page painted at different resolutions lands on the same twips: the shaded row
    // and the logo at (800, 500).
    void paintingScalesToTheDevice_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("72 dpi") << 72;
        QTest::newRow("96 dpi") << 96;
        QTest::newRow("300 dpi") << 300;
    }
    void paintingScalesToTheDevice()
    {
        QFETCH(int, dpi);
        PageComposer composer;
        composer.startDoc();
        // One shaded row, with kHeader as its cells and exact yellow as the second colour, so the
        // test can find it pixel by pixel.
        composer.addTable(kColumns, {}, {kHeader}, QColor(), QColor(255, 255, 0), false);
        PageStamp stamp;
        stamp.logo = builtInLogo();
        stamp.logoTwips = imageSizeTwips(stamp.logo);
        const std::unique_ptr<ReportDocument> document = composer.endDoc(stamp);

        // The page size in twips; a page 12000 twips wide gives 800 pixels at 96 dpi.
        const QSizeF paper = document->pageLayout().fullRectPoints().size() * kTwipsPerPoint;
        const double scale = dpi / 1440.0;
        QImage image(qCeil(paper.width() * scale), qCeil(paper.height() * scale), QImage::Format_RGB32);
        // Setting dots per meter tells the painter the device's resolution: 96 dpi gives 3780.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            // The painter is scoped so that painting ends before the pixels are read.
            QPainter painter(&image);
            document->paintPage(painter, 0);
        }
        // Bounding boxes of the yellow shading and of the logo's red, in twips.
        QRect yellow, red;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == QColor(255, 255, 0))
                    yellow |= QRect(x, y, 1, 1);
                else if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                    red |= QRect(x, y, 1, 1);
            }
        }
        // 15 twips per pixel at 96 dpi, about 4.8 at 300.
        const double pixel = 1440.0 / dpi;  // one device pixel in twips
        QVERIFY(!yellow.isEmpty());
        QVERIFY(!red.isEmpty());
        QVERIFY(qAbs(yellow.left() * pixel - reportpage::kSideMargin) <= 2 * pixel);
        QVERIFY(qAbs(yellow.top() * pixel - reportpage::kTopMargin) <= 2 * pixel);
        // QRect's right() is inclusive, hence +1; the shading ends 3000 twips after the side
        // margin, within two pixels.
        QVERIFY(qAbs((yellow.right() + 1) * pixel - reportpage::kSideMargin - 3000) <= 2 * pixel);
        // The logo is expected at (800, 500) twips with the stamp's size.
        const QRectF logo(QPointF(800, 500), stamp.logoTwips);
        QVERIFY(red.left() * pixel >= logo.left() - pixel && (red.right() + 1) * pixel <= logo.right() + pixel);
        QVERIFY(red.top() * pixel >= logo.top() - pixel && (red.bottom() + 1) * pixel <= logo.bottom() + pixel);
        // Red covering more than half the logo's width shows the logo was drawn at its size, not
        // as a few stray pixels.
        QVERIFY(red.width() * pixel > logo.width() / 2);
    }

    // A customer name with a character beyond the Basic Multilingual Plane is drawn from a face
    // that has it, and the PDF's text gives it back, so that the file can be searched for it.
    void extensionCharactersAreDrawnAndSearchable()
    {
        PageComposer composer;
        composer.startDoc();
        composer.addTable({{3000, TextAlign::Left}}, {QStringLiteral("客戶")}, {{QStringLiteral("王𠀀明")}}, QColor(), QColor(),
                          false);
        const std::unique_ptr<ReportDocument> document = composer.endDoc(PageStamp{});
        QTemporaryDir dir;
        PdfReadBack pdf;
        QString error;
        QVERIFY2(readBackPdf(*document, dir.path(), pdf, error), qPrintable(error));
        // The name is the only cell in its row, so it must read back as a whole line, exactly.
        QVERIFY2(pdf.lines.value(0).contains(QStringLiteral("王𠀀明")), qPrintable(pdf.lines.value(0).join(u'|')));
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {dir.filePath(QStringLiteral("report.pdf"))});
        QVERIFY(fonts.waitForFinished(60000));
        const QByteArray embedded = fonts.readAllStandardOutput();
        // pdffonts must list the face the test expects to carry the extension character.
        QVERIFY2(embedded.contains("HanaMin"), embedded.constData());
    }

    // A character no installed face has prints as U+FFFD would, on a painter and in the PDF, not
    // as the report face's blank .notdef; the PDF still reads it back as itself.
    void characterWithoutAFaceShowsTheStandIn_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("painted") << false;
        QTest::newRow("PDF") << true;
    }
    void characterWithoutAFaceShowsTheStandIn()
    {
        QFETCH(bool, pdf);
        // U+10FFFD sits in a private-use plane.
        const QString noFace = QStringLiteral("林") + QString::fromUcs4(U"\U0010FFFD") + QStringLiteral("明");
        // A precondition: noFaceDraws is checked with the report font at 96 dpi for that
        // character.
        QVERIFY(noFaceDraws(reportFont(TextStyle{}, 96), U'\U0010FFFD'));
        QTemporaryDir dir;
        QList<QImage> pages;
        // Three renderings: the private-use character, U+FFFD, and a plain blank. The first two
        // must look the same and the third must differ.
        for (const QString& text : {noFace, QStringLiteral("林\uFFFD明"), QStringLiteral("林 明")}) {
            PageComposer composer;
            composer.startDoc();
            composer.addTable({{3000, TextAlign::Left}}, {}, {{text}}, QColor(), QColor(), false);
            const std::unique_ptr<ReportDocument> document = composer.endDoc(PageStamp{});
            if (pdf) {
                // Files are named 0, 1 and 2 from the number of pages already rendered.
                const QString name = dir.filePath(QString::number(pages.size()));
                PdfReadBack read;
                QString error;
                QVERIFY2(readBackPdf(*document, dir.path(), read, error), qPrintable(error));
                // readBackPdf always writes report.pdf, so the file is renamed before the next
                // text overwrites it.
                QVERIFY(QFile::rename(dir.filePath(QStringLiteral("report.pdf")), name + QStringLiteral(".pdf")));
                if (text == noFace)
                    QVERIFY2(read.lines.value(0).contains(noFace), qPrintable(read.lines.value(0).join(u'|')));
                QProcess render;
                // -singlefile makes pdftoppm write name.png with no page suffix, at the same 96
                // dpi as the painted case.
                render.start(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                              name + QStringLiteral(".pdf"), name});
                QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
                pages.append(QImage(name + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32));
            } else {
                const QSizeF paper = document->pageLayout().fullRectPoints().size() * kTwipsPerPoint;
                // 15 twips per pixel gives 96 dpi, matching the PDF rendering.
                QImage image(qCeil(paper.width() / 15), qCeil(paper.height() / 15), QImage::Format_RGB32);
                image.setDotsPerMeterX(qRound(96 / 0.0254));
                image.setDotsPerMeterY(qRound(96 / 0.0254));
                image.fill(Qt::white);
                QPainter painter(&image);
                document->paintPage(painter, 0);
                painter.end();
                pages.append(image);
            }
            QVERIFY(!pages.last().isNull());
        }
        QCOMPARE(pages[0], pages[1]);
        QVERIFY(pages[0] != pages[2]);
    }

    // A device that fills up while the pages are written (a full disk) fails the PDF, however
    // far the writing got.
    void pdfOnAFullDeviceFails_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("unbuffered");
        // One row, unbuffered, fails at the first write; 2000 rows, buffered, fail only after some
        // pages have gone out.
        QTest::newRow("at the first byte") << 1 << true;
        QTest::newRow("after some pages") << 2000 << false;
    }
    void pdfOnAFullDeviceFails()
    {
        QFETCH(int, rows);
        QFETCH(bool, unbuffered);
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        PageComposer composer;
        composer.startDoc();
        QList<QStringList> body;
        for (int r = 0; r < rows; ++r)
            body.append({QString::number(r), QStringLiteral("客戶%1").arg(r)});
        composer.addTable({{1500, TextAlign::Right}, {3000, TextAlign::Left}}, {QStringLiteral("號"), QStringLiteral("客戶")},
                          body, QColor(), QColor(), false);
        const std::unique_ptr<ReportDocument> document = composer.endDoc(PageStamp{});
        QFile full(QStringLiteral("/dev/full"));
        // NotOpen is the empty flag, so the buffered row opens with WriteOnly alone.
        QVERIFY(full.open(QIODevice::WriteOnly | (unbuffered ? QIODevice::Unbuffered : QIODevice::NotOpen)));
        QString error;
        QVERIFY(!document->writePdf(full, error));
        // The error text starts with the writer's fixed prefix.
        QVERIFY(error.startsWith(QStringLiteral("PDF 檔無法")));
    }

    void pdfNeedsAWritableDevice()
    {
        PageComposer composer;
        composer.startDoc();
        composer.paragraph(QStringLiteral("x"), TextStyle{});
        const std::unique_ptr<ReportDocument> document = composer.endDoc(PageStamp{});
        QTemporaryDir dir;
        QFile readOnly(dir.filePath(QStringLiteral("r.pdf")));
        QVERIFY(readOnly.open(QIODevice::WriteOnly));
        readOnly.close();
        // The file exists and is open but only for reading, so writePdf gets an open device it
        // cannot write to.
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        QString error;
        QVERIFY(!document->writePdf(readOnly, error));
        QVERIFY(!error.isEmpty());
    }
};

QX_TEST_MAIN(tst_pagecomposer)
#include "tst_pagecomposer.moc"

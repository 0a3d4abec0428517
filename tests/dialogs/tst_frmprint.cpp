/*
 * Tests the report preview window frmPrint and the printing and export paths behind it. init()
 * builds a fresh TestHome and a preview on its context for each test. The home's recording
 * interaction, home->ui, takes print and save requests and answers queued ahead: file names,
 * failures, and a progress step to cancel at. It also collects message boxes, sure-forms and
 * progress reports for the tests to inspect. Some tests swap in the real QtInteraction and answer
 * its dialogs through driveModal. PaperPrint prints into a PDF file and reads it back beside the
 * report's own PDF export, comparing each sheet with the export word by word.
 */
#include "dialogs/frmprint.h"
#include "dialogs/qtinteraction.h"
#include "dialogs/reportlogo.h"
#include "reports/salesreport.h"
#include "modaldriver.h"
#include "pdfreadback.h"
#include "salesreports.h"
#include "testfiles.h"
#include "testhome.h"
#include "testmain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

QPushButton* button(QWidget* window, const QString& name)
{
    // Null when the window has no push button of that name.
    return window->findChild<QPushButton*>(name);
}

// Sends the printer's pages into a PDF file, as the printer dialog does for "print to file".
void printIntoPdf(QPrinter& printer, const QString& pdf)
{
    // Once this is set, whatever the printer prints lands in that PDF file instead of on paper,
    // and the tests read it back from there.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
}

// The largest distance, in points, between a word on paper and the same word in the PDF export
// drawn at `scale` from the paper's corner, page by page; -1 when the pages or their words differ.
double largestShift(const PdfReadBack& paper, const PdfReadBack& exported, double scale = 1)
{
    // Pages, word counts and word texts must agree in order; any difference returns -1 at once,
    // before positions are compared.
    if (paper.pageCount() != exported.pageCount())
        return -1;
    double largest = 0;
    for (int p = 0; p < paper.pageCount(); ++p) {
        const QList<PdfReadBack::Word>& printed = paper.words.at(p);
        const QList<PdfReadBack::Word>& expected = exported.words.at(p);
        if (printed.size() != expected.size())
            return -1;
        for (qsizetype w = 0; w < printed.size(); ++w) {
            if (printed.at(w).text != expected.at(w).text)
                return -1;
            const QRectF a = printed.at(w).box;
            const QRectF& e = expected.at(w).box;
            // The export's box is scaled from the page's top left corner, position and size alike.
            // Example: at scale 0.5 a word at (100, 200) sized 50 x 10 is expected at (50, 100)
            // sized 25 x 5. A printed word at (51, 100) of that size gives a shift of 1.
            const QRectF b(e.topLeft() * scale, e.size() * scale);
            // All four edges count, so a word in the right place but of the wrong size also shows
            // as a shift.
            largest = std::max({largest, qAbs(a.left() - b.left()), qAbs(a.top() - b.top()), qAbs(a.right() - b.right()),
                                qAbs(a.bottom() - b.bottom())});
        }
    }
    // 0 when there are no pages or no words.
    return largest;
}

// A three-page report, its PDF export read back, and the program's printer printing into a file
// beside it, so that each printed sheet can be compared with the export.
struct PaperPrint {
    // The members are set up in declaration order before this body runs, so the report, the
    // temporary folder, the dialogs on ctx and the file path all exist here.
    explicit PaperPrint(AppContext& ctx)
        : dialogs(&ctx)
    {
        // The export is read back from the temporary folder into exported; exportRead and error
        // carry the outcome for the test to check.
        exportRead = readBackPdf(*report, out.path(), exported, error);
        // From here on every print through dialogs goes into paper.pdf.
        printIntoPdf(dialogs.printer(), pdf);
    }
    // Reads the printed file back: empty when every page ends with its footer and no word of the
    // export moved by more than 1 pt drawn at `scale`, else what is wrong. `shift`: the largest move.
    QString sheetsAgree(double scale, double& shift)
    {
        // The printed file is read back into paper; a read failure returns its message.
        if (!readBackPdfFile(pdf, paper, error))
            return error;
        for (int p = 0; p < paper.pageCount(); ++p)
            if (!paper.lines.at(p).last().contains(QStringLiteral("頁次:%1/%2").arg(p + 1).arg(paper.pageCount())))
                return paper.lines.at(p).last();
        shift = largestShift(paper, exported, scale);
        // A shift of -1, meaning the words differ, fails here too; up to 1 pt of movement is
        // accepted.
        return shift >= 0 && shift <= 1.0 ? QString() : QStringLiteral("words moved by %1 pt").arg(shift);
    }

    const std::unique_ptr<ReportDocument> report = reportOfPages(3);
    QTemporaryDir out;
    PdfReadBack exported, paper;
    QString error;
    bool exportRead = false;
    // Built on the test's context. Its printer is the one print() uses, so the tests can set the
    // paper beforehand.
    QtInteraction dialogs;
    const QString pdf = out.filePath(QStringLiteral("paper.pdf"));
};

}  // namespace

class TestFrmPrint : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh home and preview for each test, so queued answers and recorded requests never
        // carry over.
        home = std::make_unique<TestHome>();
        preview = std::make_unique<frmPrint>(home->ctx);
    }
    void cleanup()
    {
        // The preview goes first, as it was built on home's context.
        preview.reset();
        home.reset();
    }

    void resetPageShowsTheExportButtonsForAColumnCount()
    {
        const std::unique_ptr<ReportDocument> report = salesReport(2);
        preview->setReport(report.get());
        // After setReport with this sales report, both table exports are shown.
        preview->show();
        for (const char* name : {"cmdSaveDoc", "cmdSaveXLS"})
            QVERIFY2(button(preview.get(), QLatin1String(name))->isVisible(), name);
        // ResetPage without a column count hides the two table exports; with a count, 23 here,
        // they show again.
        preview->ResetPage();
        for (const char* name : {"cmdSaveDoc", "cmdSaveXLS"})
            QVERIFY2(!button(preview.get(), QLatin1String(name))->isVisible(), name);
        preview->ResetPage(23);
        for (const char* name : {"cmdSaveDoc", "cmdSaveXLS"})
            QVERIFY2(button(preview.get(), QLatin1String(name))->isVisible(), name);
        // The rest of the strip in its order, the print buttons always there.
        QStringList order;
        for (QPushButton* b : preview->findChildren<QPushButton*>())
            order << b->objectName();
        // Sorting by x position reads the strip from left to right, whatever order the children
        // were created in.
        std::sort(order.begin(), order.end(), [this](const QString& a, const QString& b) {
            return button(preview.get(), a)->x() < button(preview.get(), b)->x();
        });
        QCOMPARE(order,
                 QStringList({"cmdSetupPrinter", "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdSaveXLS", "cmdSaveDoc",
                              "cmdSavePdf", "cmdPrintPage", "cmdPrint", "cmdExit"}));
        QCOMPARE(button(preview.get(), QStringLiteral("cmdPrevious"))->toolTip(), QStringLiteral("上一頁"));
        QCOMPARE(preview->windowTitle(), QStringLiteral("報表預覽畫面"));
    }

    // Steps are button names or "key:" and a key name; the page is the one on view after them.
    void navigation_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("page");
        QTest::newRow("starts on 1") << 3 << QStringList{} << 1;
        QTest::newRow("previous on 1") << 3 << QStringList{"cmdPrevious"} << 1;
        QTest::newRow("next") << 3 << QStringList{"cmdNext", "cmdNext"} << 3;
        QTest::newRow("next on the last") << 3 << QStringList{"cmdLast", "cmdNext"} << 3;
        QTest::newRow("previous from the last") << 3 << QStringList{"cmdLast", "cmdPrevious"} << 2;
        QTest::newRow("first") << 3 << QStringList{"cmdNext", "cmdFirst"} << 1;
        QTest::newRow("one page: next") << 1 << QStringList{"cmdNext"} << 1;
        QTest::newRow("one page: last") << 1 << QStringList{"cmdLast"} << 1;
        QTest::newRow("one page: previous") << 1 << QStringList{"cmdPrevious"} << 1;
        QTest::newRow("one page: first") << 1 << QStringList{"cmdFirst"} << 1;
        // From page 1 of 3, PageDown gives 2, then 3, then stays on 3; PageUp returns to 2.
        QTest::newRow("page keys") << 3 << QStringList{"key:PageDown", "key:PageDown", "key:PageDown", "key:PageUp"} << 2;
        // End goes to 3, Home to 1, and PageUp on page 1 stays there.
        QTest::newRow("end and home") << 3 << QStringList{"key:End", "key:Home", "key:PageUp"} << 1;
    }
    void navigation()
    {
        QFETCH(int, pages);
        QFETCH(QStringList, steps);
        QFETCH(int, page);
        const std::unique_ptr<ReportDocument> report = reportOfPages(pages);
        preview->setReport(report.get());
        preview->show();
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        for (const QString& step : steps) {
            if (step.startsWith(QStringLiteral("key:"))) {
                const QString key = step.mid(4);
                // Any name other than the first three falls through to End.
                const Qt::Key k = key == QStringLiteral("PageDown") ? Qt::Key_PageDown
                    : key == QStringLiteral("PageUp")               ? Qt::Key_PageUp
                    : key == QStringLiteral("Home")                 ? Qt::Key_Home
                                                                    : Qt::Key_End;
                // Keys go to the widget with focus, which is why the window has to be active
                // first.
                QTest::keyClick(QApplication::focusWidget(), k);
            } else {
                QTest::mouseClick(button(preview.get(), step), Qt::LeftButton);
            }
        }
        QCOMPARE(preview->pageOnView(), page);
        // The page label reads the page, a slash and the count, for example 2 / 3.
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("lblPage"))->text(), QStringLiteral("%1 / %2").arg(page).arg(pages));
        // A new report starts on its first page.
        preview->setReport(report.get());
        QCOMPARE(preview->pageOnView(), 1);
    }

    // The page on view is drawn on white paper in both views; a click on the strip beside the
    // buttons switches between them, a click on a button does not.
    void viewToggleByTheStrip()
    {
        const std::unique_ptr<ReportDocument> report = reportOfPages(2);
        preview->setReport(report.get());
        preview->resize(1000, 800);
        preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        QWidget* view = preview->findChild<QWidget*>(QStringLiteral("vsp"));
        // Samples every second pixel in both directions. The result is true when some pixel is
        // pure white (paper) and some is dark, with grey below 100 (ink), so a blank or unpainted
        // view fails.
        const auto inkOnPaper = [view] {
            const QImage shot = view->grab().toImage();
            int white = 0, ink = 0;
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2) {
                    const QColor c = shot.pixelColor(x, y);
                    white += c == Qt::white;
                    ink += qGray(c.rgb()) < 100;
                }
            return white > 0 && ink > 0;
        };
        QVERIFY(preview->fittedView());
        QVERIFY(inkOnPaper());
        // Kept to compare with the view's size in the other mode.
        const QSize fitted = view->size();

        QWidget* strip = preview->findChild<QWidget*>(QStringLiteral("vsFrame"));
        // A click on a button, here moving to page 2, leaves the view mode as it was.
        QTest::mouseClick(button(preview.get(), QStringLiteral("cmdNext")), Qt::LeftButton);
        QVERIFY(preview->fittedView());
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->width() - 5, strip->height() / 2));
        QVERIFY(!preview->fittedView());
        QVERIFY(inkOnPaper());
        // At 80 % an A4 page is taller than this window: the view scrolls.
        QVERIFY(view->height() > fitted.height());
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->width() - 5, strip->height() / 2));
        QVERIFY(preview->fittedView());
        // Toggling twice does not change the page chosen before.
        QCOMPARE(preview->pageOnView(), 2);
    }

    void printing_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("askPrinter");
        QTest::addColumn<bool>("printOff");  // 列印 is off while the pages go out
        QTest::newRow("print") << "cmdPrint" << 1 << 3 << false << true;
        QTest::newRow("print key") << "alt+p" << 1 << 3 << false << true;
        QTest::newRow("print the page on view") << "cmdPrintPage" << 2 << 2 << false << false;
        QTest::newRow("choose a printer") << "cmdSetupPrinter" << 1 << 3 << true << false;
    }
    void printing()
    {
        QFETCH(QString, press);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, askPrinter);
        QFETCH(bool, printOff);
        const std::unique_ptr<ReportDocument> report = reportOfPages(3);
        preview->setReport(report.get());
        preview->show();
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        // Page 2 is on view before printing, so printing the page on view asks for pages 2 to 2.
        QTest::mouseClick(button(preview.get(), QStringLiteral("cmdNext")), Qt::LeftButton);
        bool offMeanwhile = false;
        // Runs while the pages go out and records whether cmdPrint was disabled at that moment.
        // Only a full print, by button or Alt+P, disables it.
        home->ui.whilePrinting = [&] { offMeanwhile = !button(preview.get(), QStringLiteral("cmdPrint"))->isEnabled(); };
        if (press == QStringLiteral("alt+p"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        else
            QTest::mouseClick(button(preview.get(), press), Qt::LeftButton);
        // A mnemonic presses its button as a click seen on screen, a moment later.
        QTRY_COMPARE(home->ui.printRequests.size(), 1);
        QCOMPARE(home->ui.printRequests[0].firstPage, first);
        QCOMPARE(home->ui.printRequests[0].lastPage, last);
        // Only cmdSetupPrinter asks for a printer first.
        QCOMPARE(home->ui.printRequests[0].askPrinter, askPrinter);
        QCOMPARE(offMeanwhile, printOff);
        // Whatever happened during printing, the button is enabled again afterwards and no message
        // came up.
        QVERIFY(button(preview.get(), QStringLiteral("cmdPrint"))->isEnabled());
        QVERIFY(home->ui.boxes.isEmpty());
    }

    // A print that fails is reported under the button's name; a cancelled printer choice is not.
    void printFailures_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("logged");
        QTest::newRow("print fails") << "cmdPrint"
                                     << "no printer is available"
                                     << "cmdPrint_Click";
        QTest::newRow("page fails") << "cmdPrintPage"
                                    << "no printer is available"
                                    << "cmdPrintPage_Click";
        QTest::newRow("chosen printer fails") << "cmdSetupPrinter"
                                              << "printer P1 cannot print"
                                              << "cmdSetupPrinter_Click";
        QTest::newRow("choice cancelled") << "cmdSetupPrinter"
                                          << ""
                                          << "";
    }
    void printFailures()
    {
        QFETCH(QString, press);
        QFETCH(QString, error);
        QFETCH(QString, logged);
        const std::unique_ptr<ReportDocument> report = reportOfPages(1);
        preview->setReport(report.get());
        preview->show();
        // The queued answer makes the next print request fail with this text; an empty text is
        // this test's way of cancelling the printer choice.
        home->ui.printFailures << error;
        QTest::mouseClick(button(preview.get(), press), Qt::LeftButton);
        // One request reaches the interaction either way; only the message differs.
        QCOMPARE(home->ui.printRequests.size(), 1);
        if (logged.isEmpty()) {
            QVERIFY(home->ui.boxes.isEmpty());
        } else {
            QCOMPARE(home->ui.boxes.size(), 1);
            // The message names the click handler and carries the failure text.
            QVERIFY(home->ui.boxes[0].text.contains(logged));
            QVERIFY(home->ui.boxes[0].text.contains(error));
        }
        QVERIFY(button(preview.get(), QStringLiteral("cmdPrint"))->isEnabled());
    }

    void noReportPrintsNothing()
    {
        // With no report, the print and page buttons do nothing: no request and no message.
        preview->setReport(nullptr);
        preview->show();
        for (const char* name : {"cmdSetupPrinter", "cmdPrint", "cmdPrintPage", "cmdNext", "cmdLast"})
            QTest::mouseClick(button(preview.get(), QLatin1String(name)), Qt::LeftButton);
        QVERIFY(home->ui.printRequests.isEmpty());
        QVERIFY(home->ui.boxes.isEmpty());
    }

    // Each export asks for a file under the program's name with its own filter and writes its form.
    void exportsWriteTheChosenFile_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("csv") << "cmdSaveDoc"
                             << "csv檔案(*.csv)|*.csv|所有檔案|*.*|"
                             << QByteArray("\xEF\xBB\xBF\xE5\x88\xB8\xE5\x88\xA5,");  // BOM, 券別,
        QTest::newRow("xls") << "cmdSaveXLS"
                             << "xls檔案(*.xls)|*.xls|所有檔案|*.*|" << QByteArray("\xD0\xCF\x11\xE0");
        QTest::newRow("pdf") << "cmdSavePdf"
                             << "pdf檔案(*.pdf)|*.pdf|所有檔案|*.*|" << QByteArray("%PDF");
    }
    void exportsWriteTheChosenFile()
    {
        QFETCH(QString, press);
        QFETCH(QString, filter);
        QFETCH(QByteArray, starts);
        QTemporaryDir out;
        // No extension and a space in the name: the file must be written under exactly this name,
        // with nothing else left beside it, as the folder listing below checks.
        const QString target = out.filePath(QStringLiteral("銷售 報表"));
        const std::unique_ptr<ReportDocument> report = salesReport(2);
        preview->setReport(report.get());
        preview->show();
        // The queued answer plays the user's choice in the save dialog.
        home->ui.saveAnswers << target;
        QTest::mouseClick(button(preview.get(), press), Qt::LeftButton);
        QCOMPARE(home->ui.saveRequests.size(), 1);
        // Every export suggests the same file name.
        QCOMPARE(home->ui.saveRequests[0].suggested, QStringLiteral("QM305報表輸出"));
        QCOMPARE(home->ui.saveRequests[0].filter, filter);
        QVERIFY2(home->ui.boxes.isEmpty(), qPrintable(home->ui.boxes.value(0).text));
        QVERIFY(home->ui.sures.isEmpty());
        const QByteArray written = fileBytes(target);
        // On failure the first 16 bytes are shown in hex.
        QVERIFY2(written.startsWith(starts), written.left(16).toHex().constData());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("銷售 報表")});
    }

    // Each export tells its progress window how far it has got, in rows or pages, up to the whole;
    // a cancel there leaves the file that was at the target as it was and reports nothing.
    void exportProgressAndCancel_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("total");
        // Two report rows under the title row; the workbook's F-row first.
        QTest::newRow("csv") << "cmdSaveDoc"
                             << "正在輸出第 %1 / %2 列" << qint64(3);
        QTest::newRow("xls") << "cmdSaveXLS"
                             << "正在輸出第 %1 / %2 列" << qint64(4);
        QTest::newRow("pdf") << "cmdSavePdf"
                             << "正在輸出第 %1 / %2 頁" << qint64(1);
    }
    void exportProgressAndCancel()
    {
        QFETCH(QString, press);
        QFETCH(QString, text);
        QFETCH(qint64, total);
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("a.out"));
        const std::unique_ptr<ReportDocument> report = salesReport(2);
        preview->setReport(report.get());
        preview->show();
        // Two answers, the same target for the full export and for the cancelled one.
        home->ui.saveAnswers << target << target;
        QTest::mouseClick(button(preview.get(), press), Qt::LeftButton);
        QCOMPARE(home->ui.progresses.size(), 1);
        QCOMPARE(home->ui.progresses[0].text, text);
        QVERIFY(!home->ui.progresses[0].steps.isEmpty());
        // The last reported step is the whole, total of total; for the CSV that is 3 of 3, the
        // title row and two rows.
        QCOMPARE(home->ui.progresses[0].steps.last(), std::make_pair(total, total));
        const QByteArray whole = fileBytes(target);
        QVERIFY(!whole.isEmpty());

        // The interaction cancels the progress window when step 1 is reported.
        home->ui.cancelProgressAt = 1;
        QTest::mouseClick(button(preview.get(), press), Qt::LeftButton);
        QCOMPARE(home->ui.progresses.size(), 2);
        // Reporting stopped at step 1.
        QCOMPARE(home->ui.progresses[1].steps.last().first, qint64(1));
        // The file written by the first export is unchanged byte for byte. The listing, hidden
        // files included, shows no leftover beside it.
        QCOMPARE(fileBytes(target), whole);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.out")});
        QVERIFY2(home->ui.boxes.isEmpty(), qPrintable(home->ui.boxes.value(0).text));
        QVERIFY(home->ui.sures.isEmpty());
    }

    // The program's own progress window: a long PDF export saved from the preview brings it up
    // with its count while the screen keeps running, and the file comes out whole.
    void realProgressWindowDuringALongExport()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is needed");
        // The window shows at once here (half a second in the program); the export runs long enough for several counts.
        const std::unique_ptr<ReportDocument> report = salesReport(100000);
        QtInteraction dialogs(&home->ctx);
        dialogs.setProgressDelay(0);
        // The preview's context now uses the real interaction, so the save goes through a real
        // file dialog, which the callback below answers.
        home->ctx.ui = &dialogs;
        preview->setReport(report.get());
        preview->show();
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("long.pdf"));
        const auto chooser = driveModal([&](QWidget* window) {
            // The callback must be handed a file dialog; the target is selected in it and
            // accepted.
            auto* files = qobject_cast<QFileDialog*>(window);
            QVERIFY(files);
            files->selectFile(target);
            static_cast<QDialog*>(files)->accept();
        });
        QStringList counts;
        QTimer watch;
        // Every 20 ms, records the label of any visible progress window. The timer fires only
        // while events are processed, so counts fill only if the export keeps the event loop
        // running.
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && progress->isVisible())
                    counts << progress->labelText();
        });
        watch.start(20);
        QTest::mouseClick(button(preview.get(), QStringLiteral("cmdSavePdf")), Qt::LeftButton);
        watch.stop();
        QVERIFY(chooser->acted && !chooser->stuck);
        QVERIFY(!counts.isEmpty());
        // Anchored at both ends: the label must be the count text and nothing else, with the
        // report's page count as the whole.
        const QRegularExpression count(QStringLiteral("^正在輸出第 (\\d+) / %1 頁$").arg(report->pageCount()));
        QVERIFY2(count.match(counts.first()).hasMatch(), qPrintable(counts.first()));
        // A later count above the first one shows the window was updated as the export went on.
        QVERIFY2(count.match(counts.last()).captured(1).toInt() > count.match(counts.first()).captured(1).toInt(),
                 qPrintable(counts.join(QLatin1Char(','))));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {target});
        QVERIFY(info.waitForFinished(30000));
        // pdfinfo's page count must match the report's, so the file came out whole.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(report->pageCount()))));
        QVERIFY(home->ui.boxes.isEmpty());
    }

    void csvCarriesTheWholeExportTable()
    {
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("a.csv"));
        const std::unique_ptr<ReportDocument> report = salesReport(2);
        preview->setReport(report.get());
        preview->show();
        home->ui.saveAnswers << target;
        QTest::mouseClick(button(preview.get(), QStringLiteral("cmdSaveDoc")), Qt::LeftButton);
        // The byte order mark is removed before the text is split on CR LF.
        const QStringList lines = QString::fromUtf8(fileBytes(target)).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
        // Three fields and 20 more commas: both rows checked here are padded to 23 fields.
        QCOMPARE(lines.value(0), QStringLiteral("券別,起號,張數") + QString(20, QLatin1Char(',')));
        // Index 2 is the second data row; index 1 is not checked.
        QCOMPARE(lines.value(2), QStringLiteral("A,A00002,2") + QString(20, QLatin1Char(',')));
    }

    void cancelledDialogWritesNothing_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("csv") << "cmdSaveDoc";
        QTest::newRow("xls") << "cmdSaveXLS";
        QTest::newRow("pdf") << "cmdSavePdf";
    }
    void cancelledDialogWritesNothing()
    {
        QFETCH(QString, press);
        // Where a name without a folder would land.
        QTemporaryDir out;
        // The current folder is switched to the temporary one, so a file written under a bare name
        // would show up there.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(out.path()));
        const std::unique_ptr<ReportDocument> report = salesReport(2);
        preview->setReport(report.get());
        preview->show();
        // No value plays a cancelled file dialog.
        home->ui.saveAnswers << std::nullopt;
        QTest::mouseClick(button(preview.get(), press), Qt::LeftButton);
        // Restored right after the click, before any check can return early and leave the process
        // in the temporary folder.
        QDir::setCurrent(before);
        QCOMPARE(home->ui.saveRequests.size(), 1);
        QVERIFY(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        // Nothing named after the suggested file is left in the program folder either.
        QVERIFY(QDir(home->ctx.programDir).entryList({QStringLiteral("QM305*")}).isEmpty());
        QVERIFY(home->ui.boxes.isEmpty());
        QVERIFY(home->ui.sures.isEmpty());
    }

    // A target that cannot be written is reported under the export's logged name; nothing is left.
    void unwritableTarget_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("logged");
        QTest::newRow("csv") << "cmdSaveDoc"
                             << "frmPrint_cmdSaveDoc_Click";
        QTest::newRow("xls") << "cmdSaveXLS"
                             << "frmVSPBlank_Save2XLS";
        QTest::newRow("pdf") << "cmdSavePdf"
                             << "frmPrint_cmdSavePdf_Click";
    }
    void unwritableTarget()
    {
        QFETCH(QString, press);
        QFETCH(QString, logged);
        QTemporaryDir out;
        // A file in a folder that does not exist cannot be created.
        const QString target = out.filePath(QStringLiteral("missing/a.out"));
        const std::unique_ptr<ReportDocument> report = salesReport(2);
        preview->setReport(report.get());
        preview->show();
        home->ui.saveAnswers << target;
        QTest::mouseClick(button(preview.get(), press), Qt::LeftButton);
        QCOMPARE(home->ui.boxes.size(), 1);
        QVERIFY2(home->ui.boxes[0].text.contains(logged), qPrintable(home->ui.boxes[0].text));
        QVERIFY(!QFile::exists(target));
        // The logged name also reaches the error file named in the home's context.
        QVERIFY(readBig5(home->ctx.gErrFile).contains(logged));
    }

    // A pattern workbook that is none: the message names the target, which stays unwritten.
    void unreadablePatternWorkbook()
    {
        QFile pattern(QDir(home->ctx.programDir).filePath(QStringLiteral("Report.xls")));
        QVERIFY(pattern.open(QIODevice::WriteOnly));
        // Text that is not a workbook, placed where the xls export reads its pattern from.
        pattern.write("not a workbook");
        pattern.close();
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("a.xls"));
        const std::unique_ptr<ReportDocument> report = salesReport(2);
        preview->setReport(report.get());
        preview->show();
        home->ui.saveAnswers << target;
        QTest::mouseClick(button(preview.get(), QStringLiteral("cmdSaveXLS")), Qt::LeftButton);
        QCOMPARE(home->ui.sures.size(), 1);
        // Reported as a plain message with no title that names the target, not as an error box.
        QCOMPARE(home->ui.sures[0].form, SureForm::Message);
        QCOMPARE(home->ui.sures[0].title, QString());
        QCOMPARE(home->ui.sures[0].text, QStringLiteral("無法開啟輸出檔:") + target);
        QVERIFY(!QFile::exists(target));
        QVERIFY(home->ui.boxes.isEmpty());
    }

    // The saved PDF holds every page of the report.
    void pdfHoldsEveryPage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is needed");
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("r.pdf"));
        const std::unique_ptr<ReportDocument> report = reportOfPages(3);
        preview->setReport(report.get());
        preview->show();
        home->ui.saveAnswers << target;
        QTest::mouseClick(button(preview.get(), QStringLiteral("cmdSavePdf")), Qt::LeftButton);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {target});
        QVERIFY(info.waitForFinished(30000));
        // Exactly three pages, the report's count.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
    }

    // The program's own preview: maximised, on page 1, left with Esc, the caller's call returns.
    void realPreviewLeftWithEsc()
    {
        QtInteraction dialogs(&home->ctx);
        const std::unique_ptr<ReportDocument> report = reportOfPages(2);
        QString title;
        bool maximised = false;
        int page = 0;
        const auto run = driveModal([&](QWidget* window) {
            title = window->windowTitle();
            // Read while the window is open: the preview opens maximised and on page 1.
            maximised = window->windowState().testFlag(Qt::WindowMaximized);
            // The window handed over is the preview itself, so it can be asked for its page.
            page = static_cast<frmPrint*>(window)->pageOnView();
            QTest::keyClick(window, Qt::Key_Escape);
        });
        // Blocks while the modal preview is open; the callback's Escape ends it.
        dialogs.showReport(*report);
        QVERIFY(run->acted);
        QVERIFY(!run->stuck);
        QCOMPARE(title, QStringLiteral("報表預覽畫面"));
        QVERIFY(maximised);
        QCOMPARE(page, 1);

        // Loaded once: the next report comes up in the same window, and 離開 leaves it too.
        QWidget* second = nullptr;
        const auto again = driveModal([&](QWidget* window) {
            second = window;
            QTest::mouseClick(button(window, QStringLiteral("cmdExit")), Qt::LeftButton);
        });
        dialogs.showReport(*report);
        QVERIFY(again->acted);
        QVERIFY(!again->stuck);
        // The same window object was shown, and it is hidden again after cmdExit.
        QVERIFY(second && !second->isVisible());
    }

    // The real printer dialog: the paper the clerk chose stays for this print and the next ones
    // (A4 until then). On Letter, shorter than A4, the pages are drawn smaller from the corner:
    // every word of the export is there, footers included, where the export puts it at that scale.
    void printerDialogKeepsThePaper()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed");
        PaperPrint print(home->ctx);
        QVERIFY2(print.exportRead, qPrintable(print.error));
        // The printer starts on A4.
        QCOMPARE(print.dialogs.printer().pageLayout().pageSize().id(), QPageSize::A4);
        // The paper is set to Letter before the dialog opens; accepting the dialog unchanged must
        // keep it.
        print.dialogs.printer().setPageSize(QPageSize(QPageSize::Letter));
        bool isPrintDialog = false;
        const auto run = driveModal([&](QWidget* window) {
            // The callback checks that the window is the real print dialog and accepts it as it
            // is.
            isPrintDialog = qobject_cast<QPrintDialog*>(window) != nullptr;
            static_cast<QDialog*>(window)->accept();
        });
        QString error;
        QVERIFY2(print.dialogs.print(*print.report, 1, 3, true, error), qPrintable(error));
        QVERIFY(run->acted && !run->stuck);
        QVERIFY(isPrintDialog);
        QCOMPARE(print.dialogs.printer().pageLayout().pageSize().id(), QPageSize::Letter);
        // Full-page mode measures positions from the sheet's corner, not from inside the printer
        // margins.
        QVERIFY(print.dialogs.printer().fullPage());
        const QSizeF letter = QPageSize(QPageSize::Letter).size(QPageSize::Point);
        // Letter is 792 pt tall against the export's 842 pt, so the pages are drawn at 792 / 842,
        // about 0.94. Letter's 612 pt width would allow more than 1, so the height sets the scale.
        const double scale = letter.height() / print.exported.pageSize.height();
        double shift = -1;
        const QString wrong = print.sheetsAgree(scale, shift);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The printed sheets are Letter-sized.
        QCOMPARE(print.paper.pageSize, letter);
        qInfo("largest shift on Letter paper after the printer dialog, at %.4f: %.2f pt", scale, shift);

        // A second print of page 2 alone, without the dialog, still comes out on Letter, so the
        // choice carries over.
        QVERIFY2(print.dialogs.print(*print.report, 2, 2, false, error), qPrintable(error));
        PdfReadBack paper;
        // The same file is written over and now holds that single page.
        QVERIFY2(readBackPdfFile(print.pdf, paper, error), qPrintable(error));
        QCOMPARE(paper.pageCount(), 1);
        QCOMPARE(paper.pageSize, letter);
    }

    // Printed into a file, each sheet is the paper chosen and every word of a three-page report,
    // footers and last rows included, sits where the PDF export puts it: on A4 to the point, and
    // on other paper from its top left corner, drawn smaller where the sheet is narrower (A5, B5),
    // at its size where it is larger (A3).
    void pagesFitThePaper_data()
    {
        QTest::addColumn<QPageSize::PageSizeId>("sheet");
        QTest::addColumn<double>("scale");
        QTest::newRow("A4, the export's paper") << QPageSize::A4 << 1.0;
        // A5 is 420 x 595 pt against the export's A4 at 595 x 842. The width ratio 420 / 595,
        // about 0.706, is the smaller, so it sets the scale.
        QTest::newRow("A5") << QPageSize::A5 << 420.0 / 595;
        // ISO B5 is 499 x 709 pt: the width ratio 499 / 595, about 0.839, is below the height
        // ratio 709 / 842, about 0.842.
        QTest::newRow("ISO B5") << QPageSize::B5 << 499.0 / 595;
        // A3 is larger both ways, and pages are not enlarged, so the scale stays 1.
        QTest::newRow("A3") << QPageSize::A3 << 1.0;
    }
    void pagesFitThePaper()
    {
        QFETCH(QPageSize::PageSizeId, sheet);
        QFETCH(double, scale);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed");
        PaperPrint print(home->ctx);
        QVERIFY2(print.exportRead, qPrintable(print.error));
        // Only the paper changes; the printer still writes into the PaperPrint file.
        print.dialogs.printer().setPageSize(QPageSize(sheet));
        QString error;
        QVERIFY2(print.dialogs.print(*print.report, 1, 3, false, error), qPrintable(error));
        double shift = -1;
        const QString wrong = print.sheetsAgree(scale, shift);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The sheets have the chosen paper's size in points.
        QCOMPARE(print.paper.pageSize, QSizeF(QPageSize(sheet).sizePoints()));
        qInfo("largest shift between paper and PDF export: %.2f pt", shift);
    }

    void fileDialogFilter_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<QString>("filter");
        // Description and pattern pairs split by bars become Qt filters joined by ;;. A
        // description that already names its pattern in parentheses is kept as it is, and the
        // closing bar may be left off.
        QTest::newRow("csv") << "csv檔案(*.csv)|*.csv|所有檔案|*.*|"
                             << "csv檔案(*.csv);;所有檔案 (*.*)";
        QTest::newRow("no closing bar") << "xls檔案(*.xls)|*.xls"
                                        << "xls檔案(*.xls)";
        // A description naming another pattern gets that pattern appended in parentheses after a
        // space.
        QTest::newRow("other patterns named") << "文字檔(*.txt)|*.csv|"
                                              << "文字檔(*.txt) (*.csv)";
        // Semicolons between patterns become spaces inside the parentheses.
        QTest::newRow("several patterns") << "圖檔|*.png;*.jpg|"
                                          << "圖檔 (*.png *.jpg)";
    }
    void fileDialogFilter()
    {
        QFETCH(QString, pairs);
        QFETCH(QString, filter);
        // The global qualifier reaches the free function, which this slot of the same name would
        // otherwise hide.
        QCOMPARE(::fileDialogFilter(pairs), filter);
    }

    void logo_data()
    {
        QTest::addColumn<QString>("file");  // "png": a 96 x 48 picture at 192 dpi
        QTest::addColumn<QSizeF>("twips");
        // Without a usable picture, the logo falls back to 480 x 480 twips and still has a
        // non-null image.
        QTest::newRow("no file named") << "" << QSizeF(480, 480);
        QTest::newRow("file missing") << "missing.png" << QSizeF(480, 480);
        QTest::newRow("not a picture") << "garbage.png" << QSizeF(480, 480);
        // 96 x 48 pixels at 192 dpi make 0.5 x 0.25 inch; at 1440 twips an inch that is 720 x 360
        // twips.
        QTest::newRow("picture") << "png" << QSizeF(720, 360);
    }
    void logo()
    {
        QFETCH(QString, file);
        QFETCH(QSizeF, twips);
        QString path;
        if (file == QStringLiteral("png")) {
            QImage image(96, 48, QImage::Format_RGB32);
            image.fill(Qt::blue);
            // Dots per metre from dots per inch: 192 / 0.0254, about 7559.
            image.setDotsPerMeterX(qRound(192 / 0.0254));
            image.setDotsPerMeterY(qRound(192 / 0.0254));
            path = home->file(QStringLiteral("bin/logo.png"));
            QVERIFY(image.save(path));
        } else if (file == QStringLiteral("garbage.png")) {
            path = home->file(QStringLiteral("bin/garbage.png"));
            // The file is closed, and its bytes written, when f leaves this block, before
            // reportLogo reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no picture here");
        } else if (!file.isEmpty()) {
            // A name under the home where no file was written.
            path = home->file(file);
        }
        const ReportLogo logo = reportLogo(path);
        QVERIFY(!logo.image.isNull());
        QCOMPARE(logo.twips.toSize(), twips.toSize());
        // Only the real picture shows its blue in the corner; the fallback image does not.
        QCOMPARE(logo.image.pixelColor(0, 0) == QColor(Qt::blue), file == QStringLiteral("png"));
    }

private:
    // Recreated in init() and released in cleanup() around every test.
    std::unique_ptr<TestHome> home;
    std::unique_ptr<frmPrint> preview;
};

QX_TEST_MAIN(TestFrmPrint)
#include "tst_frmprint.moc"

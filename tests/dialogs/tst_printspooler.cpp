#include "dialogs/qtinteraction.h"
#include "pdfreadback.h"
#include "salesreports.h"
#include "testmain.h"

#include <QDir>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <pwd.h>
#include <unistd.h>

// Printing through the print system for real: the private CUPS scheduler the test script started
// (scripts/cups-server.sh; QX_TEST_CUPS_SERVER names it, QX_TEST_CUPS_DIR its folder) with its
// PDF printer QX_PDF, whose finished jobs come out as files in the folder's out/.

namespace {

const QString kPrinter = QStringLiteral("QX_PDF");

QString spoolerOutput()
{
    return qEnvironmentVariable("QX_TEST_CUPS_DIR") + QStringLiteral("/out");
}

struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

Ran run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    Ran ran;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.exitCode = process.exitCode();
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

// Runs an administration command of the print system that must succeed.
#define QX_SPOOLER(program, ...)                                                                                                 \
    do {                                                                                                                         \
        const Ran ran = run(QStringLiteral(program), {__VA_ARGS__});                                                             \
        QVERIFY2(ran.exitCode == 0, qPrintable(QStringLiteral(program) + QLatin1Char(' ') + ran.err));                           \
    } while (false)

// The jobs the scheduler still holds for the printer, one line each.
QStringList jobs()
{
    const Ran ran = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), kPrinter});
    if (ran.exitCode != 0)
        return {QStringLiteral("lpstat failed: ") + ran.err};
    return ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A job's attributes as the scheduler keeps them (name to value), read over IPP.
QMap<QString, QString> jobAttributes(const QString& jobId)
{
    const QString uri =
        QStringLiteral("ipp://%1/jobs/%2").arg(qEnvironmentVariable("QX_TEST_CUPS_SERVER"), jobId.section(QLatin1Char('-'), -1));
    const Ran ran = run(QStringLiteral("ipptool"),
                        {QStringLiteral("-tv"), uri, QStringLiteral("/usr/share/cups/ipptool/get-job-attributes.test")});
    QMap<QString, QString> attributes;
    static const QRegularExpression line(QStringLiteral("^\\s+([a-z-]+) \\([^)]*\\) = (.*)$"));
    for (const QString& text : ran.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            attributes.insert(m.captured(1), m.captured(2));
    }
    return attributes;
}

// The clerk at the screen while a print runs: reads each message box and closes it, and watches
// the progress window, pressing its 取消 once `cancelWhen` says so for the text it shows.
class Clerk {
public:
    Clerk()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }

    std::function<bool(const QString& label)> cancelWhen;
    QStringList labels;    // each text the progress window showed
    QStringList messages;  // each message box

private:
    void look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                messages << box->text();
                box->done(QMessageBox::Ok);
            } else if (auto* progress = qobject_cast<QProgressDialog*>(window)) {
                if (labels.isEmpty() || labels.last() != progress->labelText())
                    labels << progress->labelText();
                if (cancelWhen && cancelWhen(progress->labelText())) {
                    cancelWhen = nullptr;
                    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                }
            }
        }
    }

    QTimer m_timer;
};

// The page the progress window counts while the job is made, 0 for another text.
int pageShown(const QString& label)
{
    static const QRegularExpression count(QStringLiteral("^正在列印第 (\\d+) / \\d+ 頁$"));
    return count.match(label).captured(1).toInt();
}

}  // namespace

class TestPrintSpooler : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QX_TEST_CUPS_SERVER") || qEnvironmentVariableIsEmpty("QX_TEST_CUPS_DIR"))
            QSKIP("no CUPS test scheduler configured (QX_TEST_CUPS_SERVER, QX_TEST_CUPS_DIR unset)");
        qputenv("CUPS_SERVER", qgetenv("QX_TEST_CUPS_SERVER"));
        // The print's own files go to the system's temporary folder: here one the test can look into.
        QVERIFY(m_temp.isValid());
        qputenv("TMPDIR", m_temp.path().toUtf8());
        QCOMPARE(QDir::tempPath(), m_temp.path());
    }
    void init()
    {
        // What others (Qt's runtime folder) keep there; the print leaves nothing besides.
        m_tempBefore = filesIn(m_temp.path());
        QCOMPARE(jobs(), QStringList());
        QVERIFY(filesIn(spoolerOutput()).isEmpty());
    }
    void cleanup()
    {
        qputenv("CUPS_SERVER", qgetenv("QX_TEST_CUPS_SERVER"));
        for (const char* program : {"cupsenable", "cupsaccept"})
            run(QLatin1String(program), {kPrinter});
        run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), kPrinter, QStringLiteral("-u"), QStringLiteral("allow:all")});
        run(QStringLiteral("cancel"), {QStringLiteral("-a"), kPrinter});
        for (const QString& name : filesIn(spoolerOutput()))
            QFile::remove(QDir(spoolerOutput()).filePath(name));
    }

    // A job of thousands of pages stopped in its progress window at page 100: nothing reached the
    // print system, no file is left anywhere, and the clerk is told.
    void stoppedWhileTheJobIsMade_data()
    {
        QTest::addColumn<bool>("intoFile");
        QTest::newRow("printer") << false;
        QTest::newRow("print to file") << true;
    }
    void stoppedWhileTheJobIsMade()
    {
        QFETCH(bool, intoFile);
        const ReportDocument& report = longReport();
        QtInteraction dialogs;
        dialogs.setProgressDelay(0);
        dialogs.printer().setPrinterName(kPrinter);
        QTemporaryDir out(m_scratch.filePath(QStringLiteral("XXXXXX")));
        if (intoFile) {
            dialogs.printer().setOutputFormat(QPrinter::PdfFormat);
            dialogs.printer().setOutputFileName(out.filePath(QStringLiteral("paper.pdf")));
        }
        Clerk clerk;
        clerk.cancelWhen = [](const QString& label) { return pageShown(label) >= 100; };
        QString error;
        QVERIFY(!dialogs.print(report, 1, report.pageCount(), false, error));
        QCOMPARE(error, QString());
        QVERIFY(!clerk.labels.isEmpty());
        const int stoppedAt = pageShown(clerk.labels.last());
        QVERIFY2(stoppedAt >= 100 && stoppedAt < report.pageCount(), qPrintable(clerk.labels.last()));
        QCOMPARE(clerk.messages.size(), 1);
        QVERIFY2(clerk.messages[0].startsWith(QStringLiteral("列印已取消")), qPrintable(clerk.messages[0]));
        QVERIFY2(clerk.messages[0].contains(intoFile ? QStringLiteral("沒有寫出檔案") : QStringLiteral("沒有送出任何頁面")),
                 qPrintable(clerk.messages[0]));
        QCOMPARE(jobs(), QStringList());
        QCOMPARE(filesIn(spoolerOutput()), QStringList());
        QCOMPARE(filesIn(out.path()), QStringList());
        QCOMPARE(leftInTemp(), QString());
    }

    // A job left to run comes out of the printer as the PDF export shows the same pages: as many,
    // with the same text, on the paper chosen.
    void finishedJobIsThePdfExport_data()
    {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("whole report on A4") << QPageSize::A4 << 1 << 3;
        QTest::newRow("one page on Letter") << QPageSize::Letter << 2 << 2;
    }
    void finishedJobIsThePdfExport()
    {
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(int, first);
        QFETCH(int, last);
        const std::unique_ptr<ReportDocument> report = reportOfPages(3);
        QtInteraction dialogs;
        dialogs.printer().setPrinterName(kPrinter);
        dialogs.printer().setPageSize(QPageSize(paper));
        Clerk clerk;
        QString error;
        QVERIFY2(dialogs.print(*report, first, last, false, error), qPrintable(error));
        QCOMPARE(clerk.messages, QStringList());
        // The print watched its job through.
        QCOMPARE(jobs(), QStringList());
        QCOMPARE(leftInTemp(), QString());
        const QStringList printed = filesIn(spoolerOutput());
        QCOMPARE(printed.size(), 1);

        QTemporaryDir out(m_scratch.filePath(QStringLiteral("XXXXXX")));
        PdfReadBack paperPages, exported;
        QVERIFY2(readBackPdfFile(QDir(spoolerOutput()).filePath(printed[0]), paperPages, error), qPrintable(error));
        QVERIFY2(readBackPdf(*report, out.path(), exported, error), qPrintable(error));
        QCOMPARE(paperPages.pageCount(), last - first + 1);
        for (int p = 0; p < paperPages.pageCount(); ++p)
            QCOMPARE(paperPages.lines.at(p), exported.lines.at(first - 1 + p));
        QCOMPARE(paperPages.pageSize.toSize(), QPageSize(paper).sizePoints());
    }

    // While the job waits at a stopped printer, 取消 withdraws it from the print system. Meanwhile
    // the scheduler holds it as the printer dialog asked: copies, paper (by this printer's name for
    // it), sides and the report's title.
    void withdrawnWhileQueued_data()
    {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QPrinter::DuplexMode>("duplex");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("sides");
        QTest::newRow("A4, one side") << QPageSize::A4 << 1 << QPrinter::DuplexNone << "A4"
                                      << "one-sided";
        QTest::newRow("Letter, two copies, long edge") << QPageSize::Letter << 2 << QPrinter::DuplexLongSide << "AnsiA"
                                                       << "two-sided-long-edge";
        QTest::newRow("ISO B5, short edge") << QPageSize::B5 << 1 << QPrinter::DuplexShortSide << "ISOB5"
                                            << "two-sided-short-edge";
    }
    void withdrawnWhileQueued()
    {
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(int, copies);
        QFETCH(QPrinter::DuplexMode, duplex);
        QFETCH(QString, media);
        QFETCH(QString, sides);
        QX_SPOOLER("cupsdisable", kPrinter);
        const std::unique_ptr<ReportDocument> report = reportOfPages(3);
        QtInteraction dialogs;
        dialogs.setProgressDelay(0);
        dialogs.printer().setPrinterName(kPrinter);
        dialogs.printer().setPageSize(QPageSize(paper));
        dialogs.printer().setCopyCount(copies);
        dialogs.printer().setDuplex(duplex);
        Clerk clerk;
        QString jobId;
        QMap<QString, QString> held;
        clerk.cancelWhen = [&](const QString& label) {
            static const QRegularExpression sent(QStringLiteral("^列印工作 (\\S+) 已送交印表機 QX_PDF"));
            jobId = sent.match(label).captured(1);
            if (!jobId.isEmpty())
                held = jobAttributes(jobId);
            return !jobId.isEmpty();
        };
        QString error;
        QVERIFY(!dialogs.print(*report, 1, 3, false, error));
        QCOMPARE(error, QString());
        QVERIFY(!jobId.isEmpty());
        QCOMPARE(held.value(QStringLiteral("job-state")), QStringLiteral("pending"));
        QCOMPARE(held.value(QStringLiteral("copies")), QString::number(copies));
        QCOMPARE(held.value(QStringLiteral("media")), media);
        QCOMPARE(held.value(QStringLiteral("sides")), sides);
        QCOMPARE(held.value(QStringLiteral("job-name")), report->title());
        QCOMPARE(clerk.messages.size(), 1);
        QVERIFY2(clerk.messages[0].contains(QStringLiteral("列印工作 %1 已從印表機 QX_PDF 撤回").arg(jobId)),
                 qPrintable(clerk.messages[0]));
        QCOMPARE(jobs(), QStringList());
        QCOMPARE(leftInTemp(), QString());
    }

    // 取消 pressed just after the job went through: the clerk is told it printed, not that the
    // withdrawal failed, and the print counts as printed.
    void printedBeforeTheWithdrawal()
    {
        QX_SPOOLER("cupsdisable", kPrinter);
        const std::unique_ptr<ReportDocument> report = reportOfPages(1);
        QtInteraction dialogs;
        dialogs.setProgressDelay(0);
        dialogs.printer().setPrinterName(kPrinter);
        Clerk clerk;
        QString jobId;
        bool printedMeanwhile = false;
        clerk.cancelWhen = [&](const QString& label) {
            static const QRegularExpression sent(QStringLiteral("^列印工作 (\\S+) 已送交印表機 QX_PDF"));
            jobId = sent.match(label).captured(1);
            if (jobId.isEmpty())
                return false;
            // The print looks at the queue again only once this answer is given: the job goes
            // through in between, waited for without running the print's events.
            run(QStringLiteral("cupsenable"), {kPrinter});
            for (int tries = 0; tries < 300 && !printedMeanwhile; ++tries) {
                printedMeanwhile = jobs().isEmpty();
                if (!printedMeanwhile)
                    QThread::msleep(100);
            }
            return true;
        };
        QString error;
        QVERIFY2(dialogs.print(*report, 1, 1, false, error), qPrintable(error));
        QVERIFY(printedMeanwhile);
        QCOMPARE(clerk.messages.size(), 1);
        QVERIFY2(clerk.messages[0].contains(QStringLiteral("列印工作 %1 已在印表機 QX_PDF 印出").arg(jobId)),
                 qPrintable(clerk.messages[0]));
        QVERIFY(QTest::qWaitFor([] { return filesIn(spoolerOutput()).size() == 1; }, 30000));
        QCOMPARE(leftInTemp(), QString());
    }

    // A job still waiting when the watch ends stays with the print system: only the clerk withdraws.
    void leftQueuedAfterTheWatch()
    {
        QX_SPOOLER("cupsdisable", kPrinter);
        const std::unique_ptr<ReportDocument> report = reportOfPages(1);
        QtInteraction dialogs;
        dialogs.setJobWatch(0);
        dialogs.printer().setPrinterName(kPrinter);
        Clerk clerk;
        QString error;
        QVERIFY2(dialogs.print(*report, 1, 1, false, error), qPrintable(error));
        QCOMPARE(clerk.messages.size(), 1);
        QVERIFY2(clerk.messages[0].contains(QStringLiteral("仍在印表機 QX_PDF 的佇列中")), qPrintable(clerk.messages[0]));
        QCOMPARE(jobs().size(), 1);
    }

    // A print the print system cannot take fails with a message naming why, and leaves no job and no file.
    void refused_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("message");
        QTest::newRow("printer removed after it was chosen") << "removed"
                                                             << "列印系統中沒有印表機 QX_GONE";
        QTest::newRow("printer refusing jobs") << "rejecting"
                                               << "印表機 QX_PDF 目前不接受列印工作";
        QTest::newRow("clerk not allowed on the printer") << "user denied"
                                                          << "印表機 QX_PDF 沒有收下列印工作（";
        QTest::newRow("no scheduler") << "no scheduler"
                                      << "列印系統（CUPS）沒有在執行";
    }
    void refused()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, message);
        const std::unique_ptr<ReportDocument> report = reportOfPages(2);
        QtInteraction dialogs;
        dialogs.printer().setPrinterName(kPrinter);
        QTemporaryDir nowhere(m_scratch.filePath(QStringLiteral("XXXXXX")));
        if (trouble == QStringLiteral("removed")) {
            QX_SPOOLER("lpadmin", QStringLiteral("-p"), QStringLiteral("QX_GONE"), QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("cups-pdf:/gone"), QStringLiteral("-P"),
                       QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"));
            dialogs.printer().setPrinterName(QStringLiteral("QX_GONE"));
            QCOMPARE(dialogs.printer().printerName(), QStringLiteral("QX_GONE"));
            QX_SPOOLER("lpadmin", QStringLiteral("-x"), QStringLiteral("QX_GONE"));
        } else if (trouble == QStringLiteral("rejecting")) {
            QX_SPOOLER("cupsreject", kPrinter);
        } else if (trouble == QStringLiteral("user denied")) {
            QX_SPOOLER("lpadmin", QStringLiteral("-p"), kPrinter, QStringLiteral("-u"),
                       QStringLiteral("deny:") + QString::fromLocal8Bit(getpwuid(getuid())->pw_name));
        } else {
            qputenv("CUPS_SERVER", nowhere.filePath(QStringLiteral("cups.sock")).toUtf8());
        }
        Clerk clerk;
        QString error;
        QVERIFY(!dialogs.print(*report, 1, 2, false, error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(clerk.messages, QStringList());
        qputenv("CUPS_SERVER", qgetenv("QX_TEST_CUPS_SERVER"));
        QCOMPARE(jobs(), QStringList());
        QCOMPARE(leftInTemp(), QString());
    }

private:
    // What appeared in the temporary folder since the test began.
    QString leftInTemp() const
    {
        QStringList left = filesIn(m_temp.path());
        for (const QString& name : m_tempBefore)
            left.removeOne(name);
        return left.join(QStringLiteral(", "));
    }

    // A report of over three thousand pages, made once.
    const ReportDocument& longReport()
    {
        if (!m_long) {
            const int perPage = salesReport(1000)->pageCount();
            m_long = salesReport(3000 * 1000 / perPage + 1000);
        }
        return *m_long;
    }

    QTemporaryDir m_scratch;  // the test's own files, made before the print's temporary folder
    QTemporaryDir m_temp;
    QStringList m_tempBefore;
    std::unique_ptr<ReportDocument> m_long;
};

QX_TEST_MAIN(TestPrintSpooler)
#include "tst_printspooler.moc"

// Builds the sales report of 10,000 and 100,000 list rows and writes it as PDF, CSV and .xls,
// beside the time of loading the same rows into the browse list, which is what the clerk waited
// for before pressing print. Each size runs in a fresh process: a first round (what the clerk meets) and a
// warm round. Peak memory (ru_maxrss) is read after every step, so a layout that grew with the
// page count would show; each export's own peak is read as well (the kernel's high-water mark is
// set back to the present before it), beside the memory the process held once the report was
// built. Not a test: it prints figures and asserts nothing about time.
//
//   bench_report                            fills a database and runs the fresh processes
//   bench_report --fresh <database> <rows>  one fresh process (run by the first form)
#include "benchlist.h"
#include "frame/appcontext.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "dialogs/flexgrid.h"
#include "reports/csvwriter.h"
#include "reports/salesreport.h"
#include "reports/xlsworkbook.h"
#include "screen/browselist.h"
#include "screen/printfields.h"
#include "tickets/salesqueries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kSizes[] = {10000, 100000};
constexpr int kMostRows = 100000;
// The list columns printed, at widths a clerk would give them: record number, type, name,
// first and last number, issue date, count, price, amount, customer, store. Landscape paper.
struct Printed {
    int column;
    int widthTwips;
};
constexpr Printed kPrinted[] = {{0, 900}, {3, 700},  {4, 1500}, {5, 1300},  {6, 1300}, {7, 1300},
                                {9, 700}, {10, 800}, {11, 900}, {12, 1500}, {19, 900}};

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The process's high-water mark of resident memory set back to what it holds now, so that the
// next step's own peak can be read.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A figure of /proc/self/status in MB: "VmHWM" the resident memory's high-water mark since the
// last reset, "VmRSS" the resident memory now.
long statusMb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

template <typename Step> qint64 measure(Step step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.elapsed();
}

// What PrintReport hands the layout: the printed columns, marked and sized as a clerk would, of
// every list row, through the screen's own request builder.
SalesReportRequest requestFrom(FlexGrid& fg)
{
    ReturnPrintField(fg);
    for (const Printed& p : kPrinted) {
        fg.setColWidth(p.column, p.widthTwips);
        SetPrintField(fg, p.column, false);
    }
    SalesReportRequest request = printRequest(fg, QStringLiteral("票券銷售統計表"), QString(), 10);
    request.stamp.customerName = QStringLiteral("幸福百貨台北店");
    request.stamp.printedAt = QStringLiteral("2024/1/2 下午 03:04:05");
    request.stamp.logo = builtInLogo();
    request.stamp.logoTwips = imageSizeTwips(request.stamp.logo);
    return request;
}

// One round: load, build, write. Prints one line; false when a step failed.
bool round(AppContext& ctx, FlexGrid& fg, const QString& sql, int rows, const QString& folder, const char* name)
{
    const qint64 load = measure([&] { LoadFG(ctx, fg, sql); });
    const long rssLoaded = peakRssMb();
    if (fg.Rows() - FlexGrid::FixedRows != rows) {
        std::fprintf(stderr, "loaded %d of %d rows\n", fg.Rows() - FlexGrid::FixedRows, rows);
        return false;
    }
    SalesReport report;
    const qint64 build = measure([&] { report = buildSalesReport(requestFrom(fg)); });
    const long rssBuilt = peakRssMb();
    const long heldByReport = statusMb("VmRSS");
    if (!report.document) {
        std::fprintf(stderr, "no document: outcome %d\n", int(report.outcome));
        return false;
    }
    const QString pdfPath = QDir(folder).filePath(QStringLiteral("report.pdf"));
    QString error;
    bool written = false;
    resetPeak();
    const qint64 pdf = measure([&] {
        QSaveFile file(pdfPath);
        written = file.open(QIODevice::WriteOnly) && report.document->writePdf(file, error) && file.commit();
    });
    const long rssPdf = peakRssMb();
    const long pdfPeak = statusMb("VmHWM");
    if (!written) {
        std::fprintf(stderr, "PDF not written: %s\n", qPrintable(error));
        return false;
    }
    // The exports save the document's export table, as the preview's two save buttons do.
    const ExportTable& table = report.document->exportTable();
    bool csvSaved = false;
    resetPeak();
    const qint64 csv = measure([&] { csvSaved = writeCsv(table, QDir(folder).filePath(QStringLiteral("report.csv")), error); });
    const long csvPeak = statusMb("VmHWM");
    XlsOutcome xlsSaved;
    resetPeak();
    const qint64 xls = measure([&] { xlsSaved = saveNewWorkbook(table, QDir(folder).filePath(QStringLiteral("report.xls"))); });
    const long xlsPeak = statusMb("VmHWM");
    const long rssExports = peakRssMb();
    if (!csvSaved || xlsSaved.result != XlsOutcome::Saved) {
        std::fprintf(stderr, "export failed: %s%s\n", qPrintable(error), qPrintable(xlsSaved.error));
        return false;
    }

    const auto ratio = [load](qint64 ms) { return load > 0 ? double(ms) / double(load) : 0.0; };
    std::printf("%6d rows, %s round: LoadFG %lld ms; report %lld ms (%.2f x LoadFG), %d pages %s; "
                "PDF %lld ms (%.2f x LoadFG), %.1f MB; CSV %lld ms (%.2f x LoadFG); XLS %lld ms (%.2f x LoadFG); "
                "peak RSS after load %ld MB, after report %ld MB, after PDF %ld MB, after the exports %ld MB; "
                "held once the report was built %ld MB; peak during PDF %ld MB (%+ld), CSV %ld MB (%+ld), XLS %ld MB (%+ld)\n",
                rows, name, load, build, ratio(build), report.document->pageCount(),
                report.outcome == SalesReport::Landscape ? "landscape" : "portrait", pdf, ratio(pdf),
                QFileInfo(pdfPath).size() / 1e6, csv, ratio(csv), xls, ratio(xls), rssLoaded, rssBuilt, rssPdf, rssExports,
                heldByReport, pdfPeak, pdfPeak - heldByReport, csvPeak, csvPeak - heldByReport, xlsPeak, xlsPeak - heldByReport);
    std::fflush(stdout);
    return true;
}

int freshProcess(const QString& database, int rows)
{
    AppContext ctx;
    QTemporaryDir dir;
    if (!openListDatabase(ctx, database, dir.filePath(QStringLiteral("bench.ERR"))))
        return 1;
    const QString sql = sales::listSql(QStringLiteral(" Where  1 = 1  And RNo <= %1").arg(rows));
    FlexGrid fg;
    InitFgList(fg);
    const bool ok = round(ctx, fg, sql, rows, dir.path(), "first") && round(ctx, fg, sql, rows, dir.path(), "warm ");
    closeConnection(ctx.gConn);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("--fresh"))
        return freshProcess(args[2], args[3].toInt());

    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("QX.db"));
    if (!makeListDatabase(database, kMostRows))
        return 1;
    for (int rows : kSizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fresh"), database, QString::number(rows)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "fresh process for %d rows failed\n", rows);
            return 1;
        }
    }
    return 0;
}

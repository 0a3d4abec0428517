#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

// A print job as the print system's `lp` is told it: the printer dialog's choices and a title.
struct CupsJob {
    QString printer;
    int copies = 1;
    bool collate = true;
    QString media;  // a paper name the print system knows ("A4", "Letter") or "Custom.WxHmm"
    QString sides;  // "one-sided", "two-sided-long-edge", "two-sided-short-edge"; empty: the printer's own
    QString title;

    // The printer, copies, paper and duplex the printer dialog left in `printer`.
    static CupsJob of(const QPrinter& printer, const QString& title);
};

// The print system (CUPS) through its standard commands, run without a shell and each within a
// bound; the scheduler is the one the environment names (CUPS_SERVER) or the system's own. Each
// failure is told in Chinese with the command's own words.
namespace cupsqueue {

// Why `printer` cannot take a job now (no scheduler, no such printer, refusing jobs), or empty
// when it can.
QString refusal(const QString& printer);
// Hands the file `pdf` to the print system: the id of the job ("printer-12"), or empty with `error` set.
QString submit(const QString& pdf, const CupsJob& job, QString& error);
// Whether job `jobId` of `printer` is still waiting or printing (pending, held or processing);
// nothing, with `error` set, when the scheduler cannot tell.
std::optional<bool> queued(const QString& printer, const QString& jobId, QString& error);
// Withdraws job `jobId`; false with `error` set when the print system refused (the job was already done).
bool withdraw(const QString& jobId, QString& error);

}  // namespace cupsqueue

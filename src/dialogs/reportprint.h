#pragma once
#include <QString>

class Interaction;
class QPrinter;
class ReportDocument;
struct PdfPages;

// How long a print keeps the clerk: before its progress window shows, and at most while the job
// handed to the print system waits or prints, 取消 withdrawing it meanwhile.
struct PrintWaits {
    int progressDelayMs = 0;
    int jobWatchMs = 0;
};

// Prints `pages` of `report` where the printer dialog left `printer`. The whole job is made first,
// as PDF, in a progress window whose 取消 stops it with nothing sent; only a finished job goes to
// the printer through the print system, or, printing to a file, into that file (put in place
// whole). The clerk is told in `ui` when a print was cancelled or withdrawn. False when nothing
// was printed: cancelled or withdrawn (`error` empty) or failed (`error` says why, in Chinese).
bool printReport(Interaction& ui, const ReportDocument& report, const QPrinter& printer, const PdfPages& pages,
                 const PrintWaits& waits, QString& error);

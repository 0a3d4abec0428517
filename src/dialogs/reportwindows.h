#pragma once
#include <QString>

class AppContext;
class ReportDocument;

// The windows of a finished report: its preview and the printer. The program's interaction
// offers them beside its dialogs, a test's interaction may; a service without a screen has none.
class ReportWindows {
public:
    virtual ~ReportWindows() = default;
    // The report preview window (frmPrint), modal: returns when the user leaves it, true when
    // any of the report was printed from it.
    virtual bool showReport(ReportDocument& report) = 0;
    // Prints pages firstPage..lastPage (from 1) on the current printer; with `askPrinter` the
    // print dialog chooses the printer first. Pages laid out for larger paper than the printer's
    // are drawn smaller to fit it. False when nothing was printed: the dialog or the progress
    // window was cancelled or the job withdrawn (`error` empty) or printing failed (`error` says why).
    virtual bool print(const ReportDocument& report, int firstPage, int lastPage, bool askPrinter, QString& error) = 0;
};

// The report windows of `ctx`'s interaction, or null when it has none.
ReportWindows* reportWindows(const AppContext& ctx);

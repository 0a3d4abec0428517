#pragma once
#include "frame/interaction.h"
#include "dialogs/reportwindows.h"

#include <QList>
#include <QQueue>
#include <functional>

// Answers the program's dialogs from a script and records what they were asked.
class ScriptedInteraction : public Interaction, public ReportWindows {
public:
    struct Box {
        BoxIcon icon;
        QString caption;
        QString text;
        BoxButtons buttons;
        std::optional<BoxAnswer> defaultButton;
    };

    QList<Box> boxes;
    QList<SureRequest> sures;
    QList<PickRequest> picks;
    QList<QDate> dateRequests;
    QList<std::pair<QString, bool>> numKeyRequests;  // start text, minus key shown
    struct SaveRequest {
        QString suggested;
        QString filter;
    };
    struct PrintRequest {
        int firstPage;
        int lastPage;
        bool askPrinter;
    };
    QList<SaveRequest> saveRequests;
    // Each progress window asked for: its text and the steps it was told, in order.
    struct Progress {
        QString text;
        QList<std::pair<qint64, qint64>> steps;  // done, total
    };
    QList<Progress> progresses;
    // The first step with at least this many done answers Cancel.
    std::optional<qint64> cancelProgressAt;
    QList<PrintRequest> printRequests;
    int reportsShown = 0;
    int beeps = 0;

    QQueue<BoxAnswer> boxAnswers;            // default Ok
    QQueue<bool> sureAnswers;                // default true
    QQueue<std::optional<int>> pickAnswers;  // default: no choice
    QQueue<std::optional<QDate>> dateAnswers;
    QQueue<std::optional<QString>> numKeyAnswers;       // default: left
    QStringList signInProblems;                         // what each sign-in showed
    QQueue<std::optional<SignInAnswer>> signInAnswers;  // default: left
    QQueue<std::optional<QString>> saveAnswers;         // default: cancelled
    // Each print that does not go out: its error, or an empty text for a cancelled print dialog.
    QQueue<QString> printFailures;  // default: printed
    // Look at the report while the preview would show it, and at the caller while it prints.
    std::function<void(ReportDocument&)> onReport;
    bool printedFromPreview = true;  // what the clerk did in the preview
    std::function<void()> whilePrinting;
    // What happens elsewhere while a box is up (another workstation, say).
    std::function<void()> whileBoxShown;

    void beep() override { ++beeps; }
    BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                  std::optional<BoxAnswer> defaultButton) override
    {
        boxes.append({icon, caption, text, buttons, defaultButton});
        if (whileBoxShown)
            whileBoxShown();
        return boxAnswers.isEmpty() ? BoxAnswer::Ok : boxAnswers.dequeue();
    }
    bool sure(const SureRequest& request) override
    {
        sures.append(request);
        return sureAnswers.isEmpty() ? true : sureAnswers.dequeue();
    }
    std::optional<int> pick(const PickRequest& request) override
    {
        picks.append(request);
        return pickAnswers.isEmpty() ? std::nullopt : pickAnswers.dequeue();
    }
    std::optional<QDate> pickDate(const QDate& start) override
    {
        dateRequests.append(start);
        return dateAnswers.isEmpty() ? std::nullopt : dateAnswers.dequeue();
    }
    std::optional<QString> numKey(const QString& start, bool showNeg) override
    {
        numKeyRequests.append({start, showNeg});
        return numKeyAnswers.isEmpty() ? std::nullopt : numKeyAnswers.dequeue();
    }
    std::optional<SignInAnswer> signIn(const QString& problem) override
    {
        signInProblems.append(problem);
        return signInAnswers.isEmpty() ? std::nullopt : signInAnswers.dequeue();
    }
    bool showReport(ReportDocument& report) override
    {
        ++reportsShown;
        if (onReport)
            onReport(report);
        return printedFromPreview;
    }
    std::optional<QString> saveFileName(const QString& suggested, const QString& filter) override
    {
        saveRequests.append({suggested, filter});
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
    }
    bool print(const ReportDocument&, int firstPage, int lastPage, bool askPrinter, QString& error) override
    {
        printRequests.append({firstPage, lastPage, askPrinter});
        if (whilePrinting)
            whilePrinting();
        if (printFailures.isEmpty())
            return true;
        error = printFailures.dequeue();
        return false;
    }
    std::unique_ptr<ProgressWindow> progress(const QString& text) override
    {
        struct Window : ProgressWindow {
            ScriptedInteraction* ui;
            qsizetype index;
            Window(ScriptedInteraction* u, qsizetype i)
                : ui(u)
                , index(i)
            {}
            bool step(qint64 done, qint64 total) override
            {
                ui->progresses[index].steps.append({done, total});
                return !ui->cancelProgressAt || done < *ui->cancelProgressAt;
            }
        };
        progresses.append({text, {}});
        return std::make_unique<Window>(this, progresses.size() - 1);
    }
    void processEvents() override {}
    void restoreCursor() override {}
};

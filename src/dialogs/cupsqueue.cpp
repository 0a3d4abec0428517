/*
 * Talks to the CUPS print system through its command-line tools: lpstat asks whether a printer
 * accepts work and whether a job is still queued, lp submits a PDF, and cancel withdraws a job.
 * Each command goes through run, which waits for it and hands back its exit code and text. The
 * functions turn that answer into a message for the clerk, which is empty when all went well.
 * CupsJob::of captures the printer dialog's settings, so that submit can pass them on as lp
 * options. The job id that submit returns is what queued and withdraw take later.
 */
#include "dialogs/cupsqueue.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace {

// A question to the scheduler is answered at once; a job's file goes over in the submission.
constexpr int kAskMs = 15000;
constexpr int kSubmitMs = 120000;

struct Answer {
    QString failure;  // the command did not run to its end
    // Stays -1 when the command crashed, so a crash never reads as an exit with 0.
    int exitCode = -1;
    QString out;
    QString said;  // what it wrote on its error output, or else on its output
};

// Runs one of the print system's commands in the C locale, so that its answers read the same
// whatever the clerk's language.
Answer run(const QString& program, const QStringList& arguments, int waitMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Answer answer;
    // Each of the two waits gets the whole waitMs, so a command may take up to twice that in all.
    if (!process.waitForStarted(waitMs)) {
        answer.failure = QStringLiteral("無法執行列印系統的指令 %1（%2）").arg(program, process.errorString());
        return answer;
    }
    if (!process.waitForFinished(waitMs)) {
        // A command that overruns is killed, and its end is awaited for up to kAskMs more, before
        // the failure is reported.
        process.kill();
        process.waitForFinished(kAskMs);
        // The limit is shown in whole seconds: 120000 ms reads as 120.
        answer.failure = QStringLiteral("列印系統的指令 %1 在 %2 秒內沒有完成").arg(program).arg(waitMs / 1000);
        return answer;
    }
    answer.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    answer.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // When the error output is empty, the trimmed standard output stands in, so a reason is shown
    // either way.
    answer.said = errors.isEmpty() ? answer.out.trimmed() : errors;
    return answer;
}

QString sidesOf(QPrinter::DuplexMode duplex)
{
    switch (duplex) {
    case QPrinter::DuplexNone:
        return QStringLiteral("one-sided");
    case QPrinter::DuplexLongSide:
        return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("two-sided-short-edge");
    case QPrinter::DuplexAuto:
        break;
    }
    // DuplexAuto, or any mode not listed, gives an empty text, so submit passes no sides option at
    // all.
    return {};
}

}  // namespace

CupsJob CupsJob::of(const QPrinter& printer, const QString& title)
{
    CupsJob job;
    job.printer = printer.printerName();
    job.copies = printer.copyCount();
    job.collate = printer.collateCopies();
    const QPageSize paper = printer.pageLayout().pageSize();
    if (paper.id() == QPageSize::Custom) {
        const QSizeF mm = paper.size(QPageSize::Millimeter);
        // A custom size goes as a CUPS custom media name in millimetres: 80 by 200 gives
        // Custom.80x200mm. Named sizes use the page size's key.
        job.media = QStringLiteral("Custom.%1x%2mm").arg(mm.width()).arg(mm.height());
    } else {
        job.media = paper.key();
    }
    job.sides = sidesOf(printer.duplex());
    job.title = title;
    return job;
}

namespace cupsqueue {

QString refusal(const QString& printer)
{
    // -r reports whether the scheduler runs and -a whether the printer accepts jobs; the checks
    // below read that text, the scheduler first.
    const Answer answer = run(QStringLiteral("lpstat"), {QStringLiteral("-r"), QStringLiteral("-a"), printer}, kAskMs);
    if (!answer.failure.isEmpty())
        return answer.failure;
    if (answer.out.contains(QStringLiteral("scheduler is not running")))
        return QStringLiteral("列印系統（CUPS）沒有在執行，無法列印到印表機 %1").arg(printer);
    if (answer.said.contains(QStringLiteral("Invalid destination name")))
        return QStringLiteral("列印系統中沒有印表機 %1").arg(printer);
    if (answer.exitCode != 0)
        return QStringLiteral("無法查詢印表機 %1（%2）").arg(printer, answer.said);
    // The printer counts as accepting only when lpstat says so in these words, which the C locale
    // set in run keeps stable.
    if (!answer.out.contains(printer + QStringLiteral(" accepting requests")))
        return QStringLiteral("印表機 %1 目前不接受列印工作").arg(printer);
    return {};
}

QString submit(const QString& pdf, const CupsJob& job, QString& error)
{
    QStringList arguments = {QStringLiteral("-d"), job.printer, QStringLiteral("-n"), QString::number(job.copies)};
    // A collate option is sent only when there is more than one copy.
    if (job.copies > 1)
        arguments << QStringLiteral("-o") << (job.collate ? QStringLiteral("collate=true") : QStringLiteral("collate=false"));
    if (!job.media.isEmpty())
        arguments << QStringLiteral("-o") << QStringLiteral("media=") + job.media;
    if (!job.sides.isEmpty())
        arguments << QStringLiteral("-o") << QStringLiteral("sides=") + job.sides;
    if (!job.title.isEmpty())
        arguments << QStringLiteral("-t") << job.title;
    arguments << pdf;
    const Answer answer = run(QStringLiteral("lp"), arguments, kSubmitMs);
    if (!answer.failure.isEmpty()) {
        error = answer.failure;
        return {};
    }
    if (answer.exitCode != 0) {
        error = QStringLiteral("印表機 %1 沒有收下列印工作（%2）").arg(job.printer, answer.said);
        return {};
    }
    // lp answers with "request id is" followed by the id; the id is the run of non-blank
    // characters after it.
    static const QRegularExpression requestId(QStringLiteral("request id is (\\S+)"));
    const QRegularExpressionMatch id = requestId.match(answer.out);
    if (!id.hasMatch()) {
        error = QStringLiteral("印表機 %1 收下列印工作，但沒有告知工作編號（%2）").arg(job.printer, answer.said);
        return {};
    }
    return id.captured(1);
}

std::optional<bool> queued(const QString& printer, const QString& jobId, QString& error)
{
    const Answer answer = run(QStringLiteral("lpstat"), {QStringLiteral("-o"), printer}, kAskMs);
    // A command that could not run keeps run's own message, and one that ran and failed gets a
    // message naming the job; success leaves error empty.
    if (answer.failure.isEmpty() && answer.exitCode != 0)
        error = QStringLiteral("無法查詢列印工作 %1（%2）").arg(jobId, answer.said);
    else
        error = answer.failure;
    if (!error.isEmpty())
        return std::nullopt;
    // One line per unfinished job, its id first.
    for (const QString& line : answer.out.split(QLatin1Char('\n')))
        if (line.section(QLatin1Char(' '), 0, 0) == jobId)
            return true;
    return false;
}

bool withdraw(const QString& jobId, QString& error)
{
    const Answer answer = run(QStringLiteral("cancel"), {jobId}, kAskMs);
    // The error is reported the same way as in queued; the result is true only when cancel ran and
    // exited with 0.
    if (answer.failure.isEmpty() && answer.exitCode != 0)
        error = QStringLiteral("無法撤回列印工作 %1（%2）").arg(jobId, answer.said);
    else
        error = answer.failure;
    return error.isEmpty();
}

}  // namespace cupsqueue

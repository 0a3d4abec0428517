/*
 * Drives a set of helper processes through rounds of a race over their standard input and output.
 * The constructor starts every helper before waiting for any, and one start failure marks the
 * whole set as not started, so every race returns nothing. Each race writes one tab-separated
 * command line per helper and collects a "ready" line from each under one shared deadline. It then
 * creates a fresh start file and collects one report per helper under a second deadline. Any
 * missing or wrong line goes through failed, which records the reason and yields an empty list.
 */
#include "racers.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace {

// The next line of `helper` without its line end; nothing when the deadline passed or the helper ended first.
std::optional<QString> lineOf(QProcess& helper, const QDeadlineTimer& deadline)
{
    // Loops until a whole line is buffered, so partial output is never returned as a line.
    while (!helper.canReadLine()) {
        if (deadline.hasExpired())
            return std::nullopt;
        // Waits in slices of 1 ms to 1 s so the deadline is rechecked; with 4500 ms left it waits
        // at most 1000 ms. A helper that has ended with no full line left gives up at once instead
        // of spinning until the deadline.
        if (!helper.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)))
            && helper.state() == QProcess::NotRunning && !helper.canReadLine())
            return std::nullopt;
    }
    QString line = QString::fromUtf8(helper.readLine());
    // Strips both \n and \r, so a helper writing CRLF still compares equal to "ready".
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

}  // namespace

Racers::Racers(const QString& program, const QStringList& args, int count)
{
    for (int i = 0; i < count; ++i) {
        auto helper = std::make_unique<QProcess>();
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper->start(program, args);
        m_helpers.push_back(std::move(helper));
    }
    // Every helper is started before any is awaited, so their startups overlap; waitForStarted
    // runs for each, but only the first failure is kept.
    for (const auto& helper : m_helpers)
        if (!helper->waitForStarted(30000) && m_started) {
            m_started = false;
            m_failure = program + QStringLiteral(" did not start: ") + helper->errorString();
        }
}

Racers::~Racers()
{
    // Closing every input first lets all helpers see end of input at once, so the ten-second waits
    // below overlap instead of adding up.
    for (const auto& helper : m_helpers)
        helper->closeWriteChannel();
    for (const auto& helper : m_helpers) {
        if (helper->waitForFinished(10000))
            continue;
        helper->kill();
        // Waits again so the killed process has ended before its QProcess is destroyed.
        helper->waitForFinished(10000);
    }
}

QList<Racers::Report> Racers::failed(std::size_t helper, const QString& waitingFor, const std::optional<QString>& line)
{
    const QProcess& process = *m_helpers[helper];
    // The index is zero-based, e.g. "helper 0 of 3, waiting for ready: no answer in time".
    m_failure = QStringLiteral("helper %1 of %2, waiting for %3: ").arg(helper).arg(m_helpers.size()).arg(waitingFor);
    if (line)
        m_failure += QStringLiteral("it said \"") + *line + QLatin1Char('"');
    else if (process.state() == QProcess::NotRunning)
        m_failure += QStringLiteral("it ended with %1").arg(process.exitCode());
    else
        m_failure += QStringLiteral("no answer in time");
    return {};
}

QList<Racers::Report> Racers::race(const QList<QStringList>& commands, const QList<int>& lateUs)
{
    // After a start failure m_failure keeps the start message.
    if (!m_started)
        return {};
    if (std::size_t(commands.size()) != m_helpers.size()) {
        m_failure = QStringLiteral("%1 commands for %2 helpers").arg(commands.size()).arg(m_helpers.size());
        return {};
    }
    m_failure.clear();
    // Each round has its own file name (start-1, start-2, ...), so a file left from an earlier
    // round cannot release this one.
    const QString start = m_dir.filePath(QStringLiteral("start-%1").arg(++m_round));
    for (std::size_t i = 0; i < m_helpers.size(); ++i) {
        // A missing lateUs entry reads as 0 through value(), so that helper acts at once.
        const QStringList fields = QStringList{start, QString::number(lateUs.value(qsizetype(i)))} + commands[qsizetype(i)];
        m_helpers[i]->write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
        m_helpers[i]->waitForBytesWritten(5000);
    }
    // One deadline for all helpers: the 30 s cover the whole ready phase, not each helper.
    const QDeadlineTimer ready(30000);
    for (std::size_t i = 0; i < m_helpers.size(); ++i) {
        const std::optional<QString> line = lineOf(*m_helpers[i], ready);
        if (line != QStringLiteral("ready"))
            return failed(i, QStringLiteral("ready"), line);
    }
    // Created only after every helper said ready, so all of them are already waiting when it
    // appears.
    QFile startFile(start);
    if (!startFile.open(QIODevice::WriteOnly)) {
        m_failure = QStringLiteral("cannot create ") + start;
        return {};
    }
    startFile.close();
    QElapsedTimer clock;
    clock.start();
    const QDeadlineTimer done(120000);
    QList<Report> reports;
    for (std::size_t i = 0; i < m_helpers.size(); ++i) {
        const std::optional<QString> line = lineOf(*m_helpers[i], done);
        if (!line || !line->contains(QLatin1Char('\t')))
            return failed(i, QStringLiteral("its report"), line);
        // section(tab, 1) keeps everything after the first tab as the outcome: "12.5\tsold\tok"
        // gives ms 12.5 and outcome "sold\tok"; a non-numeric first field gives 0.
        reports.append({line->section(QLatin1Char('\t'), 1), line->section(QLatin1Char('\t'), 0, 0).toDouble()});
    }
    m_wallMs = clock.nsecsElapsed() / 1e6;
    return reports;
}

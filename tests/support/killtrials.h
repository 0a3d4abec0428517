#pragma once
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>
#include <csignal>

// How a process ended, waiting up to `waitMs` for it: "killed by SIGKILL" (or by another signal, by its number),
// "exited with N", or "still running".
inline QString endOf(QProcess& process, int waitMs = 30000)
{
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(waitMs))
        return QStringLiteral("still running");
    // QProcess gives the signal that ended a crashed process as its exit code.
    if (process.exitStatus() == QProcess::CrashExit)
        return process.exitCode() == SIGKILL ? QStringLiteral("killed by SIGKILL")
                                             : QStringLiteral("killed by signal %1").arg(process.exitCode());
    return QStringLiteral("exited with %1").arg(process.exitCode());
}

// A writer process killed at random moments of its write, for the crash tests. The writer prints a
// line `begun` when its write is under way (its first progress report, or the start of its
// transaction) and a line `done` after the commit; each kill tells whether it landed after
// `begun` and before `done`, that is inside the write. The moments are drawn from a seed that
// QX_CRASH_SEED sets to replay a failure.
class KillTrials {
public:
    KillTrials(QString program, QStringList args, QByteArray begun, QByteArray done)
        : m_program(std::move(program))
        , m_args(std::move(args))
        , m_begun(std::move(begun))
        , m_done(std::move(done))
        , m_seed(seedOfRun())
        , m_random(m_seed)
    {}

    // QX_CRASH_SEED when set, else a fresh seed.
    static quint32 seedOfRun()
    {
        return qEnvironmentVariableIsSet("QX_CRASH_SEED") ? quint32(qEnvironmentVariableIntValue("QX_CRASH_SEED"))
                                                          : QRandomGenerator::global()->generate();
    }

    struct Kill {
        int delayMs = 0;
        bool insideWrite = false;  // it landed after `begun` and before `done`
        bool afterCommit = false;  // the writer had reported `done`
    };

    // The undisturbed write, which tells how long writing takes; false unless it reported `done` and exited with 0.
    bool runUndisturbed()
    {
        QProcess writer;
        writer.start(m_program, m_args);
        if (!waitFor(writer, m_begun))
            return false;
        QElapsedTimer clock;
        clock.start();
        if (!writer.waitForFinished(120000) || writer.exitCode() != 0)
            return false;
        m_writingMs = clock.elapsed();
        return m_output.contains(m_done) || writer.readAll().contains(m_done);
    }

    // Starts the writer, waits until its write is under way and kills it a random moment later: mostly while it
    // writes, now and then just after its commit. False when the writer never began or did not end.
    bool killOnce(Kill& kill)
    {
        QProcess writer;
        writer.start(m_program, m_args);
        if (!waitFor(writer, m_begun))
            return false;
        kill.delayMs = int(m_random.bounded(m_writingMs * 5 / 4 + 1));
        QTest::qSleep(kill.delayMs);
        // What the writer said before the kill: read only after it, so a commit reported meanwhile counts.
        writer.kill();
        if (!writer.waitForFinished(30000))
            return false;
        kill.afterCommit = (m_output + writer.readAll()).contains(m_done);
        kill.insideWrite = !kill.afterCommit;
        m_moments << QString::number(kill.delayMs);
        m_inside += kill.insideWrite ? 1 : 0;
        return true;
    }

    // Runs the writer with the fault point `point` armed (the environment variable QX_CRASH_AT) and tells how it
    // ended: "killed by SIGKILL" when it reached the point before reporting `done`, so the kill landed inside the write.
    QString endAt(const QByteArray& point)
    {
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QX_CRASH_AT"), QString::fromLatin1(point));
        writer.setProcessEnvironment(environment);
        writer.start(m_program, m_args);
        const QString ended = endOf(writer, 120000);
        if (ended == QStringLiteral("still running")) {
            writer.kill();
            writer.waitForFinished(30000);
        }
        return writer.readAll().contains(m_done) ? ended + QStringLiteral(" after reporting ") + QString::fromLatin1(m_done)
                                                 : ended;
    }

    quint32 seed() const { return m_seed; }
    // What a failed check says of the last kill, with what it left: enough to replay it.
    QString describe(const Kill& kill, const QString& left) const
    {
        return QStringLiteral("seed %1, kill %2, %3 ms after the write began%4: %5")
            .arg(m_seed)
            .arg(m_moments.size())
            .arg(kill.delayMs)
            .arg(kill.afterCommit ? QStringLiteral(" (after its commit)") : QString())
            .arg(left);
    }
    // For the test's output: the seed, how long writing takes, the kill moments and how many landed inside the write.
    QString summary() const
    {
        return QStringLiteral("seed %1; writing takes %2 ms; killed %3 ms after the write began; %4 of %5 kills landed inside it")
            .arg(m_seed)
            .arg(m_writingMs)
            .arg(m_moments.join(QLatin1Char(' ')))
            .arg(m_inside)
            .arg(m_moments.size());
    }

private:
    // Reads the writer's output until `line` arrives (kept in m_output); false when it ended first.
    bool waitFor(QProcess& writer, const QByteArray& line)
    {
        m_output.clear();
        for (int wait = 0; wait < 600; ++wait) {
            writer.waitForReadyRead(100);
            m_output += writer.readAll();
            if (m_output.contains(line))
                return true;
            if (writer.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }

    QString m_program;
    QStringList m_args;
    QByteArray m_begun;
    QByteArray m_done;
    quint32 m_seed;
    QRandomGenerator m_random;
    qint64 m_writingMs = 0;
    QByteArray m_output;
    QStringList m_moments;
    int m_inside = 0;
};

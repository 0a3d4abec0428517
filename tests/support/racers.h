#pragma once
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

// Helper processes that each stand for one workstation: each keeps its own connection, takes one command at a time
// on its standard input, gets it ready (what the clerk does before pressing the key), says "ready", and acts when
// the start file of the command appears (or that many microseconds later), so that all of them act at one moment.
// Each then reports one line: the milliseconds its action took and its outcome, separated by a tab (the helper is
// tests/tickets/saleracer.cpp).
class Racers {
public:
    struct Report {
        QString outcome;
        double ms = -1;  // from seeing the start file to the end of the action
    };

    // Starts `count` helpers `program` with `args`; their error output goes to ours.
    Racers(const QString& program, const QStringList& args, int count);
    // Closes their input, so that they end; a helper still running after ten seconds is killed.
    ~Racers();
    Racers(const Racers&) = delete;
    Racers& operator=(const Racers&) = delete;

    // Hands helper i the fields of commands[i] (one command per helper) and the microseconds lateUs[i] it acts after
    // the start (none: at once), waits until all are ready (at most 30 s), creates the start file and waits for every
    // report (at most two minutes). Empty when a helper did not answer in time or ended: failure() says which.
    QList<Report> race(const QList<QStringList>& commands, const QList<int>& lateUs = {});
    // From creating the start file to reading the last report of the last race.
    double wallMs() const { return m_wallMs; }
    QString failure() const { return m_failure; }

private:
    QList<Report> failed(std::size_t helper, const QString& waitingFor, const std::optional<QString>& line);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_helpers;
    bool m_started = true;
    int m_round = 0;
    double m_wallMs = 0;
    QString m_failure;
};

#pragma once
#include <QProcess>
#include <QStringList>

// Runs a program to its end: its exit status, or -1 when it crashed or ran past two minutes.
inline int runToEnd(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

#pragma once
#include <QProcess>
#include <QStringList>

// Runs the real qxadmin (QXADMIN_BIN, defined by the test's target) with the given standard input, closed after it.
struct QxAdminRun {
    int status = -1;  // -1: it did not end normally in time
    QString err;
    QString out;
};

inline QxAdminRun qxadmin(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral(QXADMIN_BIN), args);
    p.write(input);
    p.closeWriteChannel();
    QxAdminRun r;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

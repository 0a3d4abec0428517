/*
 * Small helpers to test paths, to sleep, and to run a command while keeping the screen responsive.
 */
#include "frame/waits.h"
#include "frame/appcontext.h"
#include "frame/interaction.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool DirExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

void Wait(float seconds)
{
    // Truncated: 0.25 s gives 250 ms, and 0.0019 s gives 1 ms.
    const auto ms = static_cast<unsigned long>(seconds * 1000.0f);
    QThread::msleep(ms);
}

int ShellWait(AppContext& ctx, const QString& commandLine, int /*windowStyle: no windows here*/)
{
    constexpr int kObjectErrorBase = -2147221504;
    constexpr int kFileNotFound = 53;
    QProcess process;
    process.startCommand(commandLine);
    if (!process.waitForStarted(5000))
        return kObjectErrorBase + kFileNotFound;
    // waitForFinished() also returns false once the process has already ended, so the state test
    // ends the loop.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        ctx.ui->processEvents();
    }
    // A crash gives -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

#pragma once
#include <QString>

class AppContext;

bool FileExists(const QString& path);
bool DirExists(const QString& path);
// Suspends the program for the whole milliseconds of `seconds`; no events run meanwhile.
void Wait(float seconds);
// Runs a command line and waits for it, letting screen events run between 100 ms polls.
// The exit code, or -2147221504 + 53 when the command cannot be started.
int ShellWait(AppContext& ctx, const QString& commandLine, int windowStyle = 0);

#pragma once
#include "values/failure.h"
#include "interaction.h"

#include <QDateTime>
#include <QString>

class AppContext;

// Caption of the program's system message boxes (written with 卷, unlike the screen heading).
inline const QString kAppTitle = QStringLiteral("票卷建檔維護作業");

// The error-file record of a failure (time line excluded) and its time line.
QString errorRecordText(const QString& procName, const Failure& failure);
QString errorTimeLine(const QDateTime& at);

// What the clerk is told of a failure with a cause: one sentence naming it and what to do.
// Empty for a failure of no cause.
QString failureAdvice(FailureCause cause);

// Beep, append the record to the error file and show it in a warning box; a failure with a
// cause shows its advice instead, the statement and the driver's words staying in the file.
void WriteErr(AppContext& ctx, const QString& procName, const Failure& failure);
// As WriteErr, returning the box's answer.
BoxAnswer WriteErrBox(AppContext& ctx, const QString& procName, const Failure& failure);
// What the code below the screens does with a failure: appends its record under `where` (kept in
// failure.where) and hands it back to its caller, which decides how to show it.
void recordFailure(AppContext& ctx, const QString& where, Failure& failure);
// recordFailure, then hands the failure out in `why` when the caller asked for it. Returns false,
// for an operation that fails to return as it goes.
bool failedAt(AppContext& ctx, const QString& where, Failure failure, Failure* why);
// Beep and show a failure its operation already recorded (recordFailure), as WriteErr shows it.
void ShowErr(AppContext& ctx, const Failure& failure);
// Append the record only: no beep, no box.
void WriteErrLog(AppContext& ctx, const QString& procName, const Failure& failure);
// Append a time-stamped line to the log file (or the given file).
void WriteLog(AppContext& ctx, const QString& text, const QString& file = {});

// Start-up size limits: above 1024 x limitKb bytes the log is moved to <log>.Bak,
// the error file deleted. Errors are ignored.
void BackupLogFile(AppContext& ctx, int limitKb = 100);
void TrimErrFile(AppContext& ctx, int limitKb = 100);

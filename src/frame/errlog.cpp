/*
 * Writes failure records and log lines to the files the context names, Big5-encoded with CRLF line
 * ends, and shows failures to the clerk. A failure record is a time line followed by
 * errorRecordText. WriteErrBox appends that record, then showRecorded beeps and shows the cause's
 * advice, or the record itself when there is no advice. recordFailure and failedAt only append the
 * record and stamp failure.where, so that ShowErr can show the failure later under the same name.
 * BackupLogFile and TrimErrFile cap the two files' sizes.
 */
#include "frame/errlog.h"
#include "frame/appcontext.h"
#include "values/big5.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Loggers never fail outward: a record that cannot be written is lost.
void appendBig5(const QString& file, const QString& text)
{
    // With no error-file name set, nothing is written.
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(big5::encode(text));
}

}  // namespace

QString errorTimeLine(const QDateTime& at)
{
    return QStringLiteral("**記錄時間 - ") + at.toString(QStringLiteral("yy/MM/dd, HH:mm:ss")) + QStringLiteral(" ") + kCrLf;
}

QString errorRecordText(const QString& procName, const Failure& failure)
{
    // The code is written the way a number is printed with its sign position: blank when not negative.
    const QString code = (failure.code >= 0 ? QStringLiteral(" ") : QString()) + QString::number(failure.code);
    // With the sign rule above, code 5 is written " 5" and code -3 "-3".
    return QStringLiteral("處理程序: (") + procName + QStringLiteral(")") + kCrLf + QStringLiteral("執行錯誤, 代碼: ") + code
        + kCrLf + QStringLiteral("訊息: ") + kCrLf + QStringLiteral("     ") + failure.description + kCrLf + kCrLf;
}

void WriteErrLog(AppContext& ctx, const QString& procName, const Failure& failure)
{
    appendBig5(ctx.gErrFile, errorTimeLine(QDateTime::currentDateTime()) + errorRecordText(procName, failure));
}

QString failureAdvice(FailureCause cause)
{
    switch (cause) {
    case FailureCause::None:
        return {};
    case FailureCause::ReadOnly:
        return QStringLiteral("資料庫目前無法寫入(唯讀)，資料未儲存；請系統管理人員檢查資料庫檔案及其資料夾的寫入權限。");
    case FailureCause::Busy:
        return QStringLiteral("資料庫正被其他程式或工作站使用中，請稍候再試一次。");
    case FailureCause::DiskFull:
        return QStringLiteral("磁碟空間已滿，資料未儲存；請清出磁碟空間後再試一次。");
    case FailureCause::ConnectionLost:
        return QStringLiteral("與資料庫的連線已中斷，請檢查網路連線，重新啟動程式後再試。");
    case FailureCause::RowGone:
        return QStringLiteral("這筆資料已被其他工作站刪除或修改，請重新查詢後再試。");
    case FailureCause::Database:
        break;
    }
    return QStringLiteral("資料庫作業失敗，原因已記錄於錯誤記錄檔，請通知系統管理人員。");
}

namespace {

BoxAnswer showRecorded(AppContext& ctx, const QString& procName, const Failure& failure)
{
    ctx.ui->beep();
    // An unattended run skips the advice and shows the full record. A failure with cause None
    // shows the full record too, because its advice is empty.
    const QString advice = ctx.unattended ? QString() : failureAdvice(failure.cause);
    const BoxAnswer answer =
        ctx.ui->box(BoxIcon::Warning, kAppTitle, advice.isEmpty() ? errorRecordText(procName, failure) : advice);
    ctx.ui->restoreCursor();
    return answer;
}

}  // namespace

BoxAnswer WriteErrBox(AppContext& ctx, const QString& procName, const Failure& failure)
{
    WriteErrLog(ctx, procName, failure);
    return showRecorded(ctx, procName, failure);
}

void recordFailure(AppContext& ctx, const QString& where, Failure& failure)
{
    // The name is kept in the failure so that ShowErr can later title the record with it.
    failure.where = where;
    WriteErrLog(ctx, where, failure);
}

bool failedAt(AppContext& ctx, const QString& where, Failure failure, Failure* why)
{
    // The failure is taken by value, so the caller's object is not stamped; the stamped copy goes
    // out only through `why`.
    recordFailure(ctx, where, failure);
    if (why)
        *why = failure;
    return false;
}

void ShowErr(AppContext& ctx, const Failure& failure)
{
    showRecorded(ctx, failure.where, failure);
}

void WriteErr(AppContext& ctx, const QString& procName, const Failure& failure)
{
    WriteErrBox(ctx, procName, failure);
}

void WriteLog(AppContext& ctx, const QString& text, const QString& file)
{
    const QString target = file.isEmpty() ? ctx.gLogFile : file;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QFile f(target);
    // An empty target also counts as an access failure. WriteLog's own failure goes to the error
    // file, not to the log.
    if (target.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        WriteErrLog(ctx, QStringLiteral("WriteLog"),
                    Failure::of(failurecode::kPathAccess, QStringLiteral("Path/File access error: ") + target));
        return;
    }
    f.write(big5::encode(stamp + QStringLiteral(" => ") + text + kCrLf));
}

void BackupLogFile(AppContext& ctx, int limitKb)
{
    const QFileInfo info(ctx.gLogFile);
    // With limitKb 100, the limit is 102400 bytes. A missing file, or one at or below the limit,
    // is left alone.
    if (!info.isFile() || info.size() <= 1024LL * limitKb)
        return;
    const QString bak = ctx.gLogFile + QStringLiteral(".Bak");
    // The old backup is removed first because QFile::copy does not overwrite an existing file. The
    // log is removed only after the copy succeeds, so a failed copy keeps it.
    QFile::remove(bak);
    if (QFile::copy(ctx.gLogFile, bak))
        QFile::remove(ctx.gLogFile);
}

void TrimErrFile(AppContext& ctx, int limitKb)
{
    const QFileInfo info(ctx.gErrFile);
    // Unlike the log, the error file gets no backup: it is simply deleted.
    if (info.isFile() && info.size() > 1024LL * limitKb)
        QFile::remove(ctx.gErrFile);
}

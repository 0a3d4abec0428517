/*
 * Holds the default message catalogue and writes it into an SQLite file. defaults() pairs each
 * identifier with its text. write() opens the file, creates the Msg table if needed and adds every
 * missing pair, all inside one transaction that is committed only after each statement has
 * succeeded.
 */
#include "catalogtexts.h"
#include "frame/appcontext.h"
#include "db/connection.h"
#include "db/sqlexec.h"
#include "db/sqlliterals.h"

namespace catalogtexts {

QList<QPair<QString, QString>> defaults()
{
    // Identifiers are plain ASCII and read as Latin-1; the texts are UTF-8 literals.
    const auto m = [](const char* id, const char* text) { return qMakePair(QString::fromLatin1(id), QString::fromUtf8(text)); };
    return {
        m("ProgStopRun", "程式停止執行!"),
        m("Connect_QXMENU_Fail", "無法連線主選單資料庫!"),
        m("ErrorNoUserRec", "找不到使用者資料, 請由主選單重新登入!"),
        m("ErrorNoRightRec", "找不到本程式的權限設定!"),
        m("ErrorNoRunRight", "您沒有執行本程式的權限!"),
        m("ErrorDate", "日期格式錯誤!"),
        m("INITMODE", "初始模式"),
        m("BROWSEMODE", "瀏覽模式"),
        m("ADDNEWMODE", "新增模式"),
        m("UPDATEMODE", "修改模式"),
        m("PRINTCFGMODE", "列印設定模式"),
        m("RecBOF", "已經是第一筆資料!"),
        m("RecEOF", "已經是最後一筆資料!"),
        m("NoDataToDelete", "沒有資料可以刪除!"),
        m("ConfirmDelete", "確定要刪除這筆資料嗎?"),
        m("ErrorDelRec", "資料刪除失敗!"),
        m("ADDED", "資料新增完成!"),
        m("UPDATED", "資料修改完成!"),
        m("ErrorIO", "資料存檔失敗!"),
        m("PrintOK", "列印完成!"),
        m("ErrorPrint", "列印失敗!"),
    };
}

bool write(AppContext& ctx, const QString& file, Failure& failure)
{
    ScopedConnection catalog;
    // A file that cannot be opened is reported as a provider failure that names the file.
    if (!ConnectADO(ctx, QStringLiteral("Provider=SQLite3;Data Source=") + file, catalog.db, 0, true)) {
        failure = Failure::of(failurecode::kProvider, QStringLiteral("cannot open ") + file);
        return false;
    }
    TransactionGuard tx(catalog.db);
    if (!tx.begin(failure, true)
        || !sqlexec::exec(
            catalog.db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS Msg (MsgID VARCHAR(30) NOT NULL PRIMARY KEY, MsgText VARCHAR(255))"),
            failure))
        return false;
    for (const auto& [id, text] : defaults()) {
        // The NOT EXISTS guard skips any MsgID already in the table, so a second run adds only new
        // identifiers and leaves edited texts alone.
        const QString insert = QStringLiteral("INSERT INTO Msg (MsgID, MsgText) SELECT ") + QuotStr(id) + QStringLiteral(", ")
            + QuotStr(text) + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM Msg WHERE MsgID = ") + QuotStr(id)
            + QStringLiteral(")");
        if (!sqlexec::exec(catalog.db, insert, failure))
            return false;
    }
    // Nothing becomes permanent until this commit; an earlier return skips it.
    return tx.commit(failure);
}

}  // namespace catalogtexts

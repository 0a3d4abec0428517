/*
 * Loads the store's options at start-up. ParamReader reads each xxPARAM value by the suite's rules
 * and mirrors it into StoreOptions::params, while the settle helpers combine workstation settings
 * with parameters, write corrected values back through storeParam and warn the clerk.
 * fdZJ3_InitZJ3 reads in a fixed order and returns early with what it has when either of its two
 * queries fails; otherwise it ends by running column upgrades whose failures are ignored.
 * ResetComPort only refuses or logs.
 */
#include "app/sysparams.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "frame/settingsstore.h"
#include "db/params.h"
#include "db/sqlexec.h"
#include "db/zj3statements.h"

namespace {

// A parameter start-up corrects; the clerk sees when it could not be written.
void storeParam(AppContext& ctx, const QString& paramId, const QString& value)
{
    Failure failure;
    // A failed write that reports an empty failure is not shown; only a described failure reaches
    // the clerk.
    if (!SetParamValue(ctx, paramId, value, &failure) && !failure.isEmpty())
        ShowErr(ctx, failure);
}

const QString kLogName = QStringLiteral("fdZJ3_InitZJ3");
const QString kCrLf = QStringLiteral("\r\n");

// Reads parameters by the suite's conventions and records every value in the options.
class ParamReader {
public:
    ParamReader(AppContext& ctx, StoreOptions& options)
        : m_ctx(ctx)
        , m_options(options)
    {}

    // The stored value; `fallback` only when the row is missing.
    QString asStored(const QString& name, const QString& fallback = {})
    {
        QString value = fallback;
        getParamValue(m_ctx, name, value);
        return keep(name, value);
    }
    // Upper-cased, so a stored 'y' is kept as 'Y'; keep runs twice (once inside asStored) and the
    // second insert overwrites the raw value.
    QString text(const QString& name) { return keep(name, asStored(name).toUpper()); }
    // A switch is upper-cased, and an empty value becomes 'N': '' gives 'N', 'y' gives 'Y'.
    QString switchOf(const QString& name) { return keep(name, orNo(asStored(name).toUpper())); }
    // As switchOf but with the case kept, so 'y' stays 'y'.
    QString switchKeepingCase(const QString& name) { return keep(name, orNo(asStored(name))); }
    double number(const QString& name, double fallback = 0)
    {
        QString value;
        double n = fallback;
        // Only a found row is parsed: a missing row keeps the fallback (KPFontSize gets 14), while
        // a present but non-numeric value gives 0, not the fallback; 'abc' gives 0.
        if (getParamValue(m_ctx, name, value)) {
            bool ok = false;
            n = value.trimmed().toDouble(&ok);
            if (!ok)
                n = 0;
        }
        // Stored as a double, so params holds numbers for these names and texts for the rest.
        m_options.params.insert(name, n);
        return n;
    }
    void switches(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            switchOf(QString::fromLatin1(name));
    }
    void texts(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            text(QString::fromLatin1(name));
    }
    void numbers(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            number(QString::fromLatin1(name));
    }
    // Later calls for the same name overwrite earlier ones, which text, the ReturnPassword step
    // and settleInvoiceMode rely on.
    QString keep(const QString& name, const QString& value)
    {
        m_options.params.insert(name, value);
        return value;
    }

private:
    static QString orNo(const QString& v) { return v.isEmpty() ? QStringLiteral("N") : v; }

    AppContext& m_ctx;
    StoreOptions& m_options;
};

void inform(AppContext& ctx, const QString& text)
{
    ctx.ui->sure(SureRequest::message(QString(), text));
}

// The e-invoice mode of this workstation and what it implies for the invoice parameters.
void settleInvoiceMode(AppContext& ctx, ParamReader& read, StoreOptions& options)
{
    // 'N' means no e-invoice mode and is cleared to empty; any other text stands upper-cased.
    QString mode = settingsstore::get(QStringLiteral("ZJ3"), QStringLiteral("SYS"), QStringLiteral("InvE")).toUpper();
    if (mode == QStringLiteral("N"))
        mode.clear();
    options.invPrintType = settingsstore::get(QStringLiteral("ZJ3"), QStringLiteral("IP"), QStringLiteral("InvPrintType"));
    // The ML01 printer's receiver folder counts as present here, so there is nothing to warn about.
    if (options.invPrintType == QStringLiteral("ML01"))
        mode = QStringLiteral("ML");
    else if (options.invPrintType == QStringLiteral("CHT01"))
        mode = QStringLiteral("CHT01");
    options.invEMode = mode;

    // Y and ML turn UseInvE on, writing it only when the value read earlier is not already 'Y';
    // CHT01 clears it in params and in the database on every run; an empty mode touches neither.
    // InvELog is blanked in params for all three.
    if (mode == QStringLiteral("Y") || mode == QStringLiteral("ML")) {
        read.keep(QStringLiteral("InvELog"), QString());
        if (options.params.value(QStringLiteral("UseInvE")).toString() != QStringLiteral("Y")) {
            storeParam(ctx, QStringLiteral("UseInvE"), QStringLiteral("Y"));
            read.keep(QStringLiteral("UseInvE"), QStringLiteral("Y"));
        }
    } else if (mode == QStringLiteral("CHT01")) {
        read.keep(QStringLiteral("InvELog"), QString());
        read.keep(QStringLiteral("UseInvE"), QString());
        storeParam(ctx, QStringLiteral("UseInvE"), QString());
    }
}

void settleCustomerDisplay(AppContext& ctx, StoreOptions& options)
{
    options.cdType = settingsstore::get(QStringLiteral("ZJ3"), QStringLiteral("CD"), QStringLiteral("CDtype")).trimmed();
    options.cdPort = settingsstore::get(QStringLiteral("ZJ3"), QStringLiteral("CD"), QStringLiteral("CDport")).trimmed();
    // Any type starting with SCREEN uses the port 'SCREEN', so it needs no port setting.
    if (options.cdType.startsWith(QStringLiteral("SCREEN")))
        options.cdPort = QStringLiteral("SCREEN");
    // Type and port are cleared together: a type without a port, or a port without a type, leaves
    // both empty. The SCREEN rule runs first, so a SCREEN type with no port setting survives.
    if (options.cdPort.isEmpty())
        options.cdType.clear();
    if (options.cdType.isEmpty())
        options.cdPort.clear();
    // No serial device is open to the program on this platform: a COM display is only logged.
    if (options.cdPort.startsWith(QStringLiteral("COM")))
        WriteLog(ctx, QStringLiteral("CD連接埠:") + options.cdPort + QStringLiteral("無法開啟"));
}

void settleBusinessDate(AppContext& ctx, ParamReader& read, StoreOptions& options)
{
    QString stored;
    getParamValue(ctx, QStringLiteral("OPDATE"), stored);
    // A stored value readDate cannot parse resets the business date to today, writes it back as
    // 'yyyy/MM/dd' and warns the clerk.
    const auto date = readDate(stored);
    if (date) {
        options.opDate = date->date();
    } else {
        options.opDate = QDate::currentDate();
        const QString text = options.opDate.toString(QStringLiteral("yyyy/MM/dd"));
        storeParam(ctx, QStringLiteral("OPDATE"), text);
        ctx.gMsg = QStringLiteral("營業日期設定錯誤") + kCrLf + QStringLiteral("重設為: ") + text;
        ctx.ui->box(BoxIcon::Warning, kAppTitle, ctx.gMsg);
        WriteLog(ctx, ctx.gMsg);
    }
    // Either way params holds the date as 'yyyy/MM/dd' text, and opDateDigits holds the same date
    // as 'yyyyMMdd'.
    read.keep(QStringLiteral("OPDATE"), options.opDate.toString(QStringLiteral("yyyy/MM/dd")));
    options.opDateDigits = options.opDate.toString(QStringLiteral("yyyyMMdd"));
}

// A statement whose failure is expected on databases that already have, or never had, the change.
bool tryExec(AppContext& ctx, const QString& sql)
{
    Failure ignored;
    return sqlexec::exec(ctx.gConn, sql, ignored);
}

void upgradeStoreColumns(AppContext& ctx)
{
    const zj3statements::ColumnUpgrades u = zj3statements::columnUpgrades(dialectOf(ctx.gConn));
    for (const QString& sql : u.alterBefore)
        tryExec(ctx, sql);
    // addOldVipNo runs only when vipPointProbe succeeds and oldVipNoProbe fails; when the first
    // probe fails, && skips the second.
    if (tryExec(ctx, u.vipPointProbe) && !tryExec(ctx, u.oldVipNoProbe))
        tryExec(ctx, u.addOldVipNo);
    for (const QString& sql : u.alterAfter)
        tryExec(ctx, sql);
}

// The first row's column as text, or nothing when there is no row. False on a failed query.
bool firstValue(AppContext& ctx, const QString& sql, const QString& column, std::optional<QString>& value)
{
    std::optional<QSqlRecord> record;
    Failure failure;
    if (!sqlexec::firstRecord(ctx.gConn, sql, record, failure)) {
        WriteErr(ctx, kLogName, failure);
        return false;
    }
    // Cleared first, so a caller's earlier value never survives a query that returns no rows.
    value.reset();
    if (record)
        value = record->value(column).toString();
    return true;
}

}  // namespace

StoreOptions fdZJ3_InitZJ3(AppContext& ctx)
{
    StoreOptions options;
    ParamReader read(ctx, options);

    read.texts({"ICType", "PrintPackALL"});
    read.number(QStringLiteral("FreeDrinkSet"));
    // '1' is used only when the row is missing; the value is kept as stored, not upper-cased.
    read.asStored(QStringLiteral("CalAmtMode"), QStringLiteral("1"));
    read.texts({"PrintOrderIN", "InvE_Type", "InvELog", "UseInvE"});

    settleInvoiceMode(ctx, read, options);

    read.texts({"InvE_D", "HideCheckNo"});
    options.menuTitle = settingsstore::get(QStringLiteral("SYS"), QStringLiteral("QX"), QStringLiteral("QXMENUTITLE"));
    read.numbers({"VIPPointRate", "ICPointRate"});
    read.text(QStringLiteral("KPPrintPrice"));
    read.keep(QStringLiteral("ReturnPassword"), read.asStored(QStringLiteral("ReturnPassword")).trimmed());
    read.switches({"CheckLOITEM", "SetOrderItemCode", "PrintCheckSort", "OpenTableFirst", "HideTimeMark", "CasherNeedCard"});
    read.number(QStringLiteral("CalcCashDrawerAmt"));
    std::optional<QString> helpDesk;
    // A failed remark query ends the loading here: the options set so far stay, the rest keep
    // their defaults, and ctx.gStoreID and the other ctx fields below are not set.
    if (!firstValue(ctx, paramRemarkSql(QStringLiteral(".HelpDesk0800")), QStringLiteral("Remark"), helpDesk))
        return options;
    // With no remark row the help desk is 'R25'; otherwise it is the remark's first four
    // characters, fewer if the remark is shorter.
    options.helpDesk = helpDesk ? helpDesk->left(4) : QStringLiteral("R25");

    settleCustomerDisplay(ctx, options);
    settleBusinessDate(ctx, read, options);

    ctx.gStoreID = read.asStored(QStringLiteral("StoreID"), ctx.gCustName);
    read.switchKeepingCase(QStringLiteral("InputCustCount"));
    read.switchKeepingCase(QStringLiteral("ShowTableTime"));
    read.asStored(QStringLiteral("SlipRemark"), ctx.gCorpName);

    // A workstation without a POS ID gets 'WS01', and it is saved so later runs read it back.
    options.posId = settingsstore::get(QStringLiteral("ZJ3"), QStringLiteral("SYS"), QStringLiteral("POSID"));
    if (options.posId.isEmpty()) {
        options.posId = QStringLiteral("WS01");
        settingsstore::set(QStringLiteral("ZJ3"), QStringLiteral("SYS"), QStringLiteral("POSID"), options.posId);
    }

    read.asStored(QStringLiteral("ImgFilePath"), QStringLiteral("./ImgFile"));
    QString logo;
    // Only a found LogoFile sets gLogoFile, as the DAT folder beside the installation plus the
    // file name; a missing row leaves both gLogoFile and params untouched.
    if (getParamValue(ctx, QStringLiteral("LogoFile"), logo))
        ctx.gLogoFile = ctx.siblingFolder(QStringLiteral("DAT")) + QLatin1Char('/') + read.keep(QStringLiteral("LogoFile"), logo);
    read.switches({"PrintRptSum", "ProdAPP", "HolidayCheck", "KPSplitS1item", "KPSplitS2item"});

    std::optional<QString> payType;
    if (!firstValue(ctx, zj3statements::easyCardPayType(dialectOf(ctx.gConn)), QStringLiteral("Code"), payType))
        return options;
    options.easyCardPayType = payType.value_or(QString());
    // The empty entry lets an unset pay type through; any other value, for example '5', only
    // informs the clerk and does not stop the loading.
    static const QStringList mainPayTypes = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                             QString()};
    if (!mainPayTypes.contains(options.easyCardPayType)) {
        ctx.gMsg = QStringLiteral("悠遊卡付款別設定錯誤!") + kCrLf + QStringLiteral("需設為1/2/3/4(主要付款別)");
        inform(ctx, ctx.gMsg);
    }

    // switchOf upper-cases, so a stored 'flm' also brings the notice; the value is kept in params
    // either way.
    if (read.switchOf(QStringLiteral("UseNatecCard")) == QStringLiteral("FLM"))
        inform(ctx, QStringLiteral("UseNatecCard參數已不再支援!"));

    read.asStored(QStringLiteral("CustCheckType"));
    read.text(QStringLiteral("CheckTblTime"));
    read.switchOf(QStringLiteral("InputServID"));
    read.number(QStringLiteral("S2ItemDeductAmt"));
    read.switches({"InputCardType", "InputCardNo", "PrintOrderNoAmt", "KPPrintItemCode"});
    read.asStored(QStringLiteral("CashDrawerPassword"));
    read.switches({"InputSignID", "InputCustCheck"});
    read.number(QStringLiteral("KPFontSize"), 14);
    read.asStored(QStringLiteral("TakeOutPriceType"), QStringLiteral("1"));
    read.asStored(QStringLiteral("BatchKey"));
    read.switches({"TakeOutNS", "TakeOutND", "UseXPay", "InvNoPrintS2", "CheckSetS2"});
    read.number(QStringLiteral("CheckLastOrderTime"));
    read.switches({"UseItemReturn", "CalcWeekDayNS"});

    ctx.gCustApp = read.text(QStringLiteral("CustApp"));
    WriteLog(ctx, QStringLiteral("CustApp=") + ctx.gCustApp);

    read.texts({"AutoAddS2item", "AutoSet"});
    // The suite's backup folder sits on the system drive on its home platform; here it lies
    // beside the installation's DAT and LOG folders.
    read.asStored(QStringLiteral("BakPath"), ctx.siblingFolder(QStringLiteral("ZJ35_SD")));

    // Runs last and only when both queries succeeded, since each early return skips it.
    upgradeStoreColumns(ctx);
    return options;
}

bool ResetComPort(AppContext& ctx, const QString& port, const QString& baud)
{
    // A non-COM port is refused with a warning box; a COM port is only logged. Both paths return
    // false and leave the reason in ctx.gMsg.
    if (!port.startsWith(QStringLiteral("COM"))) {
        ctx.gMsg = QStringLiteral("(ResetComPort)只能重設COM通訊埠");
        ctx.ui->box(BoxIcon::Warning, kAppTitle, ctx.gMsg);
        return false;
    }
    // The program is given no serial ports on this platform, so no port can be set.
    ctx.gMsg = QStringLiteral("(ResetComPort)重設通訊埠失敗:") + port;
    WriteLog(ctx, ctx.gMsg);
    return false;
}

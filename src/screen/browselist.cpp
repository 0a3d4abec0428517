#include "screen/browselist.h"
#include "frame/appcontext.h"
#include "values/datetext.h"
#include "frame/errlog.h"
#include "frame/statuspanel.h"
#include "dialogs/fgload.h"
#include "dialogs/flexgrid.h"
#include "tickets/cancelsale.h"
#include "tickets/salesqueries.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <vector>

namespace {

// The columns of the list that name a sale (kFgListFormat).
enum Column { kRNo = 0, kCSNO = 1, kTKBatch = 2, kTKDscp = 4, kTKNoB = 5, kTKNoE = 6, kTKPrice = 10 };

// How a result column is shown in the list.
enum class Shown { Text, Date, Stamp };

constexpr int kProgressEvery = 2000;

bool isStampName(const QString& name)
{
    return name.compare(QStringLiteral("FileDate"), Qt::CaseInsensitive) == 0
        || name.compare(QStringLiteral("UpdDate"), Qt::CaseInsensitive) == 0;
}

// Date columns as the driver types them. A date column stays a date whatever its name; a time
// stamp named FileDate or UpdDate keeps its date and time. SQLite hands dates over as text,
// so there the list's own date columns are known by name.
Shown shownAs(const QSqlField& field)
{
    const QString name = field.name();
    switch (field.metaType().id()) {
    case QMetaType::QDate:
        return Shown::Date;
    case QMetaType::QDateTime:
        return isStampName(name) ? Shown::Stamp : Shown::Date;
    case QMetaType::QString:
        if (isStampName(name))
            return Shown::Stamp;
        if (name.compare(QStringLiteral("TKDateS"), Qt::CaseInsensitive) == 0
            || name.compare(QStringLiteral("TKValidDate"), Qt::CaseInsensitive) == 0)
            return Shown::Date;
        return Shown::Text;
    default:
        return Shown::Text;
    }
}

void showProgress(const LoadProgress& progress, long loaded)
{
    if (!progress.panel || progress.expected <= 0)
        return;
    progress.panel->setCaption(QStringLiteral("資料載入中 %1/%2").arg(loaded).arg(progress.expected));
    progress.panel->setFloodPercent(int(std::min<qint64>(100, qint64(loaded) * 100 / progress.expected)));
    // Keep the screen painted, but let no click or key act on a half-loaded list.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool isDigitAt(const QString& text, qsizetype i)
{
    return text[i].unicode() >= u'0' && text[i].unicode() <= u'9';
}

// Dates and time stamps kept as text are nearly always in ISO form ("2024-01-02",
// "2024-01-02 10:11:12"); that form is read directly, since the general reader is too slow for
// a hundred thousand rows.
bool isIsoDate(const QString& text)
{
    return text.size() >= 10 && text[4] == u'-' && text[7] == u'-' && isDigitAt(text, 0) && isDigitAt(text, 1)
        && isDigitAt(text, 2) && isDigitAt(text, 3) && isDigitAt(text, 5) && isDigitAt(text, 6) && isDigitAt(text, 8)
        && isDigitAt(text, 9);
}

bool isIsoStamp(const QString& text)
{
    return text.size() >= 19 && isIsoDate(text) && (text[10] == u' ' || text[10] == u'T') && text[13] == u':' && text[16] == u':'
        && isDigitAt(text, 11) && isDigitAt(text, 12) && isDigitAt(text, 14) && isDigitAt(text, 15) && isDigitAt(text, 17)
        && isDigitAt(text, 18);
}

QVariant dateValue(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (isIsoDate(text)) {
        const QDate d(QStringView(text).left(4).toInt(), QStringView(text).mid(5, 2).toInt(),
                      QStringView(text).mid(8, 2).toInt());
        if (d.isValid())
            return d;
    }
    return value;
}

// A time stamp as both database kinds show it: yyyy/MM/dd HH:mm:ss. SQLite keeps stamps as
// text, PostgreSQL hands over a date and time.
QString stampText(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return fieldText(value);
    QString text = value.toString();
    if (isIsoStamp(text)) {
        text.truncate(19);
        text[4] = u'/';
        text[7] = u'/';
        text[10] = u' ';
        return text;
    }
    const std::optional<QDateTime> read = readDate(value);
    return read ? fieldText(*read) : text;
}

// Cell texts of the list. A query shows dates in the configured display form; a row read back
// after a correction shows them plain (yyyy/MM/dd). Time stamps keep their date and time.
class ListCellTexts : public CellTexts {
public:
    enum class Dates { Display, Plain };

    ListCellTexts(AppContext& ctx, Dates dates, const LoadProgress& progress = {})
        : m_ctx(ctx)
        , m_dates(dates)
        , m_progress(progress)
    {}

    void begin(const QSqlRecord& fields) override
    {
        m_shown.clear();
        for (int i = 0; i < fields.count(); ++i)
            m_shown.push_back(shownAs(fields.field(i)));
    }

    QString text(const QVariant& value, int field) override
    {
        // Most cells are texts, and a null text variant gives an empty text.
        if (m_shown[field] == Shown::Text && value.typeId() == QMetaType::QString)
            return value.toString();
        if (value.isNull())
            return {};
        switch (m_shown[field]) {
        case Shown::Date:
            return m_dates == Dates::Plain ? fieldText(dateValue(value)) : displayDate(value);
        case Shown::Stamp:
            return stampText(value);
        case Shown::Text:
            break;
        }
        return value.toString();
    }

    void read(long records) override
    {
        if (records % kProgressEvery == 0)
            showProgress(m_progress, records);
    }

private:
    // A list holds few distinct dates, and the display conversion goes through the local time
    // zone, so each distinct date is converted once.
    QString displayDate(const QVariant& value)
    {
        const QString raw = value.toString();
        auto it = m_displayed.constFind(raw);
        if (it == m_displayed.constEnd())
            it = m_displayed.insert(raw, DBDateDisp(m_ctx.dateStyle(), dateValue(value)));
        return *it;
    }

    AppContext& m_ctx;
    const Dates m_dates;
    const LoadProgress m_progress;
    std::vector<Shown> m_shown;
    QHash<QString, QString> m_displayed;
};

}  // namespace

void InitFgList(FlexGrid& fg)
{
    fg.setFormatString(kFgListFormat);
    fg.setRows(FlexGrid::FixedRows);
}

bool LoadFG(AppContext& ctx, FlexGrid& fg, const QString& pvSQL, bool keep, const LoadProgress& progress)
{
    ListCellTexts texts(ctx, ListCellTexts::Dates::Display, progress);
    const GridLoad how{
        .loggedName = QStringLiteral("LoadFG"), .into = keep ? GridLoad::Into::Append : GridLoad::Into::Replace, .texts = &texts};
    long count = 0;
    const bool fetched = fillGridFromQuery(ctx, fg, pvSQL, how, count);
    if (progress.panel && progress.expected > 0) {
        progress.panel->setFloodPercent(0);
        progress.panel->setCaption(QString());
    }
    return fetched && count > 0;
}

bool RefreshFGListRow(AppContext& ctx, FlexGrid& fg, bool addNew, const QString& rnoText)
{
    if (addNew) {
        fg.AddItem(QStringLiteral("0"));
        fg.setRow(fg.Rows() - 1);
    }
    bool isNumber = false;
    const qint64 rno = rnoText.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        // The record number goes into the statement unquoted: only a number may.
        WriteErr(ctx, QStringLiteral("RefreshFGListRow"),
                 Failure::of(failurecode::kTypeMismatch, QStringLiteral("record number is not a number: ") + rnoText));
        return false;
    }
    ListCellTexts texts(ctx, ListCellTexts::Dates::Plain);
    if (!FGLoadRow(ctx, fg, sales::saleSql(rno), nullptr, &texts))
        return false;
    // The widths were fitted to the rows a query loaded: a larger amount must not show as "9…".
    fg.WidenToRow(fg.Row());
    return true;
}

void wireBrowseSorting(FlexGrid& fg, const bool& choosePrintField, std::function<void(int col)> choosePrintColumn,
                       std::function<void()> sorted)
{
    fg.setBeforeSort([&choosePrintField, choose = std::move(choosePrintColumn)](int col) {
        if (!choosePrintField)
            return true;
        if (choose)
            choose(col);
        return false;
    });
    QObject::connect(&fg, &FlexGrid::afterSort, &fg, [done = std::move(sorted)](int) {
        if (done)
            done();
    });
}

SaleToCancel saleInRow(const FlexGrid& fg, int row)
{
    SaleToCancel sale;
    sale.rno = fg.TextMatrix(row, kRNo);
    sale.csno = fg.TextMatrix(row, kCSNO);
    sale.tkBatch = fg.TextMatrix(row, kTKBatch);
    sale.tkNoB = TicketNo(fg.TextMatrix(row, kTKNoB));
    sale.tkNoE = TicketNo(fg.TextMatrix(row, kTKNoE));
    sale.tkPrice = fg.TextMatrix(row, kTKPrice);
    sale.tkDscp = fg.TextMatrix(row, kTKDscp);
    return sale;
}

#include "screen/browselist.h"
#include "frame/appcontext.h"
#include "frame/datetext.h"
#include "frame/errlog.h"
#include "frame/statuspanel.h"
#include "db/sqlexec.h"
#include "dialogs/fgload.h"
#include "dialogs/flexgrid.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <vector>

namespace {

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

// Dates kept as text are nearly always in ISO form; read that form directly, since the
// general reader is too slow for a hundred thousand rows.
QVariant dateValue(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    const auto digit = [&](int i) { return text[i].unicode() >= '0' && text[i].unicode() <= '9'; };
    if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-') && digit(0) && digit(1) && digit(2)
        && digit(3) && digit(5) && digit(6) && digit(8) && digit(9)) {
        const QDate d(QStringView(text).left(4).toInt(), QStringView(text).mid(5, 2).toInt(),
                      QStringView(text).mid(8, 2).toInt());
        if (d.isValid())
            return d;
    }
    return value;
}

// Cell texts of one load. A list holds few distinct dates, and the display conversion goes
// through the local time zone, so each distinct date is converted once.
class CellTexts {
public:
    explicit CellTexts(AppContext& ctx)
        : m_ctx(ctx)
    {}

    QString operator()(const QVariant& value, Shown shown)
    {
        if (value.isNull())
            return {};
        switch (shown) {
        case Shown::Date: {
            const QString raw = value.toString();
            auto it = m_dates.constFind(raw);
            if (it == m_dates.constEnd())
                it = m_dates.insert(raw, DBDateDisp(m_ctx, dateValue(value)));
            return *it;
        }
        case Shown::Stamp:
            return fieldText(value);
        case Shown::Text:
            break;
        }
        return value.toString();
    }

private:
    AppContext& m_ctx;
    QHash<QString, QString> m_dates;
};

void showProgress(const LoadProgress& progress, long loaded)
{
    if (!progress.panel || progress.expected <= 0)
        return;
    progress.panel->setCaption(QStringLiteral("資料載入中 %1/%2").arg(loaded).arg(progress.expected));
    progress.panel->setFloodPercent(int(std::min<qint64>(100, qint64(loaded) * 100 / progress.expected)));
    // Keep the screen painted, but let no click or key act on a half-loaded list.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void InitFgList(FlexGrid& fg)
{
    fg.setFormatString(kFgListFormat);
    fg.setRows(FlexGrid::FixedRows);
}

bool LoadFG(AppContext& ctx, FlexGrid& fg, const QString& pvSQL, bool keep, const LoadProgress& progress)
{
    const QString logged = QStringLiteral("LoadFG\npvSQL:") + pvSQL;
    bool loaded = false;
    Failure failure;
    QSqlQuery query;
    if (!sqlexec::run(ctx.gConn, pvSQL, query, failure)) {
        WriteErr(ctx, logged, failure);
        return false;
    }
    fg.setRedraw(false);
    if (!keep)
        fg.setRows(FlexGrid::FixedRows);
    long count = 0;
    if (query.next()) {
        const QSqlRecord record = query.record();
        const int fields = record.count();
        std::vector<Shown> shown;
        for (int i = 0; i < fields; ++i)
            shown.push_back(shownAs(record.field(i)));
        fg.setCols(fields);
        CellTexts cellText(ctx);
        do {
            QStringList cells;
            cells.reserve(fields);
            for (int i = 0; i < fields; ++i)
                cells.append(cellText(query.value(i), shown[i]));
            fg.addRow(std::move(cells));
            if (++count % kProgressEvery == 0)
                showProgress(progress, count);
        } while (query.next());
    }
    if (query.lastError().isValid())
        failure = Failure::of(-2147467259, query.lastError().text() + QStringLiteral(" [SQL: ") + pvSQL + QStringLiteral("]"));
    else
        loaded = count > 0;
    query.finish();
    if (progress.panel && progress.expected > 0) {
        progress.panel->setFloodPercent(0);
        progress.panel->setCaption(QString());
    }
    fg.setRedraw(true);
    if (fg.Rows() > FlexGrid::FixedRows)
        fg.setRow(FlexGrid::FixedRows);
    if (!failure.description.isEmpty())
        WriteErr(ctx, logged, failure);
    return loaded;
}

bool RefreshFGListRow(AppContext& ctx, FlexGrid& fg, bool addNew, const QString& rnoText)
{
    if (addNew) {
        fg.AddItem(QStringLiteral("0"));
        fg.setRow(fg.Rows() - 1);
    }
    const QString rno = rnoText.trimmed();
    bool isNumber = false;
    rno.toLongLong(&isNumber);
    if (!isNumber) {
        // The record number goes into the statement unquoted: only a number may.
        WriteErr(ctx, QStringLiteral("RefreshFGListRow"),
                 Failure::of(13, QStringLiteral("record number is not a number: ") + rnoText));
        return false;
    }
    return FGLoadRow(ctx, fg, kFgListSelect + QStringLiteral(" Where RNo = ") + rno);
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

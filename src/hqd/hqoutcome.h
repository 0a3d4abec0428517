#pragma once
#include <QString>

// The status field of the service's replies: "00" is success, every other value a failure whose
// text the program shows.
namespace hqstatus {
inline const QString kOk = QStringLiteral("00");
inline const QString kRefused = QStringLiteral("01");      // the data is wrong or conflicts with what headquarters holds
inline const QString kUnsupported = QStringLiteral("02");  // a command the service does not run
inline const QString kMalformed = QStringLiteral("03");    // a frame that is no request, or too long
inline const QString kDatabase = QStringLiteral("09");     // the headquarters database failed; nothing was stored
inline const QString kBusy = QStringLiteral("98");         // no room for another client
inline const QString kAccess = QStringLiteral("99");       // greeting refused
}  // namespace hqstatus

// What one request came to: the reply's status, count and text, and for the service's own log
// the store it spoke for and, on a failure, why.
struct HqOutcome {
    QString status = hqstatus::kOk;
    qint64 count = 0;
    QString text;
    QString store;
    QString detail;

    bool ok() const { return status == hqstatus::kOk; }
    static HqOutcome done(const QString& text, qint64 count = 0)
    {
        HqOutcome o;
        o.text = text;
        o.count = count;
        return o;
    }
    static HqOutcome failed(const QString& status, const QString& text, const QString& detail = {})
    {
        HqOutcome o;
        o.status = status;
        o.text = text;
        o.detail = detail;
        return o;
    }
};

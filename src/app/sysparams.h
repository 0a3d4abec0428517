#pragma once
#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>

class AppContext;

// The store's installation-wide options as the initialiser found them. This program's screens
// read only ctx.gStoreID, ctx.gCustApp and ctx.gLogoFile; the rest configure the suite's sales
// functions and are handed back for whoever needs them.
struct StoreOptions {
    QString invEMode;        // ZJ3/SYS/InvE after the printer-type rules
    QString invPrintType;    // ZJ3/IP/InvPrintType
    QString menuTitle;       // SYS/QX/QXMENUTITLE
    QString cdType, cdPort;  // customer display
    QDate opDate;            // business date; its texts are params["OPDATE"] and opDateDigits
    QString opDateDigits;    // YYYYMMDD
    QString posId;           // ZJ3/SYS/POSID
    QString helpDesk;        // first four characters of the .HelpDesk0800 remark
    QString easyCardPayType;
    // Every xxPARAM value read, by parameter name: texts, or doubles for numeric parameters.
    QMap<QString, QVariant> params;
};

// Loads the store options into ctx (gStoreID, gCustApp, gLogoFile) and the result, normalises
// the business date and upgrades a few store-table columns. A failure is reported under
// "fdZJ3_InitZJ3" and ends the loading; the options not reached keep their defaults.
StoreOptions fdZJ3_InitZJ3(AppContext& ctx);

// Sets a serial port to 8 data bits, no parity, 1 stop bit. This platform offers no serial
// ports to the program, so a COM port is reported as not reset.
bool ResetComPort(AppContext& ctx, const QString& port, const QString& baud = {});

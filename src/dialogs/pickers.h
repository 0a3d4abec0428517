#pragma once
#include <QDate>
#include <QString>

class AppContext;
class QLineEdit;

// The program's calls into its pickers, calendar and keypad. Queries run on ctx.gConn;
// the choosing goes through ctx.ui, so the same calls work with the real dialogs and with
// scripted answers. Without a screen (ctx.ui cannot ask) nothing is shown and the result is false.

// Code picker over the first two columns of `pvSQL`. On a choice `ptxt1` receives column 0
// (also in *fvCode) and `ptxt2`, when given, column 1. A non-empty label replaces that column's
// title for this and later calls. True when the query gave at least one row and the picker
// was shown, chosen or not; false when it gave none (nothing shown, fields untouched). A
// failing query is reported under "FGLoad_NoRedraw" and the SQL.
bool frmCode_ShowPick(AppContext& ctx, const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2 = nullptr,
                      const QString& pvLabel1 = {}, const QString& pvLabel2 = {}, QString* fvCode = nullptr);

// List picker at the screen's corner with every column of `pvSQL`; shown also when the query
// gives nothing or fails (reported under "FGLoad" and the SQL). True when a row was chosen:
// `ptxt1` then receives column 0 and `ptxt2`, when given and the row has one, column 1.
bool frmCombo_ShowPick(AppContext& ctx, const QString& pvSQL, QLineEdit* ptxt1, QLineEdit* ptxt2 = nullptr,
                       const QString& pvLabel1 = {}, const QString& pvLabel2 = {});

// Calendar. Without a start date it opens on the month last on view; a start text that is no
// date (yyyy/MM/dd or yyyy-MM-dd, one-digit month and day accepted) opens the current month.
// True when a date was picked; it is then in DATEPICKED.
bool frmFgDate_PickDate(AppContext& ctx, QDate& DATEPICKED);
bool frmFgDate_PickDate(AppContext& ctx, const QString& pvDate, QDate& DATEPICKED);

// Keypad opened on `pvDefault`. True when confirmed: pvInputText then receives the typed text
// (possibly empty); false when left, pvInputText untouched.
bool frmNumKey_ShowInput(AppContext& ctx, QString& pvInputText, const QString& pvDefault = {}, bool pbShowNeg = false);

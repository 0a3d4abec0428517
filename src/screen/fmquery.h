#pragma once
#include <QDialog>
#include <functional>

class AppContext;
class ElaPanel;
class FlexGrid;
class QLineEdit;
class QPushButton;
class StatusPanel;
namespace sales {
struct TicketType;
}

// The query dialog: which sales to list (type, store, issue dates, ticket numbers). Made once
// and kept, hidden between queries, so the next query starts with the last conditions.
//
//   if (!m_query) m_query = std::make_unique<fmQuery>(ctx, this);
//   QString where; long count = 0;
//   if (m_query->SetQuery(QStringLiteral("TK_H"), where, count)) ... load "... From TK_H" + where
//
// The fields carry their names as object names (txtDispTKType, txtTKDscp, txtStoreID,
// txtTKDateB, txtTKDateE, txtTKNoB, txtTKNoE; buttons cmdOK, cmdCancel). The type is picked
// or typed: a typed code is looked up in the code table when the field is left, an unknown one
// is refused with a message; erasing the shown type code clears the type.
class fmQuery : public QDialog {
    Q_OBJECT
public:
    explicit fmQuery(AppContext& ctx, QWidget* parent = nullptr);
    ~fmQuery() override;

    // Shows the dialog modally. True when the clerk confirmed; pvWhere and pvRecCount then
    // hold the accepted clause and the count of matching rows.
    bool SetQuery(const QString& pvQueryTable, QString& pvWhere, long& pvRecCount);

    // The picked type code the condition uses; the fixed ticket-number length in force.
    QString pickedType() const;
    int fixedLens() const { return fvFixedLens; }
    static constexpr long fvMaxRows = 2000;

public slots:
    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* addField(const char* name);
    bool isHeadquarters() const;
    bool validateDate(QLineEdit* field);
    bool validateType();
    void showType(const sales::TicketType& type);
    void doubleClicked(QLineEdit* field);
    void pickType();
    void pickStore();
    void pickDate(QLineEdit* field);
    void pickNumber(QLineEdit* field);
    void showError(QLineEdit* field, const QString& text);

    AppContext& m_ctx;
    QLineEdit* txtDispTKType;
    QLineEdit* txtTKDscp;
    QLineEdit* txtTKType;  // hidden: the code the condition uses
    QLineEdit* txtStoreID;
    QLineEdit* txtTKDateB;
    QLineEdit* txtTKDateE;
    QLineEdit* txtTKNoB;
    QLineEdit* txtTKNoE;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    ElaPanel* elaMsg;

    QString fvQueryTable;
    QString fvWhere;
    long fvRecCount = 0;
    int fvFixedLens = 0;
    bool m_typeTyped = false;  // the shown type code was typed and not looked up yet
};

// The query command of the main screen: asks for the conditions, loads the matching sales
// into the list ordered by record number and fits the column widths. When the list holds
// rows afterwards, row 1 is current and `browse` runs (browse mode, row shown). False only
// when the dialog was cancelled.
bool ExecQuery(AppContext& ctx, fmQuery& dialog, FlexGrid& fgList, StatusPanel* elaMsg, const std::function<void()>& browse);

/*
 * Collects the conditions of a ticket-sale query in a modal dialog: ticket type, store, an
 * issue-date range and a ticket-number range. When confirmed, cmdOK_Click checks the conditions,
 * builds a where clause, counts the matching rows and accepts the dialog only when there is
 * something to browse. SetQuery then hands the clause and the count back, and the free ExecQuery
 * function loads the list with them. An event filter on every field handles keys, opens the
 * pickers on double click or F8, selects the text on focus and checks fields as they are left. The
 * type condition is the code held in the hidden txtTKType; m_typeTyped marks text in the shown
 * field that has not been resolved yet.
 */
#include "screen/fmquery.h"
#include "db/dialect.h"
#include "frame/appcontext.h"
#include "frame/dispelamsg.h"
#include "frame/errlog.h"
#include "frame/interaction.h"
#include "db/params.h"
#include "dialogs/waitcursor.h"
#include "dialogs/flexgrid.h"
#include "dialogs/formhelpers.h"
#include "dialogs/pickers.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/typedtype.h"
#include "tickets/queryclause.h"
#include "tickets/salesqueries.h"
#include "values/ticketnumber.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

QLabel* underlined(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

}  // namespace

fmQuery::fmQuery(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("查詢條件輸入"));
    setModal(true);

    // addField installs this dialog as the event filter, so the keys, focus changes and double
    // clicks of every field pass through eventFilter.
    txtDispTKType = addField("txtDispTKType");
    txtTKDscp = addField("txtTKDscp");
    txtTKDscp->setFocusPolicy(Qt::ClickFocus);  // shown only
    txtTKType = addField("txtTKType");
    // This field only holds the resolved code, so it is hidden and can never take focus.
    txtTKType->setFocusPolicy(Qt::NoFocus);
    txtTKType->hide();
    txtStoreID = addField("txtStoreID");
    txtTKDateB = addField("txtTKDateB");
    txtTKDateE = addField("txtTKDateE");
    txtTKNoB = addField("txtTKNoB");
    txtTKNoE = addField("txtTKNoE");
    cmdOK = new QPushButton(QStringLiteral("&Y查詢"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Neither button becomes the dialog's default, so Enter pressed in a field is not taken as a
    // click.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("&X取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    elaMsg = new ElaPanel(this);
    elaMsg->setObjectName(QStringLiteral("elaMsg"));

    auto* grid = new QGridLayout;
    grid->addWidget(underlined(QStringLiteral("票券類型"), this), 0, 0);
    grid->addWidget(txtDispTKType, 0, 1);
    grid->addWidget(txtTKDscp, 0, 2, 1, 2);
    grid->addWidget(underlined(QStringLiteral("分店別"), this), 1, 0);
    grid->addWidget(txtStoreID, 1, 1);
    grid->addWidget(underlined(QStringLiteral("發行日期"), this), 2, 0);
    grid->addWidget(txtTKDateB, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("∼"), this), 2, 2, Qt::AlignCenter);
    grid->addWidget(txtTKDateE, 2, 3);
    grid->addWidget(underlined(QStringLiteral("票券起號"), this), 3, 0);
    grid->addWidget(txtTKNoB, 3, 1, 1, 3);
    grid->addWidget(underlined(QStringLiteral("票券迄號"), this), 4, 0);
    grid->addWidget(txtTKNoE, 4, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(elaMsg);

    // The tab order skips the description field and the hidden code field.
    setTabOrder(txtDispTKType, txtStoreID);
    setTabOrder(txtStoreID, txtTKDateB);
    setTabOrder(txtTKDateB, txtTKDateE);
    setTabOrder(txtTKDateE, txtTKNoB);
    setTabOrder(txtTKNoB, txtTKNoE);
    setTabOrder(txtTKNoE, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &fmQuery::cmdOK_Click);
    // Cancelling makes SetQuery return false and leaves the caller's clause and count as they
    // were.
    connect(cmdCancel, &QPushButton::clicked, this, &fmQuery::reject);
    // The type condition is the code in the hidden field. A code typed into the shown field is
    // looked up when the field is left (or at the query); erasing it drops the condition.
    connect(txtDispTKType, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only for the user's own edits, not for setText. Picks and showType
        // therefore never set m_typeTyped.
        m_typeTyped = !text.trimmed().isEmpty();
        if (!m_typeTyped) {
            txtTKType->clear();
            txtTKDscp->clear();
        }
    });

    // First use: the store field is shown and empty, the fixed number length read.
    QString fixed = QStringLiteral("0");
    getParamValue(m_ctx, QStringLiteral("TKFixedLens"), fixed);
    fvFixedLens = lengthSetting(fixed);
    // Cleared only here, so later queries open with the conditions from the last one.
    ClearForm(this);
}

fmQuery::~fmQuery() = default;

QLineEdit* fmQuery::addField(const char* name)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->installEventFilter(this);
    return field;
}

bool fmQuery::isHeadquarters() const
{
    return m_ctx.isHeadquarters();
}

QString fmQuery::pickedType() const
{
    return txtTKType->text();
}

bool fmQuery::SetQuery(const QString& pvQueryTable, QString& pvWhere, long& pvRecCount)
{
    // Kept so cmdOK_Click counts the rows in this table.
    fvQueryTable = pvQueryTable;
    UnlockForm(this);
    CenterForm(this);
    elaMsg->setCaption(QString());
    txtDispTKType->setFocus();
    // exec blocks until the dialog is accepted or rejected. Only acceptance copies the clause and
    // the count out.
    if (exec() != QDialog::Accepted)
        return false;
    pvWhere = fvWhere;
    pvRecCount = fvRecCount;
    return true;
}

void fmQuery::showError(QLineEdit* field, const QString& text)
{
    DispElaMsg(m_ctx, *elaMsg, text);
    field->setFocus();
    field->selectAll();
}

bool fmQuery::validateDate(QLineEdit* field)
{
    if (field->isReadOnly())
        return true;
    QString shown;
    // checkQueryDate supplies the text the date should be shown as; the field is rewritten only
    // when that text differs.
    if (!checkQueryDate(m_ctx, field->text(), shown)) {
        showError(field, kErrorDateText);
        return false;
    }
    if (shown != field->text())
        field->setText(shown);
    // The date is right now: its error must not stay on the status line.
    if (elaMsg->caption() == kErrorDateText)
        elaMsg->setCaption(QString());
    return true;
}

void fmQuery::cmdOK_Click()
{
    // A type or date left unchecked (the clerk went straight to the button) is checked here.
    if (!validateType() || !validateDate(txtTKDateB) || !validateDate(txtTKDateE))
        return;
    // The type condition is the resolved code from the hidden field, not the text the clerk sees.
    QueryConditions conditions;
    conditions.tkType = txtTKType->text();
    conditions.storeID = txtStoreID->text();
    conditions.dateB = txtTKDateB->text();
    conditions.dateE = txtTKDateE->text();
    conditions.noB = txtTKNoB->text();
    conditions.noE = txtTKNoE->text();
    QString where, error;
    // A clause that cannot be built shows its error and puts focus on the start-date field.
    if (!buildQueryWhere(m_ctx, dialectOf(m_ctx.gConn), conditions, fvFixedLens, where, error)) {
        showError(txtTKDateB, error);
        return;
    }
    long count = 0;
    {
        // The wait cursor lasts only while the rows are counted.
        WaitCursor wait;
        Failure failure;
        if (!sales::countRows(m_ctx.gConn, fvQueryTable, where, count, failure)) {
            WriteErr(m_ctx, QStringLiteral("cmdOK_Click"), failure);
            return;
        }
    }
    fvRecCount = count;
    // With no matching rows the dialog stays open, so the conditions can be changed.
    if (count < 1) {
        m_ctx.ui->box(BoxIcon::None, kAppTitle, QStringLiteral("找不到資料"));
        return;
    }
    // Above the row limit the clerk is asked first. Answering No, the default, keeps the dialog
    // open so the conditions can be narrowed.
    if (count > fvMaxRows) {
        const QString question = QStringLiteral("資料筆數大於") + QString::number(fvMaxRows) + QStringLiteral("\n是否要瀏覽?");
        if (m_ctx.ui->box(BoxIcon::Question, kAppTitle, question, BoxButtons::YesNo, BoxAnswer::No) != BoxAnswer::Yes)
            return;
    }
    // fvWhere changes only when the query is accepted, so a declined query leaves the previous
    // clause in place.
    fvWhere = where;
    accept();
}

void fmQuery::closeEvent(QCloseEvent* event)
{
    // The dialog is never unloaded; closing it counts as cancelling, not as the last query again.
    event->ignore();
    reject();
}

bool fmQuery::eventFilter(QObject* watched, QEvent* event)
{
    // Only line-edit fields are handled here; everything else goes to the base class.
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // SendKeyTab consumes the key when it handles it.
        if (SendKeyTab(field, key))
            return true;
        // F8 opens a field's picker as a double click does, so no mouse is needed.
        if (key == Qt::Key_F8) {
            doubleClicked(field);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // The text is selected after the focus change has finished, not inside it.
        QTimer::singleShot(0, field, [field] { SelAllText(field); });
        break;
    case QEvent::FocusOut: {
        // Leaving for the cancel button or another window checks nothing.
        QWidget* next = QApplication::focusWidget();
        // Nothing is checked when the dialog is hidden, when no widget has focus, when focus goes
        // to the cancel button, or when it goes outside the dialog.
        if (!isVisible() || !next || next == cmdCancel || !isAncestorOf(next))
            break;
        // A wrong date is reported at once, and showError puts focus back on that field.
        if (field == txtTKDateB || field == txtTKDateE)
            validateDate(field);
        else if (field == txtDispTKType && m_typeTyped)
            // After the focus has settled: a message box opened inside a focus change would
            // leave a button half pressed. The query button checks the type itself.
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && m_typeTyped)
                    validateType();
            });
        break;
    }
    case QEvent::MouseButtonDblClick:
        doubleClicked(field);
        // Double clicks are consumed, so the line edit never selects a word on its own.
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void fmQuery::doubleClicked(QLineEdit* field)
{
    // A field with no picker, such as the description, ignores the double click.
    if (field == txtDispTKType)
        pickType();
    else if (field == txtStoreID)
        pickStore();
    else if (field == txtTKDateB || field == txtTKDateE)
        pickDate(field);
    else if (field == txtTKNoB || field == txtTKNoE)
        pickNumber(field);
}

void fmQuery::pickType()
{
    QString code;
    // An empty code means nothing was picked, and the fields keep what they held.
    frmCode_ShowPick(m_ctx, sales::queryTypePickSql(), txtTKType, txtTKDscp, {}, {}, &code);
    if (code.isEmpty())
        return;
    m_typeTyped = false;
    std::optional<sales::TicketType> type;
    Failure failure;
    // The picked code is looked up again to get the program code for the shown field.
    if (!sales::findType(m_ctx.gConn, txtTKType->text(), type, failure)) {
        WriteErr(m_ctx, QStringLiteral("fmQuery_txtTKType_DblClick"), failure);
        return;
    }
    if (type)
        showType(*type);
}

bool fmQuery::validateType()
{
    const QString typed = txtDispTKType->text().trimmed();
    // Nothing typed since the last lookup, and no code left unresolved.
    if (!m_typeTyped && (typed.isEmpty() || !txtTKType->text().isEmpty()))
        return true;
    m_typeTyped = false;
    txtTKType->clear();
    txtTKDscp->clear();
    if (typed.isEmpty())
        return true;
    const std::optional<sales::TicketType> type =
        typedType(m_ctx, *txtDispTKType, QStringLiteral("fmQuery_txtDispTKType_Validate"));
    // An unknown code returns false: cmdOK_Click stops the query, while the check made on leaving
    // the field has no further effect.
    if (!type)
        return false;
    txtTKType->setText(type->code);
    txtTKDscp->setText(type->dscp);
    showType(*type);
    return true;
}

void fmQuery::showType(const sales::TicketType& type)
{
    // A type without a program code is shown by its code, so the shown field never looks empty
    // while a type is in force.
    txtDispTKType->setText(type.progCode.isEmpty() ? type.code : type.progCode);
}

void fmQuery::pickStore()
{
    // Away from headquarters, F8 or a double click on the store field does nothing.
    if (isHeadquarters())
        frmCombo_ShowPick(m_ctx, sales::storePickSql(), txtStoreID, nullptr, QStringLiteral("分店別"));
}

void fmQuery::pickDate(QLineEdit* field)
{
    QDate picked;
    if (frmFgDate_PickDate(m_ctx, picked))
        field->setText(picked.toString(QStringLiteral("yyyy/MM/dd")));
}

void fmQuery::pickNumber(QLineEdit* field)
{
    QString typed;
    if (frmNumKey_ShowInput(m_ctx, typed))
        field->setText(typed);
}

bool ExecQuery(AppContext& ctx, fmQuery& dialog, FlexGrid& fgList, StatusPanel* elaMsg, const std::function<void()>& browse)
{
    // The status line is emptied before the dialog opens, so no old message stays while the clerk
    // types conditions.
    if (elaMsg)
        elaMsg->setCaption(QString());
    QString where;
    long count = 0;
    // Cancelling returns false and leaves the list as it was.
    if (!dialog.SetQuery(QStringLiteral("TK_H"), where, count))
        return false;
    // The count from the dialog is passed on so the loading can show its progress.
    LoadFG(ctx, fgList, sales::listSql(where), false, LoadProgress{elaMsg, count});
    fgList.AutoSize(0, fgList.Cols() - 1);
    // The first data row is selected and the browse step runs only when rows were loaded. The
    // function still returns true when the list came back empty.
    if (fgList.Rows() > FlexGrid::FixedRows) {
        fgList.setRow(FlexGrid::FixedRows);
        if (browse)
            browse();
    }
    return true;
}

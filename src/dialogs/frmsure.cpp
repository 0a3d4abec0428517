/*
 * Builds the reusable confirmation window: a message area, an optional field-by-record table and a
 * button strip, all filled from a SureRequest. ShowMsg fills every part from the request, sizes
 * and centres the window, and runs it modally. Each button ends the run through answer, which
 * records the result and the option flag before hiding. Buttons are placed by placeButtons rather
 * than a layout, so their positions depend on kWidth and on which buttons are visible at that
 * moment.
 */
#include "dialogs/frmsure.h"
#include "dialogs/programfonts.h"

#include "dialogs/formhelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Twip sizes for twipsToPixels. The window is always kWidth wide, at either the tall or the short
// height. The table area and button strip have fixed heights, and each button is sized once.
constexpr int kWidth = 6195;
constexpr int kTallHeight = 5910;
constexpr int kShortHeight = 4200;
constexpr int kListHeight = 1590;
constexpr int kStripHeight = 795;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 555;

}  // namespace

frmSure::frmSure(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSure"));

    m_ela1 = new QWidget(this);
    m_ela1->setObjectName(QStringLiteral("ela1"));
    m_elaMsg = new QLabel(m_ela1);
    m_elaMsg->setObjectName(QStringLiteral("elaMsg"));
    // Messages carry texts from the database and from headquarters: never read them as markup.
    m_elaMsg->setTextFormat(Qt::PlainText);
    m_elaMsg->setWordWrap(true);
    m_elaMsg->setAlignment(Qt::AlignCenter);
    m_elaMsg->setFrameShape(QFrame::StyledPanel);
    QFont msgFont(QStringLiteral("新細明體"));
    msgFont.setPointSize(14);
    m_elaMsg->setFont(msgFont);
    auto* msgLayout = new QVBoxLayout(m_ela1);
    msgLayout->setContentsMargins(4, 4, 4, 4);
    msgLayout->addWidget(m_elaMsg);

    m_elaList = new QWidget(this);
    m_elaList->setObjectName(QStringLiteral("elaList"));
    m_elaList->setFixedHeight(twipsToPixels(kListHeight));
    m_fgList = new QTableWidget(m_elaList);
    m_fgList->setObjectName(QStringLiteral("fgList"));
    m_fgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fgList->horizontalHeader()->hide();
    auto* listLayout = new QVBoxLayout(m_elaList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_fgList);
    // Starts hidden; ShowMsg decides its visibility for each request.
    m_elaList->hide();

    m_elaSure = new QWidget(this);
    m_elaSure->setObjectName(QStringLiteral("elaSure"));
    m_elaSure->setFixedHeight(twipsToPixels(kStripHeight));
    // The buttons are children of m_elaSure with no layout, so they keep this size and are moved
    // by hand in placeButtons.
    auto makeButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, m_elaSure);
        b->setObjectName(QLatin1String(name));
        b->setFont(programFont(kMingFamily, 14.25, true));
        b->setAutoDefault(false);
        b->resize(twipsToPixels(kButtonWidth), twipsToPixels(kButtonHeight));
        return b;
    };
    m_cmdOption = makeButton("cmdOption", QStringLiteral("選項"));
    m_cmdOK = makeButton("cmdOK", QStringLiteral("確定"));
    m_cmdCancel = makeButton("cmdCancel", QStringLiteral("取消"));
    m_cmdOption->hide();
    // The option button also answers yes, with m_buttonOption set. Closing the window without a
    // button leaves m_answer at the false set in ShowMsg.
    connect(m_cmdOption, &QPushButton::clicked, this, [this] { answer(true, true); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { answer(true, false); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { answer(false, false); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_ela1, 1);
    layout->addWidget(m_elaList);
    layout->addWidget(m_elaSure);
}

bool frmSure::ShowMsg(const SureRequest& request)
{
    QApplication::processEvents();
    m_elaMsg->setText(request.text);
    fillTable(request);
    // fillTable makes more than one column only when there are records, so the table shows only
    // for a request with both field names and records.
    const bool tableShown = m_fgList->rowCount() > 0 && m_fgList->columnCount() > 1;
    m_elaList->setVisible(tableShown);
    m_ela1->setVisible(!request.text.trimmed().isEmpty());

    m_cmdOK->setText(request.okCaption);
    m_cmdCancel->setText(request.cancelCaption);
    m_cmdOption->setText(request.optionCaption);
    // Set before placeButtons, which reads isHidden to choose between the two- and three-button
    // placement.
    m_cmdOption->setVisible(!request.optionCaption.isEmpty());
    m_buttonOption = false;
    setWindowTitle(request.title);

    placeButtons(request.form == SureForm::Confirmation);
    m_cmdOK->setDefault(true);
    m_cmdOK->setFocus();

    // The short height applies only when the request asks for it and the table has no rows.
    const int height = m_fgList->rowCount() == 0 && request.shortSize ? kShortHeight : kTallHeight;
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(height));
    CenterForm(this);

    m_answer = false;
    exec();
    return m_answer;
}

void frmSure::answer(bool value, bool option)
{
    m_answer = value;
    m_buttonOption = option;
    hide();
}

// One row per field, named in the fixed column, and one column per record.
void frmSure::fillTable(const SureRequest& request)
{
    // clear removes the items but keeps the counts, which are set next. A request without records
    // leaves 0 rows and 1 empty column.
    m_fgList->clear();
    const bool hasRecords = !request.fieldNames.isEmpty() && !request.records.isEmpty();
    m_fgList->setRowCount(hasRecords ? int(request.fieldNames.size()) : 0);
    // For example, 3 field names and 2 records give 3 rows and 3 columns, with the names in column
    // 0 and the records in columns 1 and 2.
    m_fgList->setColumnCount(hasRecords ? int(request.records.size()) + 1 : 1);
    if (!hasRecords)
        return;
    m_fgList->verticalHeader()->hide();
    for (int r = 0; r < request.fieldNames.size(); ++r) {
        auto* name = new QTableWidgetItem(request.fieldNames.at(r));
        name->setBackground(palette().button());
        m_fgList->setItem(r, 0, name);
    }
    for (int c = 0; c < request.records.size(); ++c) {
        const QStringList& record = request.records.at(c);
        for (int r = 0; r < request.fieldNames.size(); ++r)
            m_fgList->setItem(r, c + 1, new QTableWidgetItem(record.value(r)));
    }
    m_fgList->resizeColumnsToContents();
}

void frmSure::placeButtons(bool confirmation)
{
    const int w = twipsToPixels(kWidth);
    // Centres the buttons vertically in the strip.
    const int top = (twipsToPixels(kStripHeight) - m_cmdOK->height()) / 2;
    const int ok = m_cmdOK->width();
    const int cancel = m_cmdCancel->width();
    m_cmdCancel->setVisible(confirmation);
    if (!confirmation) {
        m_cmdOK->move((w - ok) / 2, top);
    } else if (m_cmdOption->isHidden()) {
        // Two buttons split the free width into three equal gaps. With w 400 and both buttons 100
        // wide, left is 66, OK sits at 66 and Cancel at 232.
        const int left = (w - ok - cancel) / 3;
        m_cmdOK->move(left, top);
        m_cmdCancel->move(2 * left + ok, top);
    } else {
        const int option = m_cmdOption->width();
        // The option button sits at x 1, and what remains after that 1 is split into three gaps.
        // With w 400 and three 100-wide buttons, gap is 33, OK sits at 134 and Cancel at 267.
        const int gap = (w - ok - cancel - option - 1) / 3;
        m_cmdOption->move(1, top);
        m_cmdOK->move(option + 1 + gap, top);
        m_cmdCancel->move(option + ok + 1 + 2 * gap, top);
    }
}

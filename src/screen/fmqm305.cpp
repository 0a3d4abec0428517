/*
 * Builds the ticket maintenance main window: a header band, a tab widget, a command bar on the
 * right and a status bar. The tab widget holds an entry page of fields and a browse page with the
 * list. Buttons come from addCommandsAt by place, and the frames are joined together by object
 * name after the build steps have made them. The constructor also connects the headquarters link
 * to a socket, shows its notices in the status line, and filters events across the whole
 * application. Neither placeAndShow nor bringToFront shows a screen that has ended.
 */
#include "screen/fmqm305.h"
#include "dialogs/buttonkeys.h"
#include "dialogs/programfonts.h"
#include "hqlink/hqlink.h"
#include "hqlink/outboxsender.h"
#include "frame/appcontext.h"
#include "dialogs/flexgrid.h"
#include "dialogs/formhelpers.h"
#include "screen/browselist.h"
#include "screen/elapanel.h"
#include "screen/linknoticeview.h"
#include "screen/fmcancelsales.h"
#include "screen/fmquery.h"
#include "values/tkhrecord.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QSslSocket>
#include <QVBoxLayout>

namespace {

// A right-aligned caption with an object name; several captions share the name "lblFieldLabel".
QLabel* caption(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The commands of the bar and 結束: tall, in bold.
QPushButton* barLook(QPushButton* button)
{
    button->setMinimumHeight(38);
    button->setFont(programFont(kMingFamily, 12, true));
    return button;
}

}  // namespace

// The order matters. Fonts and button keys are installed before any widget is built. The build
// steps create and name the frames that are then found by name. The tab order and the field checks
// need the fields to exist already.
fmQM305::fmQM305(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
{
    installProgramFonts();
    installButtonKeys();
    setObjectName(QStringLiteral("fmQM305"));
    setWindowTitle(QStringLiteral("票券建檔維護作業"));
    setFont(programFont(kMingFamily, 11));

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    setCentralWidget(central);

    buildHeader();
    buildCommandBar();
    buildPages();
    buildStatusBar();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(8);
    body->addWidget(tabPage, 1);
    // The frames are found by the names the build steps gave them; a name that does not match
    // would leave a null frame in the layout.
    body->addWidget(findChild<QFrame*>(QStringLiteral("fraCommand")));

    outer->addWidget(findChild<QFrame*>(QStringLiteral("fraHead")));
    outer->addLayout(body, 1);
    outer->addWidget(findChild<QFrame*>(QStringLiteral("fraStatus")));

    setEntryTabOrder();
    installFieldChecks();
    // A fixed size, so neither the clerk nor the layouts resize the window.
    setFixedSize(1000, 690);

    // The socket belongs to the window, and HqLink takes it by reference, so the socket is created
    // first.
    Winsock1 = new QSslSocket(this);
    Winsock1->setObjectName(QStringLiteral("Winsock1"));
    m_hqLink = new HqLink(m_ctx, *Winsock1, this);
    // Link notices go to the status line, and the link is given a way to set the mode panel's
    // text.
    connect(m_hqLink, &HqLink::told, this, [this](const LinkNotice& notice) { showLinkNotice(m_ctx, *elaMsg, notice); });
    m_hqLink->setModeLabel([this](const QString& text) { lblMode->setText(text); });
    // An application-wide filter sees the events of every widget, not only this window's; the
    // destructor removes it.
    qApp->installEventFilter(this);
}

fmQM305::~fmQM305()
{
    qApp->removeEventFilter(this);
}

void fmQM305::buildHeader()
{
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("fraHead"));
    // Auto-filled, so the palette's window colour paints the band behind the titles.
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, QColor(31, 58, 95));
    pal.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(pal);
    band->setFixedHeight(58);

    lblHead0 = new QLabel(QStringLiteral("fmQM305"), band);
    lblHead0->setObjectName(QStringLiteral("lblHead0"));
    lblHead0->setFont(programFont(kMingFamily, 10));
    lblHead1 = new QLabel(QStringLiteral("票券建檔維護作業"), band);
    lblHead1->setObjectName(QStringLiteral("lblHead1"));
    lblHead1->setFont(programFont(kKaiFamily, 22, true));
    lblHead1->setAlignment(Qt::AlignCenter);
    lblHead2 = new QLabel(band);
    lblHead2->setObjectName(QStringLiteral("lblHead2"));
    lblHead2->setFont(programFont(kMingFamily, 12));
    lblHead2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 4, 14, 4);
    // Stretches of 1:2:1 keep the centred title in the middle of the band.
    row->addWidget(lblHead0, 1, Qt::AlignLeft | Qt::AlignBottom);
    row->addWidget(lblHead1, 2);
    row->addWidget(lblHead2, 1);
}

void fmQM305::buildCommandBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("fraCommand"));
    bar->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    bar->setFixedWidth(138);
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);

    // addCommandsAt creates the commands for a place and returns them. The top group, the movement
    // grid and the foot group stack here, with a stretch before the foot.
    for (QPushButton* b : addCommandsAt(CommandPlace::BarTop, this))
        col->addWidget(barLook(b));
    col->addSpacing(8);
    auto* moves = new QGridLayout;
    moves->setSpacing(6);
    const QList<QPushButton*> arrows = addCommandsAt(CommandPlace::BarMoves, this);
    for (int i = 0; i < arrows.size(); ++i)
        moves->addWidget(barLook(arrows[i]), i / 2, i % 2);
    col->addLayout(moves);
    col->addStretch(1);
    for (QPushButton* b : addCommandsAt(CommandPlace::BarFoot, this))
        col->addWidget(barLook(b));
}

void fmQM305::buildPages()
{
    tabPage = new QTabWidget(this);
    tabPage->setObjectName(QStringLiteral("tabPage"));
    tabPage->setFont(programFont(kMingFamily, 12));
    // The pages change by command or mouse; the focus chain stays with the fields.
    tabPage->setFocusPolicy(Qt::NoFocus);
    // The tab bar takes focus apart from its tab widget, so it too is kept out of the chain.
    tabPage->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The pages are created without a parent; addTab makes the tab widget their parent.
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("pageData"));
    auto* browse = new QWidget;
    browse->setObjectName(QStringLiteral("pageBrowse"));
    tabPage->addTab(entry, QStringLiteral("資料視窗"));
    tabPage->addTab(browse, QStringLiteral("瀏覽視窗"));
    buildEntryPage(entry);
    buildBrowsePage(browse);
}

QLineEdit* fmQM305::addField(QWidget* page, const char* name)
{
    auto* field = new QLineEdit(page);
    field->setObjectName(QString::fromLatin1(name));
    field->setFont(programFont(kMingFamily, 12));
    field->setMinimumHeight(30);
    return field;
}

void fmQM305::buildEntryPage(QWidget* page)
{
    txtDispTKType = addField(page, "txtDispTKType");
    txtTKDscp = addField(page, "txtTKDscp");
    txtTKNoB = addField(page, "txtTKNoB");
    txtTKNoE = addField(page, "txtTKNoE");
    txtTKDateS = addField(page, "txtTKDateS");
    txtTKValidDate = addField(page, "txtTKValidDate");
    txtTKCount = addField(page, "txtTKCount");
    txtTKPrice = addField(page, "txtTKPrice");
    txtTKAmt = addField(page, "txtTKAmt");
    txtStoreID = addField(page, "txtStoreID");
    txtRemark = addField(page, "txtRemark");
    txtTKCust = addField(page, "txtTKCust");
    txtTEL1 = addField(page, "txtTEL1");
    txtTEL2 = addField(page, "txtTEL2");
    txtMobile = addField(page, "txtMobile");
    txtZIP = addField(page, "txtZIP");
    txtADDR1 = addField(page, "txtADDR1");
    txtADDR2 = addField(page, "txtADDR2");
    for (QLineEdit* number : {txtTKCount, txtTKPrice, txtTKAmt})
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Fields the screen fills and the record operations read, but the clerk never sees.
    txtTKType = addField(page, "txtTKType");
    txtTKBatch = addField(page, "txtTKBatch");
    txtCSNo = addField(page, "txtCSNo");
    txtRNo = addField(page, "txtRNo");
    txtFileDate = addField(page, "txtFileDate");
    txtUpdDate = addField(page, "txtUpdDate");
    txtParentTKType = addField(page, "txtParentTKType");
    txtCustNo = addField(page, "txtCustNo");
    for (QLineEdit* hidden : {txtTKType, txtTKBatch, txtCSNo, txtRNo, txtFileDate, txtUpdDate, txtParentTKType, txtCustNo})
        hidden->hide();
    // A field holds no more than its column, typed, pasted or filled by a picker.
    for (QLineEdit* field : page->findChildren<QLineEdit*>())
        if (const int length = tkhTextLength(QStringView(field->objectName()).mid(3)); length > 0)
            field->setMaxLength(length);
    // These captions are made hidden and never put in a layout, but they stay as named children of
    // the page.
    caption(page, "lblTKBatch", QStringLiteral("批次號:"))->hide();
    caption(page, "lblCSNo", QStringLiteral("發行批次號:"))->hide();
    caption(page, "lblFileDate", QStringLiteral("建檔日期:"))->hide();
    caption(page, "lblUpdDate", QStringLiteral("修改日期:"))->hide();

    // The pickers open from their fields with F8 as well, so Tab and Enter pass the buttons by.
    for (QPushButton* b : addCommandsAt(CommandPlace::BesideField, page))
        b->setFixedSize(34, 30);
    // Puts a field and its picker button side by side in one grid cell, with the field taking the
    // spare width.
    const auto withButton = [page](QLineEdit* field, QPushButton* button) {
        auto* box = new QWidget(page);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(field, 1);
        row->addWidget(button);
        return box;
    };

    struct Row {
        QLabel* label;
        QWidget* field;
    };
    // Plain captions share one object name; only the type, sale-unit and customer captions get
    // names of their own.
    const auto lbl = [page](const QString& text) { return caption(page, "lblFieldLabel", text); };
    const QList<Row> left = {
        {caption(page, "lblTKTYPE", QStringLiteral("券別:")), withButton(txtDispTKType, cmdTKType)},
        {lbl(QStringLiteral("券名:")), txtTKDscp},
        {lbl(QStringLiteral("起號:")), txtTKNoB},
        {lbl(QStringLiteral("迄號:")), txtTKNoE},
        {lbl(QStringLiteral("發行日:")), txtTKDateS},
        {lbl(QStringLiteral("有效期:")), txtTKValidDate},
        {lbl(QStringLiteral("張數:")), txtTKCount},
        {lbl(QStringLiteral("單價:")), txtTKPrice},
        {lbl(QStringLiteral("總金額:")), txtTKAmt},
    };
    // Kept as a member, unlike the other captions.
    lblTKSaleDept = caption(page, "lblTKSaleDept", QStringLiteral("售出單位:"));
    const QList<Row> right = {
        {lblTKSaleDept, withButton(txtStoreID, cmdStoreID)},
        {lbl(QStringLiteral("備註說明:")), txtRemark},
        {caption(page, "lblCustNo", QStringLiteral("客戶:")), withButton(txtTKCust, cmdCust)},
        {lbl(QStringLiteral("電話(日):")), txtTEL1},
        {lbl(QStringLiteral("電話(夜):")), txtTEL2},
        {lbl(QStringLiteral("手機:")), txtMobile},
        {lbl(QStringLiteral("郵遞區號:")), txtZIP},
        {lbl(QStringLiteral("地址-縣市區:")), txtADDR1},
        {lbl(QStringLiteral("地址-門牌:")), txtADDR2},
    };

    // Columns 0-1 hold the left list and 3-4 the right one. Column 2 is a gap at least 24 px wide.
    // The two field columns share the spare width.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(18);
    for (int i = 0; i < left.size(); ++i) {
        grid->addWidget(left[i].label, i, 0);
        grid->addWidget(left[i].field, i, 1);
    }
    for (int i = 0; i < right.size(); ++i) {
        grid->addWidget(right[i].label, i, 3);
        grid->addWidget(right[i].field, i, 4);
    }
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto* hint = new QLabel(QStringLiteral("[F8]鍵可呼叫出輔助視窗"), page);
    hint->setObjectName(QStringLiteral("lblF8Hint"));
    QPalette red = hint->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    hint->setPalette(red);

    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(18, 18, 18, 12);
    col->addLayout(grid);
    col->addStretch(1);
    col->addWidget(hint, 0, Qt::AlignRight);
}

void fmQM305::buildBrowsePage(QWidget* page)
{
    fgList = new FlexGrid(page);
    fgList->setObjectName(QStringLiteral("fgList"));
    for (QPushButton* b : addCommandsAt(CommandPlace::ListPage, page))
        b->setMinimumSize(110, 32);

    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(6, 6, 6, 6);
    col->addWidget(fgList, 1);
    // cmdCancelSales is one of the buttons that addCommandsAt just created for the list page.
    col->addWidget(cmdCancelSales, 0, Qt::AlignRight);

    // gbChoosePrintField is passed by reference, so each click reads its current value; DataDisp
    // runs after every sort.
    wireBrowseSorting(
        *fgList, gbChoosePrintField, [this](int col) { choosePrintColumn(col); }, [this] { DataDisp(); });
    connect(fgList, &FlexGrid::rowColChanged, this, &fmQM305::fgList_RowColChange);
    // Enter in the list is taken by the key handler; what reaches here is a double click.
    connect(fgList, &FlexGrid::rowActivated, this, [this] {
        // Runs the browse command only while it is enabled, the same as clicking it.
        if (cmdBrowse->isEnabled())
            cmdBrowse_Click();
    });
}

void fmQM305::buildStatusBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("fraStatus"));
    bar->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // The common look of the status bar's fixed-width sunken panels.
    const auto panel = [bar](QLabel* label, const char* name, int width) {
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(width);
        label->setMinimumHeight(30);
        return label;
    };
    lblMode = panel(new QLabel(QStringLiteral("作業模式"), bar), "lblMode", 120);
    elaMsg = new ElaPanel(bar);
    elaMsg->setObjectName(QStringLiteral("elaMsg"));
    elaMsg->setMinimumHeight(30);
    lblOutbox = panel(new QLabel(bar), "lblOutbox", 260);
    lblOutbox->hide();
    lblStatus = panel(new QLabel(QStringLiteral("連線狀態"), bar), "lblStatus", 130);
    for (QPushButton* b : addCommandsAt(CommandPlace::StatusBar, this)) {
        // The status-bar buttons take the bar look, but at the bar's 30 px height and 110 px
        // width.
        barLook(b)->setMinimumHeight(30);
        b->setFixedWidth(110);
    }

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    row->addWidget(lblMode);
    // Only the message line stretches; the other panels keep their fixed widths.
    row->addWidget(elaMsg, 1);
    row->addWidget(lblOutbox);
    row->addWidget(lblStatus);
    // cmdExit, made by addCommandsAt, sits at the right end of the status bar.
    row->addWidget(cmdExit);

    connect(elaMsg, &ElaPanel::clicked, this, &fmQM305::clearMessage);
}

void fmQM305::setEntryTabOrder()
{
    // Tab runs down the left column from top to bottom, then down the right column, as in the
    // grid.
    const QList<QWidget*> order = {txtDispTKType, txtTKDscp,  txtTKNoB,  txtTKNoE,   txtTKDateS, txtTKValidDate,
                                   txtTKCount,    txtTKPrice, txtTKAmt,  txtStoreID, txtRemark,  txtTKCust,
                                   txtTEL1,       txtTEL2,    txtMobile, txtZIP,     txtADDR1,   txtADDR2};
    // Each call links one pair, so the chain is built from neighbouring pairs.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void fmQM305::placeAndShow()
{
    // Placed before the start shows the window, so it does not appear elsewhere first.
    SetFormBottomRight(this);
    // ensureLoaded can end the screen; when it does, the window is never shown.
    ensureLoaded();
    if (!m_ended)
        show();
}

void fmQM305::bringToFront()
{
    // A screen that has ended is not brought back.
    if (m_ended)
        return;
    // Clears the minimized state and asks for activation before raising the window.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void fmQM305::clearMessage()
{
    elaMsg->setCaption(QString());
}

bool fmQM305::entryPageInFront() const
{
    // Index 0 is the entry page, the first tab added.
    return tabPage->currentIndex() == 0;
}

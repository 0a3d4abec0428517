/*
 * Builds the keypad window and routes every way of entering a number into one read-only display.
 * The digit buttons and handleKey append to it, backspace and toggleSign rewrite it, and confirm
 * or hide end the modal run that ShowInput starts. The dialog is reused, so ShowInput resets the
 * title, message, sign button, display and confirmed flag before each exec. It then reads
 * m_confirmed to tell a confirmed entry from one that was left.
 */
#include "dialogs/frmnumkey.h"
#include "dialogs/programfonts.h"

#include "dialogs/formhelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sizes are in twips and go through twipsToPixels: the whole window, and the square size of each
// digit key.
constexpr int kWidth = 5040;
constexpr int kHeight = 6015;
constexpr int kKeySize = 1000;

}  // namespace

frmNumKey::frmNumKey(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmNumKey"));
    setWindowTitle(QStringLiteral("數字輸入視窗"));
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);

    m_txtDisp = new QLineEdit(this);
    m_txtDisp->setObjectName(QStringLiteral("txtDisp"));
    m_txtDisp->setReadOnly(true);
    // The display takes neither focus nor typing of its own, so its text changes only through this
    // class's setText and clear calls.
    m_txtDisp->setFocusPolicy(Qt::NoFocus);
    m_txtDisp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtDisp->setFont(programFont(QStringLiteral("Times New Roman"), 36, true));

    auto makeKey = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    auto* keys = new QGridLayout;
    // Read in row order: index i sits at row i/3, column i%3. So 7 8 9 fill row 0, 4 5 6 row 1, 1
    // 2 3 row 2, and i=4 ('5') lands at row 1, column 1.
    const char* digits = "789456123";
    for (int i = 0; i < 9; ++i) {
        const QString digit = QString(QLatin1Char(digits[i]));
        auto* b = makeKey(QStringLiteral("cmdNum") + digit, digit);
        keys->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, digit] { append(digit); });
    }
    auto* zero = makeKey(QStringLiteral("cmdNum0"), QStringLiteral("0"));
    auto* zeros = makeKey(QStringLiteral("cmdNum10"), QStringLiteral("00"));
    auto* dot = makeKey(QStringLiteral("cmdDot"), QStringLiteral("."));
    keys->addWidget(zero, 3, 0);
    keys->addWidget(zeros, 3, 1);
    keys->addWidget(dot, 3, 2);
    connect(zero, &QPushButton::clicked, this, [this] { append(QStringLiteral("0")); });
    connect(zeros, &QPushButton::clicked, this, [this] { append(QStringLiteral("00")); });
    connect(dot, &QPushButton::clicked, this, [this] { append(QStringLiteral(".")); });
    // Only the twelve keys made so far exist here, so they alone get the square size and large
    // font. The command buttons created below keep a 14-point font and stretch instead.
    for (auto* b : findChildren<QPushButton*>()) {
        b->setFixedSize(twipsToPixels(kKeySize), twipsToPixels(kKeySize));
        b->setFont(programFont(QStringLiteral("Times New Roman"), 24, true));
    }

    auto* cmdBack = makeKey(QStringLiteral("cmdBack"), QStringLiteral("←"));
    cmdBack->setToolTip(QStringLiteral("倒退"));
    auto* cmdDel = makeKey(QStringLiteral("cmdDel"), QStringLiteral("清除"));
    auto* cmdExit = makeKey(QStringLiteral("cmdExit"), QStringLiteral("離開"));
    m_cmdEnter = makeKey(QStringLiteral("cmdEnter"), QStringLiteral("確定"));
    m_cmdEnter->setDefault(true);
    QFont commandFont = font();
    commandFont.setPointSize(14);
    for (auto* b : {cmdBack, cmdDel, cmdExit, m_cmdEnter}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFont(commandFont);
    }
    connect(cmdBack, &QPushButton::clicked, this, &frmNumKey::backspace);
    connect(cmdDel, &QPushButton::clicked, m_txtDisp, &QLineEdit::clear);
    // Leaving only hides the window; m_confirmed stays false, so ShowInput returns nothing.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_cmdEnter, &QPushButton::clicked, this, &frmNumKey::confirm);
    auto* commands = new QVBoxLayout;
    commands->addWidget(cmdBack, 2);
    commands->addWidget(cmdDel, 2);
    commands->addWidget(cmdExit, 2);
    // Enter gets a stretch of 3 against 2 for each other command, so it is the tallest of the
    // four.
    commands->addWidget(m_cmdEnter, 3);

    m_elaMsg = new QLabel(QStringLiteral("數字輸入視窗"), this);
    m_elaMsg->setObjectName(QStringLiteral("elaMsg"));
    m_cmdNeg = makeKey(QStringLiteral("cmdNeg"), QStringLiteral("-"));
    // Starts hidden; ShowInput shows or hides it on each call from pbShowNeg.
    m_cmdNeg->hide();
    connect(m_cmdNeg, &QPushButton::clicked, this, &frmNumKey::toggleSign);
    auto* status = new QHBoxLayout;
    status->addWidget(m_elaMsg, 1);
    status->addWidget(m_cmdNeg);

    auto* pad = new QHBoxLayout;
    pad->addLayout(keys);
    pad->addLayout(commands, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_txtDisp);
    layout->addLayout(pad, 1);
    layout->addLayout(status);

    // The window reads every key first, whichever button has the focus.
    for (auto* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

std::optional<QString> frmNumKey::ShowInput(const QString& pvDefault, bool pbShowNeg)
{
    setWindowTitle(QStringLiteral("數字輸入視窗"));
    m_elaMsg->setText(QStringLiteral("請輸入數字.."));
    m_txtDisp->setEchoMode(QLineEdit::Normal);
    m_cmdNeg->setVisible(pbShowNeg);
    m_txtDisp->setText(pvDefault);
    // Cleared before exec so that only a confirm during this run counts.
    m_confirmed = false;
    SetFormBottomRight(this);
    m_cmdEnter->setFocus();
    // Hiding the dialog, whether by confirm, Esc or the exit button, ends this exec.
    exec();
    if (!m_confirmed)
        return std::nullopt;
    return m_txtDisp->text();
}

bool frmNumKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmNumKey::keyPressEvent(QKeyEvent* event)
{
    // Keys handleKey does not take, such as arrows or letters, go on to QDialog's own handling.
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool frmNumKey::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        return true;
    case Qt::Key_Delete:
        m_txtDisp->clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        return true;
    case Qt::Key_Backspace:
        backspace();
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // A key whose text is exactly one character from this set appends it. Unlike a button click,
    // typing leaves the focus where it was.
    if (text.size() == 1 && QStringLiteral("0123456789.-").contains(text)) {
        m_txtDisp->setText(m_txtDisp->text() + text);
        return true;
    }
    return false;
}

void frmNumKey::append(const QString& text)
{
    m_txtDisp->setText(m_txtDisp->text() + text);
    // Moves the focus off the button just clicked and back onto Enter.
    m_cmdEnter->setFocus();
}

void frmNumKey::toggleSign()
{
    const QString text = m_txtDisp->text();
    // '-12' becomes '12', '12' becomes '-12', and an empty display becomes '-'.
    m_txtDisp->setText(text.startsWith(QLatin1Char('-')) ? text.mid(1) : QLatin1Char('-') + text);
}

void frmNumKey::backspace()
{
    // qMin keeps the count at 0 on an empty display, since chopped needs a count no larger than
    // the length: 'ab' becomes 'a', and '' stays ''.
    m_txtDisp->setText(m_txtDisp->text().chopped(qMin<qsizetype>(1, m_txtDisp->text().size())));
}

void frmNumKey::confirm()
{
    // Set before hide, so that ShowInput, resuming when exec returns, sees the entry as confirmed.
    m_confirmed = true;
    hide();
}

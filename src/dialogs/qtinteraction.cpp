#include "dialogs/qtinteraction.h"
#include "dialogs/filedialogdates.h"
#include "frame/privilege.h"

#include "dialogs/buttonkeys.h"
#include "dialogs/frmcode.h"
#include "dialogs/frmcombo.h"
#include "dialogs/frmfgdate.h"
#include "dialogs/frmnumkey.h"
#include "dialogs/frmprint.h"
#include "dialogs/frmsure.h"
#include "dialogs/progressdialog.h"
#include "dialogs/reportprint.h"
#include "dialogs/signindialog.h"
#include "reports/reportdocument.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <utility>

namespace {

template <class Dialog> Dialog& loaded(std::unique_ptr<Dialog>& dialog)
{
    if (!dialog)
        dialog = std::make_unique<Dialog>();
    return *dialog;
}

// The current folder for as long as it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder)
        : m_before(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(m_before); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_before;
};

// Each answer and the message-box button that gives it.
const std::pair<BoxAnswer, QMessageBox::StandardButton> kBoxButtons[] = {{BoxAnswer::Ok, QMessageBox::Ok},
                                                                         {BoxAnswer::Cancel, QMessageBox::Cancel},
                                                                         {BoxAnswer::Yes, QMessageBox::Yes},
                                                                         {BoxAnswer::No, QMessageBox::No}};

QMessageBox::StandardButton standardButton(BoxAnswer answer)
{
    for (const auto& [a, button] : kBoxButtons)
        if (a == answer)
            return button;
    return QMessageBox::Ok;
}

// Captions for the box buttons, whether or not Qt's own translations were found. Yes and No keep
// their Alt+Y and Alt+N keys.
const std::pair<QMessageBox::StandardButton, const char16_t*> kButtonTexts[] = {
    {QMessageBox::Ok, u"確定"}, {QMessageBox::Cancel, u"取消"}, {QMessageBox::Yes, u"是(&Y)"}, {QMessageBox::No, u"否(&N)"}};

// What a message box shows of a text before it is cut.
constexpr qsizetype kBoxChars = 600;
constexpr qsizetype kBoxLines = 15;

// A box closed by no button of its own counts as OK.
BoxAnswer answerOf(int button)
{
    for (const auto& [answer, b] : kBoxButtons)
        if (b == button)
            return answer;
    return BoxAnswer::Ok;
}

// The normal pointer for the length of a modal window the user works in, whatever hourglass
// the command that opened it holds; the hourglass comes back when the window is left.
class NormalPointer {
public:
    NormalPointer()
    {
        while (const QCursor* cursor = QApplication::overrideCursor()) {
            m_held.prepend(*cursor);
            QApplication::restoreOverrideCursor();
        }
    }
    ~NormalPointer()
    {
        for (const QCursor& cursor : m_held)
            QApplication::setOverrideCursor(cursor);
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    QList<QCursor> m_held;
};

// The report paints in paper coordinates, so the origin must be the sheet's corner, not the
// printable area's. The report's orientation and margins go with it; the paper stays the one
// chosen. Full-page mode comes after the page layout, which leaves it again.
void setReportPage(QPrinter& printer, const ReportDocument& report)
{
    QPageLayout layout = report.pageLayout();
    layout.setPageSize(printer.pageLayout().pageSize());
    printer.setPageLayout(layout);
    printer.setFullPage(true);
}

}  // namespace

QString fileDialogFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            continue;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString bracketed = QLatin1Char('(') + patterns + QLatin1Char(')');
        if (parts[i].trimmed().endsWith(bracketed))
            filters << parts[i].trimmed();
        else
            filters << parts[i] + QLatin1Char(' ') + bracketed;
    }
    return filters.join(QStringLiteral(";;"));
}

QString saveDialogFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

QtInteraction::QtInteraction(AppContext* ctx)
    : m_ctx(ctx)
{
    installButtonKeys();
}

QtInteraction::~QtInteraction() = default;

void QtInteraction::beep()
{
    QApplication::beep();
}

BoxAnswer QtInteraction::box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons,
                             std::optional<BoxAnswer> defaultButton)
{
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case BoxIcon::Information:
        qicon = QMessageBox::Information;
        break;
    case BoxIcon::Warning:
        qicon = QMessageBox::Warning;
        break;
    case BoxIcon::Critical:
        qicon = QMessageBox::Critical;
        break;
    case BoxIcon::Question:
        qicon = QMessageBox::Question;
        break;
    case BoxIcon::None:
        break;
    }
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == BoxButtons::OkCancel)
        set = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == BoxButtons::YesNo)
        set = QMessageBox::Yes | QMessageBox::No;
    // A text from outside (a headquarters reply) may be megabytes or markup: the box shows a screenful as plain text,
    // and the whole of it scrolls behind the box's details button.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const bool tooLong = text.size() > kBoxChars || lines.size() > kBoxLines;
    QMessageBox mb(qicon, caption,
                   tooLong ? lines.mid(0, kBoxLines).join(QLatin1Char('\n')).left(kBoxChars) + QStringLiteral("…") : text, set,
                   QApplication::activeWindow());
    mb.setTextFormat(Qt::PlainText);
    if (tooLong)
        mb.setDetailedText(text);
    for (const auto& [standard, text] : kButtonTexts)
        if (QAbstractButton* b = mb.button(standard))
            b->setText(QString::fromUtf16(text));
    if (defaultButton)
        mb.setDefaultButton(standardButton(*defaultButton));
    return answerOf(mb.exec());
}

bool QtInteraction::sure(const SureRequest& request)
{
    return loaded(m_sure).ShowMsg(request);
}

std::optional<int> QtInteraction::pick(const PickRequest& request)
{
    if (request.kind == PickKind::Combo)
        return loaded(m_combo).ShowPick(request);
    return loaded(m_code).ShowPick(request);
}

std::optional<QDate> QtInteraction::pickDate(const QDate& start)
{
    return loaded(m_date).PickDate(start);
}

std::optional<QString> QtInteraction::numKey(const QString& start, bool showNeg)
{
    return loaded(m_numKey).ShowInput(start, showNeg);
}

std::optional<SignInAnswer> QtInteraction::signIn(const QString& problem)
{
    return loaded(m_signIn).ask(problem);
}

bool QtInteraction::showReport(ReportDocument& report)
{
    Q_ASSERT(m_ctx);
    if (!m_ctx)
        return false;
    if (!m_preview)
        m_preview = std::make_unique<frmPrint>(*m_ctx);
    const NormalPointer pointer;
    return m_preview->ShowReport(report);
}

std::optional<QString> QtInteraction::saveFileName(const QString& suggested, const QString& filter)
{
    // The user chooses among the user's own files: the dialog looks with the user's group.
    const privilege::AsUser user;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    FileDialogDates::install(dialog);
    dialog.setNameFilter(fileDialogFilter(filter));
    // A bare name is offered in the user's documents folder, with the first pattern's extension.
    dialog.setDirectory(saveDialogFolder());
    const QString firstPattern = filter.section(QLatin1Char('|'), 1, 1);
    if (firstPattern.startsWith(QStringLiteral("*.")))
        dialog.setDefaultSuffix(firstPattern.mid(2));
    dialog.selectFile(suggested);
    const NormalPointer pointer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QPrinter& QtInteraction::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
    }
    return *m_printer;
}

bool QtInteraction::print(const ReportDocument& report, int firstPage, int lastPage, bool askPrinter, QString& error)
{
    QPrinter& printer = this->printer();
    setReportPage(printer, report);
    if (askPrinter) {
        // Qt's dialog offers to print into a file in the current folder, which is the program's.
        const CurrentFolder documents(saveDialogFolder());
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        const NormalPointer pointer;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        setReportPage(printer, report);
    }
    const PdfPages pages{firstPage, lastPage, printer.pageLayout().fullRect(QPageLayout::Point).size()};
    return printReport(*this, report, printer, pages, {m_progressDelayMs, m_jobWatchMs}, error);
}

std::unique_ptr<ProgressWindow> QtInteraction::progress(const QString& text)
{
    return std::make_unique<ProgressDialog>(text, m_progressDelayMs);
}

void QtInteraction::processEvents()
{
    QApplication::processEvents();
}

void QtInteraction::restoreCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

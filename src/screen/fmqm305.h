#pragma once
#include "app/mainscreen.h"
#include "screen/screenmode.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStyle>
#include <memory>
#include <optional>

class AppContext;
class ElaPanel;
class FieldValidation;
class FlexGrid;
class HqLink;
class OutboxSender;
class fmCancelSales;
class fmQuery;
class QLabel;
class QLineEdit;
class QPushButton;
class QSslSocket;
class QTabWidget;
class QTimer;
struct EntryCheck;
struct Failure;
struct ReportLogo;
struct TKHRecord;

// The maintenance screen of ticket sales: entry fields on page 0, the browse list on
// page 1, and a command bar whose enabled commands follow the screen mode.
class fmQM305 : public QMainWindow, public MainScreen {
    Q_OBJECT
public:
    // Where a key the form maps to a command clicks it.
    enum class KeyReach {
        Anywhere,
        EntryPage,
        // The list page in front and the key not typed in an entry field.
        ListOutsideFields,
    };
    struct CommandKey {
        int key = 0;
        KeyReach reach = KeyReach::Anywhere;
        // The form takes the key alone: it goes no further than the command.
        bool alone = false;
    };
    // Where a command's button sits: on the command bar (its first group; the moves' grid, two to a
    // row in the table's order; its foot) or where it serves (the status bar, the list page, beside
    // the field whose picker it opens).
    enum class CommandPlace { BarTop, BarMoves, BarFoot, StatusBar, ListPage, BesideField };
    // Whether a command checks the entry field being left before it runs (a refusal skips the
    // command) or runs whatever the field holds.
    enum class FieldCheck { CheckBefore, Exempt };
    // A column of the command table that every entry fills: it has no default, so an entry that
    // leaves it out does not compile.
    template <typename T> struct Required {
        constexpr Required(T given)
            : value(given)
        {}
        T value;
    };
    // A command button of the form and all that governs it: its object name and caption (with the
    // Alt letter), the tooltip and icon of those that have one, where it sits, what it runs, whether
    // it checks the field being left first, the key that clicks it, the right of the user's group
    // without which it is hidden, the modes in which it is enabled.
    struct Command {
        QPushButton* fmQM305::*button = nullptr;
        const char* name = nullptr;
        QString caption = {};
        QString toolTip = {};
        std::optional<QStyle::StandardPixmap> icon = std::nullopt;
        Required<CommandPlace> place;
        Required<void (fmQM305::*)()> run;
        Required<FieldCheck> fieldCheck;
        std::optional<CommandKey> key = std::nullopt;
        std::optional<CommandRight> right = std::nullopt;
        ScreenModes enabledIn = {};
    };
    // Every command button of the form (fmqm305commandtable.cpp).
    static const QList<Command>& commands();

    explicit fmQM305(AppContext& ctx, QWidget* parent = nullptr);
    ~fmQM305() override;

    void withholdRight(CommandRight right) override;
    void placeAndShow() override;
    void bringToFront() override;

    // Form_Load runs at the first use of the form; later calls do nothing.
    void ensureLoaded();
    bool programEnded() const { return m_ended; }

    // None until the start has set one.
    std::optional<ScreenMode> mode() const { return fvMode; }
    const QString& tkHost() const { return fvTKHost; }
    int seqLens() const { return fvSeqLens; }
    const QString& hqHeader() const { return fvHQHeader; }
    const QString& hqIP() const { return fvHQIP; }

    // Screen modes.
    void SetInitMode();
    void SetBrowseMode();
    void SetAddNewMode();
    void SetUpdateMode();
    void EnableEdit(bool edit);

    // The current row of the browse list and the entry fields.
    void DataDisp();
    bool ExecLockEdit();
    FlexGrid* list() const { return fgList; }
    ElaPanel* messageLine() const { return elaMsg; }
    // The headquarters command link on the form's socket; its greeting shows in the mode label.
    HqLink& hqLink() const { return *m_hqLink; }
    // What sends the announcements kept for headquarters again; absent unless parameter
    // TKZHQResend is "Y" and TKZHQIP names the service.
    OutboxSender* outbox() const { return m_outbox.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (fmqm305.cpp).
    void buildHeader();
    void buildCommandBar();
    void buildPages();
    void buildEntryPage(QWidget* page);
    void buildBrowsePage(QWidget* page);
    void buildStatusBar();
    void setEntryTabOrder();
    QLineEdit* addField(QWidget* page, const char* name);
    // Makes the buttons of the commands that sit at `place`, in the table's order, as children of
    // `parent`, and connects them to what they run.
    QList<QPushButton*> addCommandsAt(CommandPlace place, QWidget* parent);

    // Start (fmqm305load.cpp).
    void Form_Load();
    void InitForm();
    bool switchToHeadquarters();
    // Hides the window and ends the run with `status` (AppContext::endProgram).
    void endProgram(int status);

    // Announcements kept for headquarters (fmqm305outbox.cpp). Sending them again starts when the
    // form opens and runs every `intervalSecs` while the clerk is not entering or changing a sale.
    void startOutbox(int intervalSecs);
    void resendWaiting();
    // Sends what waits, this announcement among them, and tells the clerk what became of it.
    void sendKept(qint64 seqNo, const QString& failureMessage);
    // Shows how many announcements wait, when any do.
    void showWaiting();

    // Modes (fmqm305modes.cpp).
    void showMode(ScreenMode mode);
    // Enables the commands the table gives `mode` and disables the others.
    void enableCommands(ScreenMode mode);
    void fillAddNewDefaults();
    void focusFirstEditable();
    QList<QLineEdit*> keyFields() const;

    // Commands and keys (fmqm305commands.cpp, fmqm305keys.cpp).
    void cmdAddnew_Click();
    void cmdExec_Click();
    void confirmAddNew();
    void confirmUpdate();
    void cmdQuery_Click();
    void cmdUpdate_Click();
    void cmdBrowse_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    bool confirmExit();
    // `inField`: the key was typed in an entry field. True when the key was the form's alone and
    // goes no further.
    bool handleFormKey(int key, Qt::KeyboardModifiers modifiers, bool inField);
    bool keyReaches(KeyReach reach, bool inField) const;
    bool handleFieldKey(QLineEdit* field, int key);

    // The field checks (fmqm305entry.cpp): validate handlers, the whole-entry check.
    void installFieldChecks();
    bool txtDispTKType_Validate();
    bool txtTKNoB_Validate();
    bool txtTKNoE_Validate();
    // The count of the typed range into txtTKCount; a count beyond 32 bits is recorded and shown.
    void showTypedCount();
    // `money`: the field holds a price or a total, which must also fit an amount of money.
    bool numberFieldOk(QLineEdit* field, const QString& message, bool money = false);
    bool dateFieldOk(QLineEdit* field);
    bool DataCheck();
    // What a check refused: its message on the status line or in frmSure, the focus where it says.
    void showEntryCheck(const EntryCheck& check);
    // The range as it is checked and stored (trimmed, half-width, upper case), and an empty validity
    // date filled from the issue batch, as leaving the number fields would have done.
    void normaliseRange();

    // Recording a sale (fmqm305record.cpp). `notice` receives what the check or the announcement
    // said on the status line, for the confirm command to leave there.
    bool ExecAddNew(QString& notice);
    TKHRecord saleFromFields() const;
    void showWriteProgress(qint64 written, qint64 total);
    // While a sale is stored and announced, every command is off and the form takes no keys.
    QList<bool> holdCommands();
    void releaseCommands(const QList<bool>& enabled);
    QList<QPushButton*> allCommands() const;

    // Correcting, deleting and partly cancelling a sale (fmqm305changes.cpp). `notice` receives
    // what the check or headquarters said on the status line.
    bool ExecUpdate(QString& notice);
    void cmdDelete_Click();
    bool ExecDelete(QString& notice);
    void cmdCancelSales_Click();

    // Lookups (fmqm305lookups.cpp): the pickers behind the "..." buttons and F8, the
    // calendars of the date fields, the caption hints.
    void cmdTKType_Click();
    // The parent, shown code and price of the type the hidden fields hold, as after a pick.
    bool readChosenType(Failure& failure);
    void cmdCust_Click();
    void cmdStoreID_Click();
    void txtTKDateS_DblClick();
    void txtTKValidDate_DblClick();
    void pickDateInto(QLineEdit* field);
    bool openFieldHelper(QLineEdit* field);
    void captionClicked(const QLabel* label);

    // The query dialog and loading its result (fmqm305query.cpp).
    bool ExecQuery();

    // Printing the list, all columns or those chosen by title clicks or the keys (fmqm305print.cpp).
    void cmdPrint_Click();
    bool SetPrintCfgMode();
    void choosePrintColumn(int col);
    // Left/Right move between the titles, Shift+Left/Right narrow and widen the column, Space
    // chooses as a click does, Esc cancels.
    bool printChoiceKey(int key, Qt::KeyboardModifiers modifiers);
    void confirmPrint();
    void cancelPrint();
    // What came of a print command.
    enum class PrintEnd { Printed, PreviewOnly, Failed, Cancelled, TooWide };
    // Back to browse mode with no column chosen; `end` decides the status line.
    void endPrintChoice(PrintEnd end);
    // Opens the choice with the columns that are marked; with `markAll` every column that shows.
    void beginPrintChoice(bool markAll);
    PrintEnd PrintReport(const QString& title, const QString& subtitle, int bodyPointSize);
    QString printSnapshotPath() const;
    bool saveSnapshot(QString& error) const;
    bool loadSnapshot(QString& error);

    // List and navigation (fmqm305display.cpp).
    void fgList_RowColChange();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    QList<QLineEdit*> columnFields() const;
    bool listHasRows() const;
    void afterMove();
    void showPosition();

    void clearMessage();
    bool entryPageInFront() const;

    AppContext& m_ctx;
    std::unique_ptr<fmQuery> m_query;
    std::unique_ptr<fmCancelSales> m_cancelSales;
    FieldValidation* m_validation = nullptr;
    bool m_busy = false;
    // A type code was typed into the shown type field and not looked up yet.
    bool m_typeTyped = false;
    // The last DataCheck of a new sale found the range running past its issue batch.
    bool m_rangeBeyondBatch = false;
    // The clerk declined to store the sale at a question of the confirm: nothing to report.
    bool m_saleDeclined = false;
    // What the status line says of an announcement that did not reach headquarters, while it stands there.
    QString m_outboxNotice;
    // The version of the sale a correction started from (saleVersion).
    QByteArray m_editVersion;
    bool m_loaded = false;
    bool m_ended = false;
    int m_lastShownRow = 0;

    std::optional<ScreenMode> fvMode;
    QString fvTKHost;
    int fvSeqLens = 5;
    QString fvHQHeader;
    QString fvHQIP;
    // While true, a title click on the list chooses a report column instead of sorting.
    bool gbChoosePrintField = false;
    // The logo of the report pages, read at the first report of the run.
    std::shared_ptr<const ReportLogo> m_reportLogo;

    QLabel* lblHead0 = nullptr;
    QLabel* lblHead1 = nullptr;
    QLabel* lblHead2 = nullptr;

    QPushButton* cmdAddnew = nullptr;
    QPushButton* cmdQuery = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdExec = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCancelSales = nullptr;
    QPushButton* cmdTKType = nullptr;
    QPushButton* cmdStoreID = nullptr;
    QPushButton* cmdCust = nullptr;

    QLabel* lblTKSaleDept = nullptr;
    QLabel* lblMode = nullptr;
    QSslSocket* Winsock1 = nullptr;
    HqLink* m_hqLink = nullptr;
    std::unique_ptr<OutboxSender> m_outbox;
    QTimer* m_outboxTimer = nullptr;
    QLabel* lblOutbox = nullptr;
    ElaPanel* elaMsg = nullptr;
    QLabel* lblStatus = nullptr;

    QTabWidget* tabPage = nullptr;
    FlexGrid* fgList = nullptr;

    QLineEdit* txtDispTKType = nullptr;
    QLineEdit* txtTKDscp = nullptr;
    QLineEdit* txtTKNoB = nullptr;
    QLineEdit* txtTKNoE = nullptr;
    QLineEdit* txtTKDateS = nullptr;
    QLineEdit* txtTKValidDate = nullptr;
    QLineEdit* txtTKCount = nullptr;
    QLineEdit* txtTKPrice = nullptr;
    QLineEdit* txtTKAmt = nullptr;
    QLineEdit* txtStoreID = nullptr;
    QLineEdit* txtRemark = nullptr;
    QLineEdit* txtTKCust = nullptr;
    QLineEdit* txtTEL1 = nullptr;
    QLineEdit* txtTEL2 = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtZIP = nullptr;
    QLineEdit* txtADDR1 = nullptr;
    QLineEdit* txtADDR2 = nullptr;

    QLineEdit* txtTKType = nullptr;
    QLineEdit* txtTKBatch = nullptr;
    QLineEdit* txtCSNo = nullptr;
    QLineEdit* txtRNo = nullptr;
    QLineEdit* txtFileDate = nullptr;
    QLineEdit* txtUpdDate = nullptr;
    QLineEdit* txtParentTKType = nullptr;
    QLineEdit* txtCustNo = nullptr;
};

#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Every modal exchange with the user goes through this interface: the program
// shows Qt dialogs, the tests answer from a script.
enum class BoxIcon { None, Information, Warning, Critical, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// The two forms of the program's own dialog (frmSure). Every request names its form: a message
// offers no Cancel to answer with, and a confirmation has one.
enum class SureForm {
    Message,       // OK only; the answer is not used
    Confirmation,  // OK and Cancel; the answer says whether the user confirmed
};

// A request to the program's own message and confirmation dialog (frmSure). It is made only
// through message() or confirmation(), so no caller gets a form it did not choose. OK has the
// focus in both forms, so that Enter answers OK.
struct SureRequest {
    static SureRequest message(const QString& title, const QString& text) { return SureRequest(SureForm::Message, title, text); }
    static SureRequest confirmation(const QString& title, const QString& text)
    {
        return SureRequest(SureForm::Confirmation, title, text);
    }

    SureForm form;
    QString title;
    QString text;
    QString okCaption = QStringLiteral("確定");
    QString cancelCaption = QStringLiteral("取消");
    QString optionCaption;  // not empty: a third button that answers true
    // Optional table of records under the message, shown transposed: one row per field
    // (named by fieldNames), one column per record.
    QStringList fieldNames;
    QList<QStringList> records;
    bool shortSize = false;  // a shorter window when no table is shown

private:
    SureRequest(SureForm f, const QString& t, const QString& x)
        : form(f)
        , title(t)
        , text(x)
    {}
};

// A list of rows to choose one from: the code picker (frmCode; click, Enter or Space
// chooses) or the list picker at the screen's corner (frmCombo; a click chooses).
enum class PickKind { Code, Combo };
struct PickRequest {
    PickKind kind = PickKind::Code;
    // Column titles; an empty or missing one keeps the title the picker showed before.
    QStringList headings;
    QList<QStringList> rows;
};

// The window that shows how far a long task (an export, a PDF) has got. It appears only once the
// task has run for a moment, keeps the screen painted meanwhile and offers 取消; it goes when
// destroyed.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // `done` of `total` steps are through; false once the user cancelled.
    virtual bool step(qint64 done, qint64 total) = 0;
};

// What the sign-in dialog was answered with.
struct SignInAnswer {
    QString user;
    QString password;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // False where nobody can answer (no screen): questions then get their default answer or none.
    virtual bool canAsk() const { return true; }
    virtual void beep() = 0;
    // A system message box. `defaultButton` names the button Enter answers with; without it
    // that is the first button of the set (OK or Yes).
    virtual BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text, BoxButtons buttons = BoxButtons::Ok,
                          std::optional<BoxAnswer> defaultButton = std::nullopt) = 0;
    // True when the user confirmed (OK).
    virtual bool sure(const SureRequest& request) = 0;
    // Index of the chosen row, or nothing when the picker was left without a choice.
    virtual std::optional<int> pick(const PickRequest& request) = 0;
    // The picked date, or nothing when the calendar was left. A null start shows the month
    // that was on view when the calendar last closed.
    virtual std::optional<QDate> pickDate(const QDate& start) = 0;
    // The number typed on the on-screen keypad (frmNumKey), or nothing when it was left.
    virtual std::optional<QString> numKey(const QString& start, bool showNeg) = 0;
    // The sign-in dialog: the user and password typed, or nothing when it was left. `problem`, when
    // not empty, says what was wrong with the last try.
    virtual std::optional<SignInAnswer> signIn(const QString& problem) = 0;
    // A file name chosen in the save dialog, or nothing when it was cancelled. `filter` pairs a
    // description with its patterns, each followed by "|": "csv檔案(*.csv)|*.csv|所有檔案|*.*|".
    virtual std::optional<QString> saveFileName(const QString& suggested, const QString& filter) = 0;
    // A progress window for a task whose steps `text` counts: "%1" stands for the steps done,
    // "%2" for all of them ("正在輸出第 %1 / %2 頁").
    virtual std::unique_ptr<ProgressWindow> progress(const QString& text) = 0;
    // Lets pending screen events run (waits that must keep the screen alive).
    virtual void processEvents() = 0;
    virtual void restoreCursor() = 0;
};

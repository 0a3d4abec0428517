#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Every modal exchange with the user goes through this interface: the program
// shows Qt dialogs, the tests answer from a script.
enum class BoxIcon { None, Information, Warning, Critical, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// The program's own message and confirmation dialog (frmSure).
struct SureRequest {
    QString title;
    QString text;
    QString defaultAnswer = QStringLiteral("N");  // "Y" puts the focus on OK
    QString okCaption = QStringLiteral("確定");
    QString cancelCaption = QStringLiteral("取消");
    QStringList list;                               // optional lines shown in a list
    bool confirmation = true;                       // false: message form, OK only
};

// A list of rows to choose one from (code and list pickers).
struct PickRequest {
    QString title;
    QStringList headings;
    QList<QStringList> rows;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    virtual void beep() = 0;
    virtual BoxAnswer box(BoxIcon icon, const QString& caption, const QString& text,
                          BoxButtons buttons = BoxButtons::Ok) = 0;
    // True when the user confirmed (OK).
    virtual bool sure(const SureRequest& request) = 0;
    // Index of the chosen row, or nothing when the picker was left without a choice.
    virtual std::optional<int> pick(const PickRequest& request) = 0;
    // The picked date, or nothing when the calendar was closed.
    virtual std::optional<QDate> pickDate(const QDate& start) = 0;
    // Lets pending screen events run (waits that must keep the screen alive).
    virtual void processEvents() = 0;
    virtual void restoreCursor() = 0;
};

#pragma once
#include <QDialog>
#include <optional>

#include "frame/interaction.h"

class QLabel;
class QLineEdit;

// The sign-in dialog of an installation without the menu program: user and password, 確定 and
// 取消. The password is never echoed and is cleared as soon as the dialog has been answered, so
// it does not stay in the widget between tries.
class SignInDialog : public QDialog {
    Q_OBJECT
public:
    explicit SignInDialog(QWidget* parent = nullptr);

    // Shows the dialog modally with `problem` (the last try's) under the fields; the answer, or
    // nothing when the dialog was left.
    std::optional<SignInAnswer> ask(const QString& problem);

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLabel* m_problem;
};

/*
 * Builds the sign-in dialog once in the constructor and reuses it in ask for each try. The user
 * field keeps its text between calls, while the password is cleared before and after every exec,
 * so only the returned answer carries it out.
 */
#include "dialogs/signindialog.h"
#include "dialogs/programfonts.h"
#include "frame/errlog.h"
#include "values/tabledefinitions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignInDialog::SignInDialog(QWidget* parent)
    : QDialog(parent)
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_problem(new QLabel(this))
{
    installProgramFonts();
    setObjectName(QStringLiteral("SignInDialog"));
    setWindowTitle(QStringLiteral("登入 - ") + kAppTitle);
    m_user->setObjectName(QStringLiteral("txtUser"));
    // The field allows no more characters than the UserID column of the user table holds.
    m_user->setMaxLength(tabledefinitions::textLength(u"QX_User", u"UserID"));
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    m_problem->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("使用者代號(&U)"), m_user);
    form->addRow(QStringLiteral("密碼(&P)"), m_password);
    auto* buttons = new QDialogButtonBox(this);
    // The object names let tests find the fields and buttons.
    buttons->addButton(QStringLiteral("確定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("cmdOK"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("請輸入使用者代號與密碼"), this));
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

std::optional<SignInAnswer> SignInDialog::ask(const QString& problem)
{
    m_problem->setText(problem);
    // With no problem to report the label is hidden and takes no room.
    m_problem->setVisible(!problem.isEmpty());
    m_password->clear();
    // After a wrong try the user name usually stands and the password was mistyped.
    QLineEdit* first = m_user->text().isEmpty() ? m_user : m_password;
    first->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    // The answer is read before the password field is cleared; only the user name is trimmed, as
    // spaces may belong to a password.
    SignInAnswer answer{m_user->text().trimmed(), m_password->text()};
    m_password->clear();
    // A cancelled dialog discards the answer only after the field is already empty, so the
    // password leaves the widget either way.
    if (!confirmed)
        return std::nullopt;
    return answer;
}

/*
 * Asks for a password in hidden fields and will not close with OK until accept's checks pass. For
 * a new password the text must satisfy passwords::problem and match a second entry; for the site's
 * password it must only be non-empty. password() then gives the first field's text.
 */
#include "PasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "PasswordRules.h"

PasswordDialog::PasswordDialog(Purpose purpose, const QString &text, QWidget *parent)
    : QDialog(parent), m_purpose(purpose)
{
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(purpose == NewPassword ? tr("Activate devices") : tr("Control password"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(text, this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    if (purpose == NewPassword) {
        auto *rules = new QLabel(passwords::rulesText(), this);
        rules->setWordWrap(true);
        layout->addWidget(rules);
    }
    auto *form = new QFormLayout;
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("passwordEdit"));
    m_first->setEchoMode(QLineEdit::Password);
    // The field refuses characters past passwords::kMaxLength as they are typed, so the rules
    // never see a longer text.
    m_first->setMaxLength(passwords::kMaxLength);
    form->addRow(tr("Password:"), m_first);
    if (purpose == NewPassword) {
        m_second = new QLineEdit(this);
        m_second->setObjectName(QStringLiteral("passwordAgainEdit"));
        m_second->setEchoMode(QLineEdit::Password);
        m_second->setMaxLength(passwords::kMaxLength);
        form->addRow(tr("Again:"), m_second);
    }
    layout->addLayout(form);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("passwordProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: rgb(243, 66, 53);"));
    layout->addWidget(m_problem);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

QString PasswordDialog::password() const
{
    return m_first->text();
}

void PasswordDialog::accept()
{
    QString problem;
    if (m_purpose == NewPassword) {
        problem = passwords::problem(m_first->text());
        // The match is checked only once the rules pass, so one problem shows at a time; m_second
        // exists only for NewPassword, the one branch that reads it.
        if (problem.isEmpty() && m_second->text() != m_first->text())
            problem = tr("The two passwords differ.");
    } else if (m_first->text().isEmpty()) {
        problem = tr("Type the password.");
    }
    // An empty text clears a problem left from an earlier attempt; the dialog stays open while any
    // problem remains.
    m_problem->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

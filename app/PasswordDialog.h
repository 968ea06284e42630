#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks for a control password, hidden as it is typed: a new one for activation (typed twice, checked against the
// password rules), or the one the site's devices already have (typed once).
class PasswordDialog final : public QDialog
{
    Q_OBJECT

public:
    enum Purpose
    {
        NewPassword, // activation: twice, checked against the rules
        SitePassword // the password the site's devices have
    };
    PasswordDialog(Purpose purpose, const QString &text, QWidget *parent = nullptr);

    QString password() const;

public slots:
    void accept() override;

private:
    Purpose m_purpose;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QLabel *m_problem = nullptr;
};

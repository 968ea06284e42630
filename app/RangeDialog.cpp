/*
 * Edits the search ranges as text, one per line, and checks the whole text again with
 * addressrange::parseAll on every change. The status shows either why the text cannot be used, in
 * red, or how many addresses it asks. OK is enabled only while the text is usable, and accept
 * checks once more before closing; ranges() gives the lines the caller keeps.
 */
#include "RangeDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AddressRange.h"

RangeDialog::RangeDialog(const QStringList &ranges, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("rangeDialog"));
    setWindowTitle(tr("Search ranges"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Devices behind a router are not found by the multicast searches. Each address of "
                                "these ranges is also asked, from the chosen address. One range per line: "
                                "198.18.21.0/24 or 198.18.21.10-198.18.21.50, at most %1 addresses in all.")
                                 .arg(addressrange::kMaxAddresses),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("rangeEdit"));
    m_edit->setPlainText(ranges.join(QLatin1Char('\n')));
    m_edit->setTabChangesFocus(true);
    layout->addWidget(m_edit);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("rangeStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &RangeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &RangeDialog::check);
    setMinimumWidth(420);
    // Checked once at the start so the status and OK already match the ranges passed in.
    check();
}

QStringList RangeDialog::ranges() const
{
    QStringList lines;
    for (const QString &line : m_edit->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

bool RangeDialog::check()
{
    QList<addressrange::Range> parsed;
    QString why;
    const bool usable = addressrange::parseAll(ranges(), &parsed, &why);
    if (!usable) {
        m_status->setStyleSheet(QStringLiteral("color: rgb(243, 66, 53);"));
        m_status->setText(why);
    } else {
        // An empty style sheet restores the default colour after an error; an empty list counts as
        // usable and keeps the search on the local network.
        m_status->setStyleSheet(QString());
        m_status->setText(parsed.isEmpty()
                              ? tr("No range: the search stays on the local network.")
                              : tr("%n address(es) will be asked.", nullptr, int(addressrange::distinctCount(parsed))));
    }
    // OK follows the same verdict, so an unusable text cannot be accepted from the button.
    m_ok->setEnabled(usable);
    return usable;
}

void RangeDialog::accept()
{
    if (check())
        QDialog::accept();
}

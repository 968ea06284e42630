#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The address ranges a search asks besides its multicast searches, for devices behind a router: one per line,
// checked as they are typed; OK only takes ranges that are all well-formed (or none).
class RangeDialog final : public QDialog
{
    Q_OBJECT

public:
    RangeDialog(const QStringList &ranges, QWidget *parent = nullptr);

    // The ranges as entered, one per non-empty line, trimmed.
    QStringList ranges() const;

public slots:
    void accept() override;

private:
    // Says what the text asks, or why it cannot be used; false for the latter.
    bool check();

    QPlainTextEdit *m_edit = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_ok = nullptr;
};

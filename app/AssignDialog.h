#pragma once

#include <QDialog>
#include <QStringList>

#include <atomic>

#include "AddressAssignment.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QThread;

// Addresses of their own for the devices that answer from one shared address: shows the plan (MAC, new address,
// mask, gateway) from a start address the operator may change, assigns, and shows each device's result as it comes.
class AssignDialog final : public QDialog
{
    Q_OBJECT

public:
    // answers: the private answers of the window's last search; shared: the address the devices share.
    AssignDialog(const QString &adapter, const QString &shared, const QStringList &answers, QWidget *parent = nullptr);
    ~AssignDialog() override;

    // Whether an assignment ran (the window searches again after it).
    bool assigned() const { return m_assigned; }

public slots:
    void makePlan();
    void startAssignment();

private:
    void showRows();
    void showRow(const AddressAssignment::Row &row);
    // A result in the operator's language.
    static QString resultText(const QString &result);
    void setBusy(bool busy, const QString &status);
    // Runs work on a thread of its own and then done on this dialog's thread.
    void runInBackground(std::function<void()> work, std::function<void()> done);

    AddressAssignment m_assignment;
    QString m_shared;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_mask = nullptr;
    QLineEdit *m_gateway = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_planButton = nullptr;
    QPushButton *m_assignButton = nullptr;
    QThread *m_worker = nullptr;
    SearchStop m_stop{false};
    bool m_planned = false;
    bool m_assigned = false;
    QString m_error;
    // The rows' MACs in table order, kept on this thread while a worker fills the results.
    QStringList m_macs;
};

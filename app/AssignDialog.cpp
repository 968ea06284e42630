/*
 * Lets the operator give each device that answers from one shared address an address of its own.
 * The constructor loads those devices from the search's answers into an AddressAssignment. Plan
 * has it work out new addresses from the typed start, mask and gateway, and Assign carries that
 * plan out. Both long steps go through runInBackground: the work runs on a worker thread and the
 * completion step runs back on the dialog's thread. While m_worker is non-null a run is in flight
 * and further clicks are turned away; the table is refilled whole after a plan and row by row,
 * matched by MAC, as results arrive.
 */
#include "AssignDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "LogOutput.h"

namespace {
// Column indexes of the plan table in heading order; ColumnCount is the number of columns and
// bounds the loops in showRow.
enum Column
{
    MacColumn,
    NewColumn,
    MaskColumn,
    GatewayColumn,
    ResultColumn,
    ColumnCount
};
} // namespace

AssignDialog::AssignDialog(const QString &adapter, const QString &shared, const QStringList &answers, QWidget *parent)
    : QDialog(parent), m_assignment(adapter), m_shared(shared)
{
    setObjectName(QStringLiteral("AssignDialog"));
    setWindowTitle(tr("Assign addresses"));
    // The assignment gets the dialog's stop flag, which the destructor raises before waiting for a
    // worker still running.
    m_assignment.setStop(&m_stop);
    m_assignment.setReportFolder(logFolder());
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    m_start = new QLineEdit(this);
    m_start->setObjectName(QStringLiteral("startEdit"));
    // The address after the shared one is a guess the plan checks like any other.
    m_start->setText(QHostAddress(QHostAddress(shared).toIPv4Address() + 1).toString());
    m_mask = new QLineEdit(this);
    m_mask->setObjectName(QStringLiteral("maskEdit"));
    m_mask->setPlaceholderText(tr("the adapter's"));
    m_gateway = new QLineEdit(this);
    m_gateway->setObjectName(QStringLiteral("gatewayEdit"));
    m_gateway->setPlaceholderText(tr("each device's own"));
    form->addRow(tr("First address:"), m_start);
    form->addRow(tr("Subnet mask:"), m_mask);
    form->addRow(tr("Gateway:"), m_gateway);
    layout->addLayout(form);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("planTable"));
    const QStringList headings{tr("MAC"), tr("New address"), tr("Mask"), tr("Gateway"), tr("Result")};
    m_table->setHorizontalHeaderLabels(headings);
    // No heading squeezed, in any language: every column at least as wide as the widest heading, with room.
    int widest = 0;
    for (const QString &heading : headings)
        widest = qMax(widest, m_table->horizontalHeader()->fontMetrics().horizontalAdvance(heading));
    // 24 pixels of margin over the widest heading's text: a widest heading of 80 pixels makes
    // every section at least 104 wide.
    m_table->horizontalHeader()->setMinimumSectionSize(widest + 24);
    // Addresses and MACs are read whole; the result takes what is left.
    for (int column = MacColumn; column < ResultColumn; ++column)
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("assignStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_planButton = buttons->addButton(tr("Plan"), QDialogButtonBox::ActionRole);
    m_planButton->setObjectName(QStringLiteral("planButton"));
    m_assignButton = buttons->addButton(tr("Assign"), QDialogButtonBox::ActionRole);
    m_assignButton->setObjectName(QStringLiteral("assignButton"));
    // Assign stays off until a plan succeeds; after every run setBusy derives it again from
    // m_planned and m_assigned.
    m_assignButton->setEnabled(false);
    connect(m_planButton, &QPushButton::clicked, this, &AssignDialog::makePlan);
    connect(m_assignButton, &QPushButton::clicked, this, &AssignDialog::startAssignment);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, 520);

    QString error;
    // When the answers give no devices to assign, the reason replaces the introduction and Plan is
    // disabled, so only Close is left and the table stays empty.
    if (!m_assignment.takeFromAnswers(answers, shared, &error)) {
        intro->setText(error);
        m_planButton->setEnabled(false);
        return;
    }
    intro->setText(tr("%n device(s) answer from %1. Each gets an address of its own, by its MAC; addresses where "
                      "anything answers are skipped.",
                      nullptr, m_assignment.rows().size())
                       .arg(shared));
    showRows();
}

AssignDialog::~AssignDialog()
{
    // The flag is raised before the wait so a worker still in progress can end early; it is joined
    // before its thread object and the assignment it uses are destroyed.
    m_stop = true;
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

void AssignDialog::runInBackground(std::function<void()> work, std::function<void()> done)
{
    // The thread runs work, then queues the completion step on the dialog's thread. There, wait
    // returns once the thread function has returned, so the thread object is never deleted while
    // running, and done sees what work wrote, such as m_planned and m_error.
    m_worker = QThread::create([this, work, done]() {
        work();
        QMetaObject::invokeMethod(
            this,
            [this, done]() {
                m_worker->wait();
                delete m_worker;
                m_worker = nullptr;
                done();
            },
            Qt::QueuedConnection);
    });
    m_worker->start();
}

void AssignDialog::setBusy(bool busy, const QString &status)
{
    // Once an assignment has run, Plan, Assign and the three fields stay disabled for good; Assign
    // also needs a successful plan.
    m_planButton->setEnabled(!busy && !m_assigned);
    m_assignButton->setEnabled(!busy && m_planned && !m_assigned);
    m_start->setEnabled(!busy && !m_assigned);
    m_mask->setEnabled(!busy && !m_assigned);
    m_gateway->setEnabled(!busy && !m_assigned);
    m_status->setText(status);
}

void AssignDialog::makePlan()
{
    if (m_worker)
        return;
    // Cleared first so a failed or unfinished plan never leaves an older one assignable.
    m_planned = false;
    setBusy(true, tr("Planning: asking every candidate address..."));
    // The fields are read here on the dialog's thread; the worker gets copies and touches no
    // widget.
    const QString start = m_start->text().trimmed();
    const QString mask = m_mask->text().trimmed();
    const QString gateway = m_gateway->text().trimmed();
    runInBackground(
        [this, start, mask, gateway]() { m_planned = m_assignment.plan(start, mask, gateway, false, &m_error); },
        [this]() {
            showRows();
            setBusy(false, m_planned ? tr("%n address(es) skipped: something answers there.", nullptr,
                                          m_assignment.skipped().size())
                                     : tr("No plan: %1").arg(m_error));
        });
}

void AssignDialog::startAssignment()
{
    if (m_worker || !m_planned)
        return;
    setBusy(true, tr("Assigning..."));
    m_assignButton->setEnabled(false);
    runInBackground(
        [this]() {
            // Each reported row is copied into a queued call, so the table changes on the dialog's
            // thread while the worker goes on to the next device.
            m_assignment.assign([this](const AddressAssignment::Row &row) {
                QMetaObject::invokeMethod(
                    this, [this, row]() { showRow(row); }, Qt::QueuedConnection);
            });
        },
        [this]() {
            m_assigned = true;
            // Counts rows whose done flag is set: 3 of 4 rows done shows "3 of 4 device(s) answer
            // at their new address."
            int done = 0;
            for (const AddressAssignment::Row &row : m_assignment.rows())
                done += row.done ? 1 : 0;
            setBusy(false,
                    tr("%1 of %2 device(s) answer at their new address.").arg(done).arg(m_assignment.rows().size()));
        });
}

void AssignDialog::showRows()
{
    // m_macs is rebuilt in the rows' order and fixes which table row each MAC occupies; showRow
    // finds rows by it.
    m_macs.clear();
    for (const AddressAssignment::Row &row : m_assignment.rows())
        m_macs.append(row.mac);
    m_table->setRowCount(m_macs.size());
    for (const AddressAssignment::Row &row : m_assignment.rows())
        showRow(row);
}

QString AssignDialog::resultText(const QString &result)
{
    // Result strings it knows become translated texts; any other result is shown unchanged.
    if (result == QLatin1String("assigned"))
        return tr("assigned");
    if (result == QLatin1String("took the address"))
        return tr("took the address; looking for it there...");
    if (result == QLatin1String("took the address, but not seen there: check it by hand"))
        return tr("took the address, but not seen there: check it by hand");
    if (result == QLatin1String("no answer"))
        return tr("no answer");
    if (result == QLatin1String("refused: wrong control password"))
        return tr("refused: wrong control password");
    if (result == QLatin1String("no control password known for it"))
        return tr("no control password known: give it with \"Control password...\"");
    return result;
}

void AssignDialog::showRow(const AddressAssignment::Row &row)
{
    // Every table row with the reported MAC is rewritten; a MAC not in m_macs changes nothing.
    for (int i = 0; i < m_macs.size(); ++i) {
        if (m_macs.at(i) != row.mac)
            continue;
        const QStringList cells{row.mac, row.newIp, row.mask, row.gateway, resultText(row.result)};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // Only the Result cell is tinted, and only for a final, non-empty result with a colour
            // of zero or more; the interim "took the address" stays plain.
            const int colour = AddressAssignment::verdictOf(row).colour();
            if (column == ResultColumn && !row.result.isEmpty() && row.result != QLatin1String("took the address") &&
                colour >= 0)
                item->setBackground(QColor(QRgb(colour)));
            m_table->setItem(i, column, item);
        }
    }
}

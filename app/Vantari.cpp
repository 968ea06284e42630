#include "Vantari.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QTextStream>
#include <QThread>
#include <QTranslator>
#include <QUrl>

#include "DeviceDelegate.h"
#include "DeviceInfo.h"
#include "DeviceModel.h"
#include "ImportParams.h"

const char *const Vantari::kWebSite = "https://www.vantari.example/";

namespace {
constexpr int kSettingsColumn = 3;
} // namespace

Vantari::Vantari(QWidget *parent) : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    // Model and delegate have no parent and live as long as the process.
    deviceModel = new DeviceModel;
    deviceDelegate = new DeviceDelegate;

    ui.setupUi(this);
    setFixedSize(size());
    ui.upgrateAlert->hide();
    ui.update_action->hide();

    searchUtils.fillAdapters(ui.IPSel);
    startSearchThread();
    configureTable();

    translator = new QTranslator(this);
    // Not started here: the label shows nothing until the first search.
    loadingMovie = new QMovie(QStringLiteral(":/icon/Resources/loading.gif"));
    ui.loading->setMovie(loadingMovie);
    ui.ProtocolSel->hide();
}

Vantari::~Vantari()
{
    // The coordinator is a member: its thread must be done with it before it is destroyed. A running search
    // ends at its next check instead of running its listening windows out.
    searchUtils.requestStop();
    searchThread->quit();
    searchThread->wait();
    delete searchThread;
    delete loadingMovie;
}

void Vantari::startSearchThread()
{
    searchThread = new QThread;
    searchUtils.moveToThread(searchThread);
    connect(this, &Vantari::search, &searchUtils, &SearchUtils::Search);
    connect(&searchUtils, &SearchUtils::done, this, &Vantari::setTabelToShowList);
    // The searchers' sockets belong to the search thread, so they are released there as it ends.
    connect(searchThread, &QThread::finished, &searchUtils, &SearchUtils::releaseSearchers, Qt::DirectConnection);
    searchThread->start(QThread::InheritPriority);
}

void Vantari::configureTable()
{
    QTableView *table = ui.tableView;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setFixedHeight(35);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setModel(deviceModel);
    // The style's default minimum (from the font) would widen the 30-pixel check box column.
    table->horizontalHeader()->setMinimumSectionSize(30);
    table->setColumnWidth(0, 30);
    table->setColumnWidth(1, 180);
    table->setColumnWidth(2, 180);
    table->setColumnWidth(3, 40);
    // Moves without a pressed button must reach the delegate for its hover cursor.
    table->setAttribute(Qt::WA_MouseTracking);
    table->setMouseTracking(true);
    table->setItemDelegateForColumn(kSettingsColumn, deviceDelegate);
    connect(deviceDelegate, &DeviceDelegate::systemBtnClick, this, &Vantari::getSystemClick);
}

void Vantari::languageChange(int language)
{
    QCoreApplication::removeTranslator(translator);
    if (language == 0)
        (void)translator->load(QStringLiteral(":/trans/vantari_en.qm"));
    else if (language == 1)
        (void)translator->load(QStringLiteral(":/trans/vantari_zh.qm"));
    QCoreApplication::installTranslator(translator);
    ui.retranslateUi(this);
}

void Vantari::on_enBtn_clicked()
{
    languageChange(0);
}

void Vantari::on_zhBtn_clicked()
{
    languageChange(1);
}

void Vantari::on_btn_min_clicked()
{
    setWindowState(Qt::WindowMinimized);
}

void Vantari::on_btn_close_clicked()
{
    QCoreApplication::quit();
}

void Vantari::on_btn_logo_clicked()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebSite), QUrl::TolerantMode));
}

void Vantari::on_SearchBtn_clicked()
{
    ui.loading->show();
    ui.SearchBtn->setEnabled(false);
    loadingMovie->start();
    deviceModel->clear();
    emit search(ui.IPSel->currentText(), ui.ProtocolSel->currentIndex());
}

void Vantari::setTabelToShowList()
{
    // The coordinator wrote the list before emitting done() and writes it again only on the next search,
    // which cannot start while Search is disabled.
    searchResults = searchUtils.results();
    qDebug() << "search results:" << searchResults;
    for (const QString &text : qAsConst(searchResults))
        deviceModel->appendRow(DeviceRow{false, valueAfterKey(text, QStringLiteral("IP=")),
                                         valueAfterKey(text, QStringLiteral("Platform-Message=")), -1});
    deviceModel->refresh();
    loadingMovie->stop();
    ui.loading->hide();
    ui.SearchBtn->setEnabled(true);
}

void showError(const QString &text)
{
    QMessageBox::critical(nullptr, QStringLiteral("error"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

void Vantari::on_all_action_stateChanged(int state)
{
    if (state == Qt::Checked)
        deviceModel->checkAll();
    else if (state == Qt::Unchecked)
        deviceModel->uncheckAll();
}

QMap<int, QString> Vantari::collectSelectedDevices() const
{
    QMap<int, QString> selected;
    const QVector<DeviceRow> &rows = deviceModel->rows();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).checked)
            selected.insert(row, deviceModel->data(deviceModel->index(row, 1)).toString());
    }
    return selected;
}

bool Vantari::beginBatch(bool logEmpty)
{
    ui.centralWidget->setEnabled(false);
    selectedDevices = collectSelectedDevices();
    pendingCount = successCount = failCount = 0;
    if (selectedDevices.isEmpty()) {
        if (logEmpty)
            qDebug() << "empty column";
        QMessageBox::about(nullptr, tr("information"), tr("Please select one device "));
        endBatch();
        return false;
    }
    pendingCount = selectedDevices.size();
    ui.upgrateDevicesNum->setText(QString::number(pendingCount));
    ui.upgrateAlert->show();
    return true;
}

void Vantari::endBatch()
{
    ui.centralWidget->setEnabled(true);
    ui.upgrateAlert->hide();
}

template <typename Worker>
void Vantari::startWorker(Worker *worker)
{
    connect(worker, &Worker::updateFinishByIndex, this, &Vantari::FinishUpload);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::InheritPriority);
}

void Vantari::on_importButton_clicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Import Device"), QString(), QStringLiteral("File(*.txt)"));
    if (path.isEmpty())
        return;
    if (!beginBatch(false))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showError(tr("open file error"));
        endBatch();
        return;
    }
    QTextStream stream(&file);
    stream.skipWhiteSpace();
    const QString parameters = stream.readAll().simplified();
    file.close();
    for (auto it = selectedDevices.cbegin(); it != selectedDevices.cend(); ++it) {
        importWorker = new ImportParams(deviceModel->data(deviceModel->index(it.key(), 1)).toString(), parameters);
        importWorker->setIndex(it.key());
        startWorker(importWorker);
    }
}

void Vantari::FinishUpload(int index, int state)
{
    switch (state) {
    case 1:
        deviceModel->setState(index, 1);
        ++successCount;
        QMessageBox::about(nullptr, tr("information"), tr("Update success "));
        break;
    case 2:
        deviceModel->setState(index, 1);
        ++successCount;
        QMessageBox::about(nullptr, tr("information"), tr("Update success but reboot failed "));
        break;
    case -1:
        deviceModel->setState(index, 0);
        ++failCount;
        QMessageBox::critical(nullptr, tr("error"), tr("Update failed !!!"), QMessageBox::Ok, QMessageBox::NoButton);
        break;
    default:
        break;
    }
    --pendingCount;
    ui.successNum->setText(QString::number(successCount));
    ui.failNum->setText(QString::number(failCount));
    if (pendingCount == 0)
        endBatch();
}

void Vantari::getSystemClick(int index)
{
    qDebug() << "index:" << index;
    const QString address = deviceModel->data(deviceModel->index(index, 1)).toString();
    auto *dialog = new DeviceInfo(DeviceRecord::fromText(searchResults.value(index)));
    if (dialog->connectDevice(address))
        dialog->exec();
    else
        showError(tr("Failed to connect to camera"));
    delete dialog;
}

void Vantari::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(QColor(61, 61, 61, 255)));
    painter.drawRoundedRect(QRectF(rect()), 10, 10, Qt::AbsoluteSize);
}

void Vantari::mousePressEvent(QMouseEvent *event)
{
    windowPos = pos();
    pressPos = event->globalPos();
    dragOffset = pressPos - windowPos;
}

void Vantari::mouseMoveEvent(QMouseEvent *event)
{
    move(event->globalPos() - dragOffset);
}

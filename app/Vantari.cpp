#include "Vantari.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QThread>
#include <QTranslator>
#include <QUrl>

#include "BackupFireware.h"
#include "BatchRunner.h"
#include "DeviceDelegate.h"
#include "DeviceModel.h"

const char *const Vantari::kWebSite = "https://www.vantari.example/";

namespace {
constexpr int kCheckColumn = 0;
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
    ui.allowDowngrade->hide();

    searchUtils.fillAdapters(ui.IPSel);
    configureRanges();
    startSearchThread();
    configureTable();
    configureDeviceMenu();

    translator = new QTranslator(this);
    qtTranslator = new QTranslator(this);
    // Not started here: the label shows nothing until the first search.
    loadingMovie = new QMovie(QStringLiteral(":/icon/Resources/loading.gif"));
    ui.loading->setMovie(loadingMovie);
    ui.ProtocolSel->hide();
}

Vantari::~Vantari()
{
    // A batch still running is stopped (uploads under way are cut: those devices keep their old image) and waited
    // for, before anything it reports to is gone.
    delete batchRunner;
    batchRunner = nullptr;
    // The coordinator is a member: its thread must be done with it before it is destroyed. A running search
    // ends at its next check instead of running its listening windows out.
    searchUtils.requestStop();
    if (activationThread) {
        activationStop = true;
        activationThread->wait();
        delete activationThread;
    }
    // An inventory still reading devices ends at its next device; its file is not written.
    if (inventoryThread) {
        inventoryStop = true;
        inventoryThread->wait();
        delete inventoryThread;
    }
    searchThread->quit();
    searchThread->wait();
    delete searchThread;
    delete loadingMovie;
    // A backup still running is stopped (its wait for the device ends at once) and keeps what it wrote.
    if (backupWorker) {
        backupWorker->stop();
        backupWorker->wait();
        delete backupWorker;
    }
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
    // Every cell shows the row's verdict colour and progress; the settings column adds its button.
    table->setItemDelegate(new DeviceRowDelegate(table));
    table->setItemDelegateForColumn(kSettingsColumn, deviceDelegate);
    connect(deviceDelegate, &DeviceDelegate::systemBtnClick, this, &Vantari::getSystemClick);
    // A double click on a row opens its settings, as the row's settings button does (the check box column keeps
    // its own clicks).
    connect(table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() != kCheckColumn && ui.centralWidget->isEnabled())
            getSystemClick(index.row());
    });
}

void Vantari::languageChange(int language)
{
    QCoreApplication::removeTranslator(translator);
    QCoreApplication::removeTranslator(qtTranslator);
    if (language == 0)
        (void)translator->load(QStringLiteral(":/trans/vantari_en.qm"));
    else if (language == 1)
        (void)translator->load(QStringLiteral(":/trans/vantari_zh.qm"));
    // Qt's own texts (file dialogs, standard buttons) follow: Chinese with the Chinese, Qt's English otherwise.
    if (language == 1 && qtTranslator->load(QStringLiteral(":/trans/qtbase_zh_CN.qm")))
        QCoreApplication::installTranslator(qtTranslator);
    QCoreApplication::installTranslator(translator);
    ui.retranslateUi(this);
    retranslateRanges();
    fitButtonTexts();
    // The form's texts were rewritten; the files chosen before are still the ones in use.
    ui.update_file_name->setText(firmwarePath);
    ui.backup_file_name->setText(backupPath);
}

void Vantari::prepareScreenScaling()
{
    // Qt scales the whole window by the screen's factor (125 %, 150 % on a laptop), fonts and the form's fixed
    // geometry together, exactly (no rounding to whole factors): without it the fonts grow and the boxes do not,
    // and texts run into each other or are cut.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void Vantari::fitButtonTexts()
{
    // A button keeps its place and designed width, and grows to the right where its text (another language, a
    // font substituted for the designed one) would otherwise be cut.
    constexpr int kFramePadding = 12;
    for (QAbstractButton *button : ui.centralWidget->findChildren<QAbstractButton *>()) {
        if (button->text().isEmpty())
            continue;
        if (!designedWidths.contains(button))
            designedWidths.insert(button, button->width());
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) + kFramePadding;
        button->resize(qMax(designedWidths.value(button), needed), button->height());
    }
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

#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QPoint>
#include <QQueue>

#include "DeviceActivation.h"
#include "SearchUtils.h"
#include "ui_Vantari.h"
#include "UpgradeThread.h"
#include "Verdict.h"

class BackupFireware;
class BatchRunner;
class DeviceDelegate;
class DeviceModel;
class QMovie;
class QThread;
class QTranslator;

// The one window of the program: the device table and everything the operator does to the devices.
class Vantari final : public QMainWindow
{
    Q_OBJECT

public:
    explicit Vantari(QWidget *parent = nullptr);
    ~Vantari() override;

    // The address the logo button opens.
    static const char *const kWebSite;

    // How long upgraded devices may take to go down and come back; applies to the upgrades started afterwards.
    void setRebootBounds(UpgradeThread::RebootBounds bounds) { rebootBounds = bounds; }

signals:
    void search(QString address, int protocol);

public slots:
    // 0 English, 1 Chinese; any other value keeps the translation in force.
    void languageChange(int language);
    // Before the application object exists: the window follows the screen's scaling as a whole.
    static void prepareScreenScaling();
    // The table's menu: gives the inactive devices of the checked rows their own password (asked once, typed
    // twice), or keeps the site's password.
    void activateCheckedDevices();
    void askSitePassword();
    // The dialog giving the devices that share row's address an address each.
    void assignAddresses(int row);
    // The dialog of the address ranges searched besides the local network (the address box's last entry).
    void editRanges();
    // Reads every listed device and saves the site's inventory (JSON or CSV, as the command line writes it).
    void saveInventory();

private slots:
    void on_all_action_stateChanged(int state);
    void on_updateButton_clicked();
    void on_update_action_clicked();
    void on_importButton_clicked();
    void FinishUpload(int index, int state);
    void getSystemClick(int index);
    void on_backupButton_clicked();
    void on_backup_action_clicked();
    void on_enBtn_clicked();
    void on_zhBtn_clicked();
    void on_btn_min_clicked();
    void on_btn_close_clicked();
    void on_btn_logo_clicked();
    void on_SearchBtn_clicked();
    void setTabelToShowList();
    void adapterChosen(int index);
    void showRangeProgress(int asked, int total);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Widens buttons whose text does not fit (see languageChange).
    void fitButtonTexts();
    void configureTable();
    void configureDeviceMenu();
    // The mark of a row (DeviceRow::login) from its record, and whether any private answer from its address came
    // from an inactive device.
    static int loginMarkOf(bool anyInactive, const QString &recordText);
    void activationDone(const QList<DeviceActivator::Result> &results, const QByteArray &password);
    void startSearchThread();
    // The ranges remembered from the last run, the address box's entry for them, and the label that tells.
    void configureRanges();
    // Takes ranges for the coming searches (remembered between runs when remember is set).
    void useRanges(const QStringList &ranges, bool remember);
    // The label beside Search when no search runs: how many ranges the next search asks.
    void showRangeSummary();
    // One log line for each MAC the last search heard from several addresses.
    QStringList sharedMacWarnings() const;
    void retranslateRanges();
    QMap<int, QString> collectSelectedDevices() const;
    // Runs the batch over the checked rows with the worker make gives for each (see BatchRunner), or refuses it
    // with reason (every row fails, nothing is sent).
    void runBatch(Verdict::Batch batch, const QString &subject,
                  const std::function<DeviceWorker *(const QString &)> &make, const QString &refusal = QString());
    // Starts the batch: disables the form, collects the checked rows and resets the counters. False (with the
    // window back to idle) when no row is checked.
    bool beginBatch(bool logEmpty);
    void endBatch();
    // A batch's result boxes, shown one after the other (see showQueuedBoxes).
    void queueBox(int icon, const QString &title, const QString &text);
    void showQueuedBoxes();
    // Why an import file was refused (a parameterfile::Result), in the operator's language.
    static QString importRefusal(int result);

    QTranslator *translator = nullptr;
    // Qt's own translation (its dialogs and buttons), installed with the Chinese one.
    QTranslator *qtTranslator = nullptr;
    Ui_VantariClass ui;
    DeviceModel *deviceModel = nullptr;
    DeviceDelegate *deviceDelegate = nullptr;
    QMap<int, QString> selectedDevices;
    // Each button's width as the form lays it out, before any text widened it.
    QHash<QWidget *, int> designedWidths;
    // The batch running, or the last one (kept until the next begins, with its report).
    BatchRunner *batchRunner = nullptr;
    UpgradeThread::RebootBounds rebootBounds;
    BackupFireware *backupWorker = nullptr;
    SearchUtils searchUtils;
    QStringList searchResults;
    QStringList searchRanges;
    QThread *inventoryThread = nullptr;
    SearchStop inventoryStop{false};
    int lastAdapterIndex = 0;
    QThread *searchThread = nullptr;
    QMovie *loadingMovie = nullptr;
    QPoint windowPos;
    QPoint pressPos;
    QPoint dragOffset;
    int pendingCount = 0;
    struct QueuedBox
    {
        int icon;
        QString title;
        QString text;
    };
    QQueue<QueuedBox> queuedBoxes;
    bool showingBoxes = false;
    int successCount = 0;
    int failCount = 0;
    int checkCount = 0;
    // The chosen files, shown again after a language change rewrites the form's texts.
    QString firmwarePath;
    QString backupPath;
    QThread *activationThread = nullptr;
    SearchStop activationStop{false};
};

// A critical box titled "error" with the text and one OK button.
void showError(const QString &text);

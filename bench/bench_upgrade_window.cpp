// A batch upgrade through the real window (offscreen) while the GUI thread's event loop is watched.
//   vantari-bench-upgrade-window ADDRESS_OF_PC IMAGE [SCREENSHOT_DIR]
// Searches from ADDRESS_OF_PC, checks every row, starts the upgrade with IMAGE, answers the result boxes, and
// prints the batch's wall time and the longest gap between two ticks of a 5 ms timer on the GUI thread (how long
// the window could not react). With SCREENSHOT_DIR, saves the window while devices are sending and rebooting.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <cstdio>

#include "DeviceModel.h"
#include "TestSupport.h"
#include "UpgradeThread.h"
#include "Vantari.h"
#include "VantariResources.h"

int main(int argc, char *argv[])
{
    initVantariResources();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ADDRESS_OF_PC IMAGE [SCREENSHOT_DIR]\n", argv[0]);
        return 2;
    }
    const QString image = QString::fromLocal8Bit(argv[2]);
    const QString shots = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    Vantari window;
    window.languageChange(0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.findChild<QComboBox *>(QStringLiteral("IPSel"))->setCurrentText(QString::fromLatin1(argv[1]));
    auto *table = window.findChild<QTableView *>(QStringLiteral("tableView"));
    auto *search = window.findChild<QPushButton *>(QStringLiteral("SearchBtn"));
    QTest::mouseClick(search, Qt::LeftButton);
    QElapsedTimer wait;
    wait.start();
    while (!search->isEnabled() && wait.elapsed() < 60000)
        QTest::qWait(50);
    const int rows = table->model()->rowCount();
    for (int row = 0; row < rows; ++row)
        table->model()->setData(table->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);

    testsupport::ModalAnswerer answerer;
    answerer.answerFileDialogs(image);
    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("updateButton")), Qt::LeftButton);

    // The watch: a 5 ms timer whose longest gap is the longest the GUI thread was busy.
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    qint64 longestAt = 0;
    QElapsedTimer batch;
    qint64 longestWhileRunning = 0; // before the first result box: progress alone
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&]() {
        const qint64 gap = sinceTick.restart();
        if (gap > longest)
            longestAt = batch.elapsed();
        longest = qMax(longest, gap);
        if (answerer.boxTexts().isEmpty())
            longestWhileRunning = qMax(longestWhileRunning, gap);
    });
    bool sentShot = false;
    bool rebootShot = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&]() {
        if (shots.isEmpty())
            return;
        int sending = 0, rebooting = 0;
        for (int row = 0; row < rows; ++row) {
            const int stage = table->model()->index(row, 1).data(DeviceModel::StageRole).toInt();
            sending += stage == DeviceModel::Sending &&
                       table->model()->index(row, 1).data(DeviceModel::PercentRole).toInt() > 20;
            rebooting += stage == DeviceModel::Rebooting;
        }
        if (!sentShot && sending >= rows / 2) {
            sentShot = window.grab().save(shots + QStringLiteral("/vantari-upgrade-sending.png"));
        } else if (!rebootShot && rebooting == rows) {
            rebootShot = window.grab().save(shots + QStringLiteral("/vantari-upgrade-rebooting.png"));
        }
    });

    // The same watch over an idle window first: what the machine alone costs (it is shared).
    sinceTick.start();
    tick.start(5);
    QTest::qWait(8000);
    const qint64 idleLongest = longest;
    longest = longestWhileRunning = 0;
    batch.start();
    sinceTick.start();
    look.start(50);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("update_action")), Qt::LeftButton);
    auto *central = window.findChild<QWidget *>(QStringLiteral("centralWidget"));
    while (!central->isEnabled() && batch.elapsed() < 600000)
        QTest::qWait(5);
    tick.stop();
    const int success = window.findChild<QLabel *>(QStringLiteral("successNum"))->text().toInt();
    std::printf("window upgrade devices=%d seconds=%.3f success=%d longest_gui_stall_ms=%lld "
                "before_first_result_box=%lld at_ms=%lld idle_window_stall_ms=%lld\n",
                rows, batch.elapsed() / 1000.0, success, longest, longestWhileRunning, longestAt, idleLongest);
    return success == rows ? 0 : 1;
}

// The window's start-up and the table with many rows, offscreen.
//   vantari-bench-table [ROWS]
// Prints the time to build and show the window, and to fill the table with ROWS rows in one reset and paint it.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QtTest/QTest>

#include <cstdio>

#include "DeviceModel.h"
#include "DeviceRecord.h"
#include "Vantari.h"
#include "VantariResources.h"

int main(int argc, char *argv[])
{
    QElapsedTimer total;
    total.start();
    initVantariResources();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;

    QElapsedTimer timer;
    timer.start();
    Vantari window;
    window.languageChange(0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.grab();
    const double startup = timer.elapsed();

    auto *table = window.findChild<QTableView *>(QStringLiteral("tableView"));
    auto *model = qobject_cast<DeviceModel *>(table->model());
    timer.restart();
    for (int i = 0; i < rows; ++i) {
        const QString record = makeDeviceRecordText(QStringLiteral("198.18.%1.%2").arg(i / 250).arg(i % 250 + 1),
                                                    QStringLiteral("IPC-HX3100"));
        model->appendRow(DeviceRow{false, valueAfterKey(record, QStringLiteral("IP=")),
                                   valueAfterKey(record, QStringLiteral("Platform-Message=")), -1});
    }
    model->refresh();
    table->scrollToBottom();
    window.grab();
    const double fill = timer.elapsed();
    std::printf("startup_ms=%.0f fill_%d_rows_ms=%.0f process_ms=%lld\n", startup, rows, fill,
                static_cast<long long>(total.elapsed()));
    return 0;
}

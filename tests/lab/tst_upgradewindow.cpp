#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <zlib.h>

#include "LabFleet.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// A parallel firmware upgrade of five devices through the real window, with every kind of outcome, the
// reboot check as its log lines tell it, and the window's backup of the first row.
class TestUpgradeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firmwareChoiceSurvivesLanguageChange();
    void upgradeFiveDevicesAtOnce();
    void backupOfTheFirstRow();

private:
    QWidget *central() const { return window->findChild<QWidget *>("centralWidget"); }
    QString label(const char *name) const { return window->findChild<QLabel *>(name)->text(); }
    QStringList logLines(int row) const { return log->linesStartingWith(QString("index:%1 ").arg(row)); }

    std::unique_ptr<LabFleet> fleet;
    std::unique_ptr<LogCapture> log;
    Vantari *window = nullptr;
    QTableView *table = nullptr;
    QTemporaryDir dir;
    QString firmware;
};

namespace {
const QStringList kAddresses{"198.18.1.1", "198.18.1.2", "198.18.1.3", "198.18.1.4", "198.18.1.5"};
} // namespace

void TestUpgradeWindow::initTestCase()
{
    initVantariResources();
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->setDefaults({{"rebootMs", 1500}, {"firmware", "V5.2.0"}, {"imageSize", 3000000}});
    fleet->addDevice({{"address", kAddresses[0]}, {"name", "Comes back"}});
    fleet->addDevice(
        {{"address", kAddresses[1]}, {"name", "Stays down"}, {"faults", QJsonObject{{"neverReturn", true}}}});
    fleet->addDevice(
        {{"address", kAddresses[2]}, {"name", "No login"}, {"faults", QJsonObject{{"refuseLogin", true}}}});
    fleet->addDevice({{"address", kAddresses[3]}, {"name", "Picky"}, {"faults", QJsonObject{{"rejectImage", true}}}});
    // Found by the private search (so listed last), but nothing listens on its control port.
    fleet->addDevice({{"address", kAddresses[4]},
                      {"discovery", QJsonArray{"private"}},
                      {"faults", QJsonObject{{"refuseControl", true}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));

    firmware = dir.filePath("firmware-v9.bin");
    QFile image(firmware);
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("FWVER=V9.9.9\n");
    image.write(QByteArray(4 * 1024 * 1024, 'F'));
    image.close();

    log = std::make_unique<LogCapture>();
    window = new Vantari;
    window->languageChange(0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    table = window->findChild<QTableView *>("tableView");
    QTest::mouseClick(window->findChild<QPushButton *>("SearchBtn"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QPushButton *>("SearchBtn")->isEnabled(), 30000);
    QCOMPARE(table->model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(table->model()->index(row, 1).data().toString(), kAddresses[row]);
}

void TestUpgradeWindow::cleanupTestCase()
{
    delete window;
    log.reset();
}

void TestUpgradeWindow::firmwareChoiceSurvivesLanguageChange()
{
    testsupport::ModalAnswerer answerer;
    answerer.answerFileDialogs(firmware);
    QTest::mouseClick(window->findChild<QToolButton *>("updateButton"), Qt::LeftButton);
    QCOMPARE(label("update_file_name"), firmware);
    QVERIFY(window->findChild<QPushButton *>("update_action")->isVisible());
    window->languageChange(1);
    window->languageChange(0);
    QCOMPARE(label("update_file_name"), firmware);
    QCOMPARE(label("successNum"), QString("0"));
}

void TestUpgradeWindow::upgradeFiveDevicesAtOnce()
{
    for (int row = 0; row < 5; ++row)
        table->model()->setData(table->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    testsupport::ModalAnswerer answerer;
    bool enabledWithBoxOpen = false;
    answerer.beforeEachBox([&]() { enabledWithBoxOpen = enabledWithBoxOpen || central()->isEnabled(); });
    QTest::mouseClick(window->findChild<QPushButton *>("update_action"), Qt::LeftButton);
    QVERIFY(!central()->isEnabled());
    QCOMPARE(label("upgrateDevicesNum"), QString("5"));
    QVERIFY(window->findChild<QWidget *>("upgrateAlert")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(central()->isEnabled(), 90000);
    QVERIFY(!enabledWithBoxOpen);

    QStringList texts = answerer.boxTexts();
    texts.sort();
    QCOMPARE(texts, QStringList({"Update failed !!!", "Update failed !!!", "Update failed !!!", "Update success ",
                                 "Update success but reboot failed "}));
    QCOMPARE(label("successNum"), QString("2"));
    QCOMPARE(label("failNum"), QString("3"));
    QVERIFY(window->findChild<QWidget *>("upgrateAlert")->isHidden());
    const QColor green(75, 174, 79), red(243, 66, 53);
    const QList<QColor> colours{green, green, red, red, red};
    for (int row = 0; row < 5; ++row)
        QCOMPARE(table->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>(), colours.at(row));

    // The device that came back did so at the first check, and now runs the new firmware.
    QCOMPARE(logLines(0),
             QStringList({"index:0  enter update", "index:0  update finish", "index:0  start to check reboot",
                          "index:0 reboot success", "index:0  update state:1"}));
    QCOMPARE(fleet->state(kAddresses[0]).value("firmware").toString(), QString("V9.9.9"));
    QCOMPARE(fleet->state(kAddresses[0]).value("lastUpgradeSize").toDouble(), double(QFileInfo(firmware).size()));
    // The one that stayed down was checked 30 times.
    const QStringList down = logLines(1);
    QCOMPARE(down.filter("Fail ping count").size(), 30);
    for (int attempt = 0; attempt < 30; ++attempt)
        QVERIFY(down.contains(QString("index:1 Fail ping count:%1 ").arg(attempt)));
    QCOMPARE(down.last(), QString("index:1  update state:2"));
    // Refused login, rejected image and refused connection: no reboot check at all.
    for (int row : {2, 3, 4}) {
        QVERIFY(logLines(row).filter("update finish").isEmpty());
        QCOMPARE(logLines(row).last(), QString("index:%1  update state:-1").arg(row));
    }
    QCOMPARE(fleet->state(kAddresses[3]).value("firmware").toString(), QString("V5.2.0"));
}

void TestUpgradeWindow::backupOfTheFirstRow()
{
    const QString path = dir.filePath("backup.bin");
    testsupport::ModalAnswerer answerer;
    answerer.answerFileDialogs(path);
    QMetaObject::invokeMethod(window, "on_backupButton_clicked");
    QCOMPARE(label("backup_file_name"), path);
    window->languageChange(1);
    QCOMPARE(label("backup_file_name"), path);
    QMetaObject::invokeMethod(window, "on_backup_action_clicked");
    // A second press while the first backup runs leaves it alone.
    QMetaObject::invokeMethod(window, "on_backup_action_clicked");
    const double size = fleet->state(kAddresses[0]).value("imageSize").toDouble();
    QTRY_COMPARE_WITH_TIMEOUT(double(QFileInfo(path).size()), size, 20000);
    QTest::qWait(200);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    QCOMPARE(double(crc32(0, reinterpret_cast<const Bytef *>(image.constData()), uInt(image.size()))),
             fleet->state(kAddresses[0]).value("imageCrc").toDouble());
    QCOMPARE(fleet->log(kAddresses[0]).filter("cmd=0xc4").size(), 94);
    window->languageChange(0);
}

QTEST_MAIN(TestUpgradeWindow)
#include "tst_upgradewindow.moc"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <zlib.h>

#include "DeviceModel.h"
#include "DeviceRowDelegate.h"
#include "LabFleet.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "UpgradeThread.h"
#include "Vantari.h"
#include "VantariResources.h"

// A parallel firmware upgrade through the real window, with every kind of outcome a real device gives: back at
// once, writing its flash for 20 s before rebooting, never rebooting, back with the old version, never back,
// refused at login, image rejected, nothing listening. Verdicts, their colours on screen, the progress drawn in
// the rows while it runs, the reboot check as its log lines tell it, and the window's backup of the first row.
class TestUpgradeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firmwareChoiceSurvivesLanguageChange();
    void upgradeEveryKindOfDevice();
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
const QStringList kAddresses{"198.18.1.1", "198.18.1.2", "198.18.1.3", "198.18.1.4",
                             "198.18.1.5", "198.18.1.6", "198.18.1.7", "198.18.1.8"};
enum Row
{
    Quick,
    Flashing,
    NeverReboots,
    OldVersion,
    StaysDown,
    NoLogin,
    Picky,
    NoControl,
};
constexpr int kGoneWithinMs = 30000;
constexpr int kBackWithinMs = 12000;
} // namespace

void TestUpgradeWindow::initTestCase()
{
    initVantariResources();
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));

    fleet = std::make_unique<LabFleet>();
    fleet->setDefaults({{"rebootMs", 1500}, {"firmware", "V5.2.0"}, {"imageSize", 3000000}});
    fleet->addDevice({{"address", kAddresses[Quick]}, {"name", "Comes back"}});
    fleet->addDevice({{"address", kAddresses[Flashing]},
                      {"name", "Writes its flash"},
                      {"rebootMs", 8000},
                      {"faults", QJsonObject{{"flashMs", 20000}}}});
    fleet->addDevice({{"address", kAddresses[NeverReboots]},
                      {"name", "Never reboots"},
                      {"faults", QJsonObject{{"neverReboot", true}}}});
    fleet->addDevice({{"address", kAddresses[OldVersion]},
                      {"name", "Image did not take"},
                      {"rebootMs", 15000},
                      {"faults", QJsonObject{{"imageDoesNotTake", true}}}});
    fleet->addDevice(
        {{"address", kAddresses[StaysDown]}, {"name", "Stays down"}, {"faults", QJsonObject{{"neverReturn", true}}}});
    fleet->addDevice(
        {{"address", kAddresses[NoLogin]}, {"name", "No login"}, {"faults", QJsonObject{{"refuseLogin", true}}}});
    fleet->addDevice(
        {{"address", kAddresses[Picky]}, {"name", "Picky"}, {"faults", QJsonObject{{"rejectImage", true}}}});
    // Found by the private search (so listed last), but nothing listens on its control port.
    fleet->addDevice({{"address", kAddresses[NoControl]},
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
    window->setRebootBounds({kGoneWithinMs, kBackWithinMs});
    window->languageChange(0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    table = window->findChild<QTableView *>("tableView");
    QTest::mouseClick(window->findChild<QPushButton *>("SearchBtn"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QPushButton *>("SearchBtn")->isEnabled(), 30000);
    QCOMPARE(table->model()->rowCount(), kAddresses.size());
    for (int row = 0; row < kAddresses.size(); ++row)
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

void TestUpgradeWindow::upgradeEveryKindOfDevice()
{
    {
        testsupport::ModalAnswerer chooser;
        chooser.answerFileDialogs(firmware);
        QTest::mouseClick(window->findChild<QToolButton *>("updateButton"), Qt::LeftButton);
    }
    const int rows = kAddresses.size();
    for (int row = 0; row < rows; ++row)
        table->model()->setData(table->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    testsupport::ModalAnswerer answerer;
    bool enabledWithBoxOpen = false;
    int mostBoxesAtOnce = 0;
    QStringList unpainted;
    answerer.beforeEachBox([&]() {
        enabledWithBoxOpen = enabledWithBoxOpen || central()->isEnabled();
        // One box at a time, never one opened inside another's modal run; and each is drawn, text and all.
        int open = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox *>(top) && top->isVisible() ? 1 : 0;
        mostBoxesAtOnce = qMax(mostBoxesAtOnce, open);
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        const QImage drawn = box->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < drawn.height(); y += 2)
            for (int x = 0; x < drawn.width(); x += 2)
                colours.insert(drawn.pixel(x, y));
        if (colours.size() < 8)
            unpainted.append(box->text());
    });
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(window->findChild<QPushButton *>("update_action"), Qt::LeftButton);
    QVERIFY(!central()->isEnabled());
    QCOMPARE(label("upgrateDevicesNum"), QString::number(rows));
    QVERIFY(window->findChild<QWidget *>("upgrateAlert")->isVisible());

    // Midway, the device writing its flash is still up: no verdict yet, and its row says it waits for the reboot.
    QTRY_VERIFY_WITH_TIMEOUT(log->lines().contains("index:1  still up, waiting for it to go down"), 15000);
    QCOMPARE(table->model()->index(Flashing, 1).data(DeviceModel::StageRole).toInt(), int(DeviceModel::Rebooting));
    QVERIFY(log->linesStartingWith("index:1  update state").isEmpty());
    const QImage midway = window->grab().toImage();
    const QRect cell = table->visualRect(table->model()->index(Flashing, 1));
    QVERIFY(testsupport::closeColour(
        midway.pixelColor(table->viewport()->mapTo(window, QPoint(cell.left() + 4, cell.bottom() - 1))),
        DeviceRowDelegate::kRebootingColour));
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR"))
        midway.save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") + "/vantari-upgrade-midway.png");

    QTRY_VERIFY_WITH_TIMEOUT(central()->isEnabled(), 90000);
    const qint64 elapsed = timer.elapsed();
    QVERIFY(!enabledWithBoxOpen);
    QCOMPARE(mostBoxesAtOnce, 1);
    QVERIFY2(unpainted.isEmpty(), qPrintable(unpainted.join('\n')));
    // The slowest verdict is the device that never rebooted, at the bound for going down.
    QVERIFY2(elapsed >= kGoneWithinMs && elapsed < kGoneWithinMs + 15000, qPrintable(QString::number(elapsed)));

    QStringList texts = answerer.boxTexts();
    texts.sort();
    QCOMPARE(texts,
             QStringList({"2 device(s) took the image but were not seen back after the reboot: check them by hand "
                          "(amber rows).",
                          "Update failed !!!", "Update failed !!!", "Update failed !!!", "Update failed !!!",
                          "Update success ", "Update success ", "Update success but reboot failed ",
                          "Update success but reboot failed "}));
    // The box that counts the devices to check comes last, once every verdict is in.
    QVERIFY(answerer.boxTexts().last().startsWith("2 device(s) took the image"));
    // Only devices seen back with the new image count as successes.
    QCOMPARE(label("successNum"), QString("2"));
    QCOMPARE(label("failNum"), QString("4"));
    QVERIFY(log->lines().contains("batch done: 2 succeeded, 4 failed, 2 to check by hand"));
    QVERIFY(window->findChild<QWidget *>("upgrateAlert")->isHidden());
    const QMap<int, int> verdicts{{Quick, 1},     {Flashing, 1}, {NeverReboots, 2}, {OldVersion, -1},
                                  {StaysDown, 2}, {NoLogin, -1}, {Picky, -1},       {NoControl, -1}};
    for (auto it = verdicts.cbegin(); it != verdicts.cend(); ++it)
        QVERIFY2(
            logLines(it.key()).last().startsWith(
                QString("index:%1  update state:%2 (%3: ").arg(it.key()).arg(it.value()).arg(kAddresses.at(it.key()))),
            qPrintable(logLines(it.key()).last()));

    // What the installer reads across the table, on screen: green for 1, amber for 2 (check it by hand), red
    // for -1.
    const QColor green(75, 174, 79), amber(230, 150, 0), red(243, 66, 53);
    for (auto it = verdicts.cbegin(); it != verdicts.cend(); ++it) {
        for (int column = 0; column < 4; ++column) {
            const QColor seen = testsupport::screenColourOfCell(table, it.key(), column);
            const QColor expected = it.value() == 1 ? green : it.value() == 2 ? amber : red;
            QVERIFY2(testsupport::closeColour(seen, expected),
                     qPrintable(QString("row %1 column %2: %3").arg(it.key()).arg(column).arg(seen.name())));
        }
        QCOMPARE(table->model()->index(it.key(), 1).data(DeviceModel::StageRole).toInt(), int(DeviceModel::Idle));
    }
    window->languageChange(1);
    QVERIFY(testsupport::closeColour(testsupport::screenColourOfCell(table, NeverReboots, 1), amber));
    // The row says why, in the report's words, after the sentence of its colour.
    const QString reason = "still up with the old version after 30 s: reboot it by hand";
    QCOMPARE(table->model()->index(NeverReboots, 1).data(Qt::ToolTipRole).toString(),
             QString::fromUtf8("已升级，但重启后未再应答：请手动检查（%1）").arg(reason));
    window->languageChange(0);
    QCOMPARE(table->model()->index(NeverReboots, 1).data(Qt::ToolTipRole).toString(),
             QString("Upgraded, but not seen back after its reboot: check it by hand (%1)").arg(reason));
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR")) {
        window->grab().save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") + "/vantari-upgrade-en.png");
        window->languageChange(1);
        window->grab().save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") + "/vantari-upgrade-zh.png");
        window->languageChange(0);
    }

    // Back before the first check, with the new version.
    QCOMPARE(logLines(Quick),
             QStringList({"index:0  enter update", "index:0  version before:V5.2.0", "index:0  update finish",
                          "index:0  start to check reboot", "index:0  answering with a new version:V9.9.9",
                          "index:0 reboot success", "index:0  update state:1 (198.18.1.1: rebooted into V9.9.9)"}));
    QCOMPARE(fleet->state(kAddresses[Quick]).value("firmware").toString(), QString("V9.9.9"));
    QCOMPARE(fleet->state(kAddresses[Quick]).value("lastUpgradeSize").toDouble(), double(QFileInfo(firmware).size()));
    // Seen up, then down for longer than a blip, then back with the new version.
    const QStringList flashing = logLines(Flashing);
    QVERIFY2(
        !flashing.filter(QRegularExpression("^index:1  went down after 2[56] s \\(no answer for 5 s\\)$")).isEmpty(),
        qPrintable(flashing.join('\n')));
    QVERIFY(!flashing.filter("back after").isEmpty());
    QVERIFY(flashing.contains("index:1  version after:V9.9.9"));
    QVERIFY(flashing.contains("index:1 reboot success"));
    // Still answering with its old version at the bound: reboot it by hand.
    QVERIFY(!logLines(NeverReboots).filter("still up with version V5.2.0").isEmpty());
    QVERIFY(logLines(NeverReboots).filter("reboot success").isEmpty());
    // Down and back, but the old version: the image did not take.
    QVERIFY(logLines(OldVersion).contains("index:3  version after:V5.2.0"));
    QVERIFY(logLines(OldVersion).contains("index:3  back with another version than the image names"));
    // The one that stayed down: numbered failed checks from 0 on, then not back within the bound.
    const QStringList down = logLines(StaysDown);
    const int failures = down.filter("Fail ping count").size();
    QVERIFY2(failures >= 6 && failures <= 13, qPrintable(QString::number(failures)));
    for (int attempt = 0; attempt < failures; ++attempt)
        QVERIFY(down.contains(QString("index:4 Fail ping count:%1 ").arg(attempt)));
    QVERIFY(down.contains("index:4  not back within 12 s"));
    // Refused login, rejected image and refused connection: no reboot check at all.
    for (int row : {NoLogin, Picky, NoControl})
        QVERIFY(logLines(row).filter("update finish").isEmpty());
    QCOMPARE(fleet->state(kAddresses[Picky]).value("firmware").toString(), QString("V5.2.0"));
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

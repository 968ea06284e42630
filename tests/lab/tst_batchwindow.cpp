/*
 * Drives one Vantari window against five simulated devices; the window is built in initTestCase
 * and shared by every test. A real search must list the devices in address order, so each row
 * number names the same device throughout. init only unchecks every row before each test. The
 * import tests hand the file dialog a path through ModalAnswerer, which also records each message
 * box. They then compare the fleet's per-device logs and state with the window's counters and row
 * colours, both in the model and as painted.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "DeviceDelegate.h"
#include "LabFleet.h"
#include "LogCapture.h"
#include "ProcessMemory.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// The main window's work on checked rows and on one row's settings, through the real window, against simulated
// devices found by a real search.
class TestBatchWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void checkAllIsNotSynchronised();
    void importToCheckedDevices();
    void importWithNothingChecked();
    void importFileThatCannotBeOpened();
    void importRefusesWhatIsNotAParameterText_data();
    void importRefusesWhatIsNotAParameterText();
    void settingsButtonOpensTheDialog();
    void settingsOfAnUnreachableDevice();

private:
    void check(int row, bool on);
    // Disabled while a batch runs, so its return to enabled marks the end of the batch.
    QWidget *central() const { return window->findChild<QWidget *>("centralWidget"); }
    QString label(const char *name) const { return window->findChild<QLabel *>(name)->text(); }
    void pressSettingsButton(int row);

    std::unique_ptr<LabFleet> fleet;
    // Owned here and deleted in cleanupTestCase; fleet lives on until the test object is
    // destroyed.
    Vantari *window = nullptr;
    QTableView *table = nullptr;
    QTemporaryDir files;
};

namespace {
// Row i of the search is kAddresses[i]. The fourth device refuses command 0x75, which the import
// tests expect to fail.
const QStringList kAddresses{"198.18.1.1", "198.18.1.2", "198.18.1.3", "198.18.1.4", "198.18.1.5"};
}

void TestBatchWindow::initTestCase()
{
    initVantariResources();
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    // Every device starts with the parameters "Original=1", which unchecked and refusing devices
    // must still hold after an import.
    fleet->setDefaults({{"params", "Original=1"}});
    fleet->addDevice({{"address", kAddresses[0]}});
    fleet->addDevice({{"address", kAddresses[1]}});
    fleet->addDevice({{"address", kAddresses[2]}});
    fleet->addDevice({{"address", kAddresses[3]}, {"faults", QJsonObject{{"refuse", QJsonArray{"0x75"}}}}});
    // Found by the private search, but its control port is closed.
    fleet->addDevice({{"address", kAddresses[4]},
                      {"discovery", QJsonArray{"private"}},
                      {"faults", QJsonObject{{"refuseControl", true}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));

    window = new Vantari;
    window->languageChange(0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    table = window->findChild<QTableView *>("tableView");
    window->findChild<QComboBox *>("IPSel")->setCurrentText("198.18.0.1");
    QTest::mouseClick(window->findChild<QPushButton *>("SearchBtn"), Qt::LeftButton);
    // The search is done when SearchBtn is enabled again, within 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QPushButton *>("SearchBtn")->isEnabled(), 30000);
    QCOMPARE(table->model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(table->model()->index(row, 1).data().toString(), kAddresses[row]);
}

void TestBatchWindow::cleanupTestCase()
{
    delete window;
}

void TestBatchWindow::init()
{
    // Only check flags are reset here; the counters and colours left by earlier tests are not
    // touched.
    for (int row = 0; row < table->model()->rowCount(); ++row)
        check(row, false);
}

void TestBatchWindow::check(int row, bool on)
{
    // Sets column 0's check state through the model, without a click.
    table->model()->setData(table->model()->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// The all box checks every row when set and clears every row when unset. Unchecking one row leaves
// the box itself checked.
void TestBatchWindow::checkAllIsNotSynchronised()
{
    auto *all = window->findChild<QCheckBox *>("all_action");
    all->setChecked(true);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(table->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    check(2, false);
    QVERIFY(all->isChecked());
    all->setChecked(false);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(table->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestBatchWindow::importToCheckedDevices()
{
    const QString path = files.filePath("profile.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A leading blank line, CRLF endings, tab separators and trailing spaces; the expected text
    // below has them reduced to single spaces between entries.
    file.write("\n  Video.Resolution=1280x720\r\n\r\nVideo.FrameRate=30\t\tAudio.Enable=1   \n");
    file.close();
    // Rows 0, 1 and 3 are checked: two devices take the file, the fourth refuses it, and row 2 is
    // left out.
    check(0, true);
    check(1, true);
    check(3, true);

    testsupport::ModalAnswerer answerer;
    answerer.answerFileDialogs(path);
    QTest::mouseClick(window->findChild<QToolButton *>("importButton"), Qt::LeftButton);
    // Checked right after the click: the centre is already disabled and the alert counts the three
    // checked devices.
    QVERIFY(!central()->isEnabled());
    QVERIFY(window->findChild<QWidget *>("upgrateAlert")->isVisible());
    QCOMPARE(label("upgrateDevicesNum"), QString("3"));
    QTRY_VERIFY_WITH_TIMEOUT(central()->isEnabled(), 15000);

    const QString expected = "Video.Resolution=1280x720 Video.FrameRate=30 Audio.Enable=1";
    QCOMPARE(fleet->state(kAddresses[0]).value("params").toString(), expected);
    QCOMPARE(fleet->state(kAddresses[1]).value("params").toString(), expected);
    QCOMPARE(fleet->state(kAddresses[2]).value("params").toString(), QString("Original=1"));
    QCOMPARE(fleet->state(kAddresses[3]).value("params").toString(), QString("Original=1"));
    // The last 0x75 command to the first device carries the cleaned text as the hex of its Latin-1
    // bytes.
    QCOMPARE(fleet->commandData(kAddresses[0], 0x75).last(), QString::fromLatin1(expected.toLatin1().toHex()));

    QStringList texts = answerer.boxTexts();
    // Sorted, so the check does not depend on which device's box came first.
    texts.sort();
    QCOMPARE(texts, QStringList({"Update failed !!!", "Update success ", "Update success "}));
    QCOMPARE(label("successNum"), QString("2"));
    QCOMPARE(label("failNum"), QString("1"));
    QVERIFY(window->findChild<QWidget *>("upgrateAlert")->isHidden());
    const QColor green(75, 174, 79), red(243, 66, 53), grey(100, 100, 100);
    // Each row is probed in a different column; row 2, which was not checked, has no background at
    // all.
    QCOMPARE(table->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), green);
    QCOMPARE(table->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), green);
    QVERIFY(!table->model()->index(2, 1).data(Qt::BackgroundRole).isValid());
    QCOMPARE(table->model()->index(3, 3).data(Qt::BackgroundRole).value<QColor>(), red);
    // And on screen, where the installer reads them.
    const QList<QColor> seen{green, green, grey, red};
    // The painted colour of every one of the four columns is checked, with an uncoloured row
    // expected to show grey.
    for (int row = 0; row < seen.size(); ++row) {
        for (int column = 0; column < 4; ++column)
            QVERIFY2(testsupport::closeColour(testsupport::screenColourOfCell(table, row, column), seen.at(row)),
                     qPrintable(QString("row %1 column %2").arg(row).arg(column)));
    }
    // Check flags stay as they were.
    QCOMPARE(table->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestBatchWindow::importWithNothingChecked()
{
    // No file path has been given yet, so this first file dialog returns as cancelled.
    testsupport::ModalAnswerer answerer;
    // Cancelled file dialog: nothing at all, even with no row checked.
    QTest::mouseClick(window->findChild<QToolButton *>("importButton"), Qt::LeftButton);
    QCOMPARE(answerer.fileDialogs(), 1);
    QVERIFY(answerer.boxTexts().isEmpty());

    const QString path = files.filePath("empty.txt");
    // An empty file with no row checked gets the device prompt, not the empty-file refusal, so the
    // selection is checked first.
    QFile(path).open(QIODevice::WriteOnly);
    answerer.answerFileDialogs(path);
    QTest::mouseClick(window->findChild<QToolButton *>("importButton"), Qt::LeftButton);
    QCOMPARE(answerer.boxTexts(), QStringList({"Please select one device "}));
    QCOMPARE(answerer.boxTitles(), QStringList({"information"}));
    QVERIFY(central()->isEnabled());
    QVERIFY(window->findChild<QWidget *>("upgrateAlert")->isHidden());
}

void TestBatchWindow::importFileThatCannotBeOpened()
{
    // A file that exists but cannot be read, even by root.
    const QString path = "/proc/sys/net/ipv4/route/flush";
    QVERIFY(QFileInfo::exists(path));
    // Row 2 is checked, so the unreadable file is the only reason nothing is sent.
    check(2, true);
    const int before = fleet->log(kAddresses[2]).size();
    testsupport::ModalAnswerer answerer;
    answerer.answerFileDialogs(path);
    QTest::mouseClick(window->findChild<QToolButton *>("importButton"), Qt::LeftButton);
    QCOMPARE(answerer.boxTexts(), QStringList({"open file error"}));
    QCOMPARE(answerer.boxTitles(), QStringList({"error"}));
    QVERIFY(central()->isEnabled());
    QVERIFY(window->findChild<QWidget *>("upgrateAlert")->isHidden());
    // Waits 800 ms so that a late connection would show in the device's log.
    QTest::qWait(800);
    QCOMPARE(fleet->log(kAddresses[2]).size(), before);
}

void TestBatchWindow::importRefusesWhatIsNotAParameterText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("size"); // > 0: a sparse file of that size instead
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("told"); // the box that says why, before the rows' verdicts
    // The explicit length of 16 keeps the zero bytes at which a plain C string would end.
    QTest::newRow("binary, with zero bytes")
        << QByteArray("\x7f"
                      "ELF\x02\x01\x01\x00\x00\x00 data",
                      16)
        << qint64(0) << "not text"
        << "The file is not a parameter text (it holds bytes that are not text). Nothing was sent.";
    // The trailing bytes are not valid UTF-8.
    QTest::newRow("not UTF-8") << QByteArray("Video.Name=caf\xe9\xff\xfe") << qint64(0) << "not text"
                               << "The file is not a parameter text (it holds bytes that are not text). Nothing was "
                                  "sent.";
    // 100 MiB is 104857600 bytes, over the 32767 the log line names. resize makes it as a sparse
    // file, never written.
    QTest::newRow("100 MiB") << QByteArray() << qint64(100) * 1024 * 1024 << "larger than 32767 bytes"
                             << "The file is too large to be a device's parameters. Nothing was sent.";
    QTest::newRow("only white space") << QByteArray(" \r\n\t\n") << qint64(0) << "empty or only white space"
                                      << "The file is empty: importing it would wipe the devices' parameters. "
                                         "Nothing was sent.";
    // 2200 bytes pass the 32767 limit but not the 1023 bytes a device keeps.
    QTest::newRow("more than a device keeps")
        << QByteArray(2200, 'p') << qint64(0) << "more than the 1023 bytes"
        << "The file holds more than the 1023 bytes of parameters a device keeps. Nothing was sent.";
}

void TestBatchWindow::importRefusesWhatIsNotAParameterText()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(QString, why);
    QFETCH(QString, told);
    // One file per data row, named by its tag.
    const QString path = files.filePath(QString("refused-%1.txt").arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (size > 0)
        QVERIFY(file.resize(size));
    else
        file.write(content);
    file.close();
    check(0, true);
    check(1, true);
    const int before0 = fleet->log(kAddresses[0]).size();
    const int before1 = fleet->log(kAddresses[1]).size();

    testsupport::ModalAnswerer answerer;
    LogCapture log;
    answerer.answerFileDialogs(path);
    // Resident memory before the click, compared afterwards to show the large file was not loaded.
    const long residentBefore = processMemoryKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(window->findChild<QToolButton *>("importButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(central()->isEnabled(), 5000);
    const qint64 elapsed = timer.elapsed();
    // The refusal box comes first, then one failure box for each of the two checked rows.
    QCOMPARE(answerer.boxTexts(), QStringList({told, "Update failed !!!", "Update failed !!!"}));
    QCOMPARE(label("failNum"), QString("2"));
    // Exactly one log line gives the reason.
    QCOMPARE(log.lines().filter("refused: " + why).size(), 1);
    const QColor red(243, 66, 53);
    for (int row : {0, 1})
        QVERIFY(testsupport::closeColour(testsupport::screenColourOfCell(table, row, 1), red));
    // Nothing went out: no connection was even made.
    QTest::qWait(800);
    QCOMPARE(fleet->log(kAddresses[0]).size(), before0);
    QCOMPARE(fleet->log(kAddresses[1]).size(), before1);
    // Only the sparse 100 MiB row checks cost: under 3 s, and under 20 MiB (20 * 1024 KiB) of
    // added resident memory, far below the file's size.
    if (size > 0) {
        // Refused before being read: no time spent and no memory taken for it (boxes included).
        QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
        QVERIFY2(processMemoryKiB("VmRSS") - residentBefore < 20 * 1024,
                 qPrintable(QString("%1 KiB more").arg(processMemoryKiB("VmRSS") - residentBefore)));
    }
}

void TestBatchWindow::pressSettingsButton(int row)
{
    // Column 3 of the row holds the settings button. DeviceDelegate::buttonSquare places a 20 by
    // 20 square in that cell, and the click goes to its centre on the viewport.
    const QRect cell = table->visualRect(table->model()->index(row, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      DeviceDelegate::buttonSquare(cell, 20, 20).center());
}

void TestBatchWindow::settingsButtonOpensTheDialog()
{
    const int before = fleet->log(kAddresses[1]).size();
    testsupport::ModalAnswerer answerer;
    pressSettingsButton(1);
    // Only the DeviceInfo dialog opens, with no message box.
    QCOMPARE(answerer.otherDialogs(), QStringList({"DeviceInfo"}));
    QVERIFY(answerer.boxTexts().isEmpty());
    const QStringList log = fleet->log(kAddresses[1]).mid(before);
    // Opening it sent exactly one cmd=0x50 and one cmd=0x49 to that device.
    QVERIFY(log.filter("cmd=0x50").size() == 1 && log.filter("cmd=0x49").size() == 1);
}

void TestBatchWindow::settingsOfAnUnreachableDevice()
{
    testsupport::ModalAnswerer answerer;
    // The fifth device's control port is closed: one connection-failure box and no dialog.
    pressSettingsButton(4);
    QCOMPARE(answerer.boxTexts(), QStringList({"Failed to connect to camera"}));
    QVERIFY(answerer.otherDialogs().isEmpty());
}

QTEST_MAIN(TestBatchWindow)
#include "tst_batchwindow.moc"

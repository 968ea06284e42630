/*
 * Drives the real Vantari window against three simulated fleets to check search ranges. Ranges are
 * entered through the last entry of the address box and kept in the user's settings from one
 * window to the next. While a range search runs, its progress is shown in the range label and
 * Search is disabled. The devices it finds are listed and drawn in the table in English and in
 * Chinese. initTestCase points QSettings at a temporary folder and starts the fleets before any
 * test runs; each test then builds its own window, which picks up whatever ranges the settings
 * hold. openRanges opens the range dialog as a user would, and cellDrawn checks that a table cell
 * has visible content.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "LabFleet.h"
#include "LayoutCheck.h"
#include "RangeDialog.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// Ranges through the real window: the address box's entry for them, remembered between runs, the progress of a
// search beside Search, and the devices behind the router drawn in the table, in both languages.
class TestRangeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rangesAreCheckedAndRemembered();
    void searchListsTheDevicesBehindTheRouter_data();
    void searchListsTheDevicesBehindTheRouter();
    void closeDuringARangeSearch();

private:
    // Chooses the address box's last entry, as the operator does, and returns the dialog it opens.
    static RangeDialog *openRanges(Vantari &window);

    // Holds the INI settings for the whole run, so stored ranges go here and not to the user's own
    // configuration; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir settingsDir;
    std::unique_ptr<LabFleet> local;
    std::unique_ptr<LabFleet> far24;
    std::unique_ptr<LabFleet> far20;
};

namespace {
// The two ranges the tests store, one in CIDR form and one as a first-last span. The 1022 the
// dialog must report equals 254 (the /24 without its first and last address) plus 768 (three full
// blocks of 256).
const QStringList kRanges{"198.18.21.0/24", "198.18.33.0-198.18.35.255"};
// Addresses of the devices inside those ranges, in the order the table must list them after the
// local device: the first three lie in the /24, the last two in the span.
const QStringList kFar{"198.18.21.10", "198.18.21.11", "198.18.21.12", "198.18.33.7", "198.18.35.200"};

// Whether the cell shows something drawn on it (its text): more than a few pixels differ from its background.
bool cellDrawn(QTableView *table, int row, int column)
{
    // Scrolling first brings the cell into the viewport, so the rectangle grabbed below holds the
    // cell's own pixels.
    table->scrollTo(table->model()->index(row, column));
    const QRect cell = table->visualRect(table->model()->index(row, column));
    const QImage image = table->viewport()->grab(cell).toImage();
    // Pixel (1,1), just inside the cell's edge, is taken as its background colour.
    const QColor background = image.pixelColor(1, 1);
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differing += testsupport::closeColour(image.pixelColor(x, y), background, 40) ? 0 : 1;
    // Thirty or more such pixels count as drawn text; a blank cell of one colour throughout gives
    // a count of 0.
    return differing >= 30;
}
} // namespace

// Loads the resources before any window is built, and skips the whole class outside the lab
// instead of failing it. From here on every QSettings in user scope and INI format reads and
// writes under settingsDir, so each Vantari built later shares that one store. The three fleets
// are started once and kept for all tests.
void TestRangeWindow::initTestCase()
{
    initVantariResources();
    QString error;
    if (!LabFleet::inLab(&error))
        QSKIP(qPrintable(error));
    QVERIFY(settingsDir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    local.reset(new LabFleet("a"));
    local->addDevice({{"address", "198.18.1.1"}, {"name", "Lobby"}});
    QVERIFY2(local->start(&error), qPrintable(error));
    far24.reset(new LabFleet("b"));
    for (int i = 0; i < 3; ++i)
        far24->addDevice({{"address", kFar.at(i)}, {"name", QString("Floor 2-%1").arg(i + 1)}});
    QVERIFY2(far24->start(&error), qPrintable(error));
    far20.reset(new LabFleet("c"));
    // The Chinese name is checked later in row 4 of the table, both as model data and as drawn
    // pixels.
    far20->addDevice({{"address", kFar.at(3)}, {"name", QString::fromUtf8("三楼 东")}});
    // This device's discovery setting differs from the others', yet the search test still expects
    // it listed at 198.18.35.200.
    far20->addDevice({{"address", kFar.at(4)}, {"name", "Car park"}, {"discovery", QJsonArray{"private"}}});
    QVERIFY2(far20->start(&error), qPrintable(error));
}

// Emitting activated with the last index stands in for the user choosing the Ranges... entry. The
// dialog is then looked up by object name and may be null, which callers check with QVERIFY.
// show() makes it visible so its widgets behave as they do on screen.
RangeDialog *TestRangeWindow::openRanges(Vantari &window)
{
    auto *box = window.findChild<QComboBox *>("IPSel");
    emit box->activated(box->count() - 1);
    auto *dialog = window.findChild<RangeDialog *>("rangeDialog");
    if (dialog)
        dialog->show();
    return dialog;
}

// Removing the settings file first makes the first window start with no ranges, so the label
// starts empty. The two blocks are two window lifetimes: the first stores the ranges through OK,
// and the second, in Chinese, must read them back. Clearing the text and accepting in the second
// window must then leave an empty list in the file.
void TestRangeWindow::rangesAreCheckedAndRemembered()
{
    QFile::remove(QSettings(QSettings::IniFormat, QSettings::UserScope, "Vantari", "vantari").fileName());
    {
        Vantari window;
        // Index 0 is English, matching the English texts compared below.
        window.languageChange(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *box = window.findChild<QComboBox *>("IPSel");
        auto *info = window.findChild<QLabel *>("rangeInfo");
        QCOMPARE(box->itemText(box->count() - 1), QString("Ranges..."));
        QCOMPARE(info->text(), QString());
        RangeDialog *dialog = openRanges(window);
        QVERIFY(dialog);
        // The box stays on the adapter the searches leave from.
        QCOMPARE(box->currentText(), QString("198.18.0.1"));
        auto *edit = dialog->findChild<QPlainTextEdit *>("rangeEdit");
        auto *status = dialog->findChild<QLabel *>("rangeStatus");
        auto *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // A typo is named and cannot be taken.
        edit->setPlainText("198.18.21.0/24\n198.18.21.300/24");
        QVERIFY(!ok->isEnabled());
        QVERIFY2(status->text().startsWith("198.18.21.300/24: not a range"), qPrintable(status->text()));
        // A /15 is not accepted either.
        edit->setPlainText("198.18.0.0/15");
        QVERIFY(!ok->isEnabled());
        // The lines between the ranges hold only spaces and are passed over, so exactly the two
        // ranges are counted.
        edit->setPlainText(kRanges.join("\n  \n"));
        QVERIFY(ok->isEnabled());
        QCOMPARE(status->text(), QString("1022 address(es) will be asked."));
        QTest::mouseClick(ok, Qt::LeftButton);
        // QTRY_COMPARE is used because the label may change only after the dialog has closed.
        QTRY_COMPARE(info->text(), QString("+ 2 range(s)"));
        // The tooltip lists the stored ranges one per line, in the order they were entered.
        QCOMPARE(info->toolTip(), kRanges.join('\n'));
    }
    {
        // The next run has them, in the dialog too.
        Vantari window;
        // Index 1 is Chinese, so the label reads the Chinese form of the same count.
        window.languageChange(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *info = window.findChild<QLabel *>("rangeInfo");
        QCOMPARE(info->text(), QString::fromUtf8("+ 2 个范围"));
        RangeDialog *dialog = openRanges(window);
        QVERIFY(dialog);
        // The dialog is refilled with the stored ranges, in their stored order.
        QCOMPARE(dialog->ranges(), kRanges);
        // Emptied, the search goes back to the local network alone.
        dialog->findChild<QPlainTextEdit *>("rangeEdit")->clear();
        dialog->accept();
        QTRY_COMPARE(info->text(), QString());
    }
    // With the window gone, the search/ranges key holds an empty list and not the two earlier
    // ranges.
    QCOMPARE(QSettings(QSettings::IniFormat, QSettings::UserScope, "Vantari", "vantari")
                 .value("search/ranges")
                 .toStringList(),
             QStringList());
}

void TestRangeWindow::searchListsTheDevicesBehindTheRouter_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Chinese") << 1;
}

void TestRangeWindow::searchListsTheDevicesBehindTheRouter()
{
    QFETCH(int, language);
    // The ranges are stored before the window is built, so this window starts with them.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Vantari", "vantari").setValue("search/ranges", kRanges);
    Vantari window;
    window.languageChange(language);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *search = window.findChild<QPushButton *>("SearchBtn");
    auto *table = window.findChild<QTableView *>("tableView");
    auto *info = window.findChild<QLabel *>("rangeInfo");
    QTest::mouseClick(search, Qt::LeftButton);
    // While the ranges are asked, how far it has got, in the window's language.
    const QRegularExpression progress(language == 0 ? R"(^(\d+) of 1022 addresses asked$)"
                                                    : QString::fromUtf8(R"(^已询问 (\d+) / 1022 个地址$)"));
    // Waits up to 10 s for a progress text whose count is above zero, so the check sees addresses
    // actually being asked and not an opening text.
    QTRY_VERIFY_WITH_TIMEOUT(
        progress.match(info->text()).hasMatch() && progress.match(info->text()).captured(1).toInt() > 0, 10000);
    QVERIFY(!search->isEnabled());
    // The progress text must fit in either language: clippedTexts must report nothing, and
    // whatever it reports is printed on failure.
    QVERIFY2(testsupport::clippedTexts(&window).isEmpty(), qPrintable(testsupport::clippedTexts(&window).join('\n')));
    // A search over 1022 addresses may take a while, so up to 60 s is allowed for Search to come
    // back.
    QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled(), 60000);
    QCOMPARE(info->text(), language == 0 ? QString("+ 2 range(s)") : QString::fromUtf8("+ 2 个范围"));

    QStringList listed;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        listed << table->model()->index(row, 1).data().toString();
    // Column 1 holds addresses: the local device comes first, then the five from kFar in order.
    QCOMPARE(listed, QStringList{"198.18.1.1"} + kFar);
    QCOMPARE(table->model()->index(4, 2).data().toString(), QString::fromUtf8("三楼 东"));
    // Every row is drawn, its address and its name.
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        QVERIFY2(cellDrawn(table, row, 1), qPrintable(listed.at(row)));
        QVERIFY2(cellDrawn(table, row, 2), qPrintable(listed.at(row)));
    }
    // Scrolls back to the top so the optional screenshot shows the first rows.
    table->scrollToTop();
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR"))
        window.grab().save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") +
                           (language == 0 ? "/vantari-ranges-en.png" : "/vantari-ranges-zh.png"));
}

// A /20 gives 4094 addresses (4096 less two), which the English label must show before the window
// is deleted. Deleting the window mid-search must return in under 1.5 s.
void TestRangeWindow::closeDuringARangeSearch()
{
    // A /20 takes some 20 s: closing the window midway ends it at once, connections and all.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Vantari", "vantari")
        .setValue("search/ranges", QStringList{"198.18.32.0/20"});
    // Built on the heap so it can be deleted while the search runs and the deletion timed.
    auto *window = new Vantari;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->findChild<QPushButton *>("SearchBtn"), Qt::LeftButton);
    auto *info = window->findChild<QLabel *>("rangeInfo");
    QTRY_VERIFY_WITH_TIMEOUT(info->text().contains(" of 4094 "), 10000);
    QElapsedTimer timer;
    timer.start();
    delete window;
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
}

QTEST_MAIN(TestRangeWindow)
#include "tst_rangewindow.moc"

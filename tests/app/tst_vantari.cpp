/*
 * Drives the main window through QtTest. Before each test, init() builds a fresh Vantari, sets it
 * to English, shows it and waits until it is exposed. After each test, cleanup() switches back to
 * English and deletes it, because the language in force is application-wide. Tests reach widgets
 * by object name through child(). UrlSink takes the place of the desktop's https handler, and
 * DeviceModel and AssignDialog get made-up rows and answers so that colours, progress and headings
 * can be checked on screen. Screenshots are written only when VANTARI_SCREENSHOT_DIR is set.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "AssignDialog.h"
#include "DeviceModel.h"
#include "DeviceRowDelegate.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// QFETCH and the data column in dragFollowsPointer_data need Qt::MouseButton registered with the
// meta-type system.
Q_DECLARE_METATYPE(Qt::MouseButton)

// Records the addresses the window asks the desktop to open.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, in call order; logoOpensOurSite expects exactly one.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by the name given to setUrlHandler, so its name must stay
    // "open".
    void open(const QUrl &url) { urls.append(url); }
};

// The main window's chrome, form, table configuration and languages.
class TestVantari : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowIsFixedFramelessAndTranslucent();
    void formMatchesLayout();
    void tableConfiguration();
    void dragFollowsPointer_data();
    void dragFollowsPointer();
    void startsInEnglishOnChineseSystem();
    void languageSwitch();
    void languageSwitchResetsCounters();
    void unknownLanguageKeepsTranslation();
    void logoOpensOurSite();
    void minimiseAndClose();
    void resultsAndProgressReachTheScreen();
    void screenshots();
    void assignmentHeadersFit_data();
    void assignmentHeadersFit();

private:
    // qFatal ends the whole run on a missing name, so a renamed widget is reported by name instead
    // of as a null dereference inside a test.
    template <typename T>
    T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // Owned here: created in init(), deleted in cleanup(), null between tests.
    Vantari *window = nullptr;
};

void TestVantari::initTestCase()
{
    initVantariResources();
}

void TestVantari::init()
{
    // A new window per test keeps changes made by one test (position, counters, model rows,
    // minimised state) from reaching the next.
    window = new Vantari;
    // Language 0 is English, the same start-up choice made in startsInEnglishOnChineseSystem; the
    // English texts the tests expect rely on it.
    window->languageChange(0);
    window->show();
    // Geometry, mouse events and grabs only mean something once the platform has shown the window.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestVantari::cleanup()
{
    // languageSwitch shows that QCoreApplication::translate follows the last switch, so a test
    // left in Chinese would change the texts the next test sees.
    window->languageChange(0);
    delete window;
    window = nullptr;
}

void TestVantari::windowIsFixedFramelessAndTranslucent()
{
    QCOMPARE(window->size(), QSize(600, 500));
    QCOMPARE(window->minimumSize(), QSize(600, 500));
    QCOMPARE(window->maximumSize(), QSize(600, 500));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
    // The minimum and maximum sizes are both 600×500, so this request is clamped back to 600×500.
    window->resize(800, 700);
    QCOMPARE(window->size(), QSize(600, 500));
}

void TestVantari::formMatchesLayout()
{
    QCOMPARE(window->objectName(), QString("VantariClass"));
    QCOMPARE(child<QWidget>("groupBox")->geometry(), QRect(10, 40, 581, 431));
    QCOMPARE(child<QTableView>("tableView")->geometry(), QRect(10, 80, 561, 261));
    QCOMPARE(child<QWidget>("upgrateAlert")->geometry(), QRect(20, 250, 411, 80));
    QCOMPARE(child<QPushButton>("btn_close")->geometry(), QRect(550, 30, 22, 11));
    QCOMPARE(child<QPushButton>("btn_close")->minimumSize(), QSize(20, 10));
    QCOMPARE(child<QPushButton>("btn_close")->maximumSize(), QSize(40, 20));
    QCOMPARE(child<QPushButton>("btn_logo")->geometry(), QRect(500, 380, 75, 46));
    QCOMPARE(child<QLabel>("version")->text(), QString("v1.0.15"));
    // No placeholder where the product would name itself.
    QCOMPARE(child<QLabel>("tag")->text(), QString());
    QCOMPARE(child<QWidget>("SearchBtn")->font().family(), QString("Calibri"));
    QCOMPARE(child<QWidget>("SearchBtn")->font().pointSize(), 11);

    // Hidden at construction: the progress panel, Start and the protocol choice.
    QVERIFY(child<QWidget>("upgrateAlert")->isHidden());
    QVERIFY(child<QWidget>("update_action")->isHidden());
    QVERIFY(child<QWidget>("ProtocolSel")->isHidden());
    QCOMPARE(child<QComboBox>("ProtocolSel")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>("ProtocolSel")->currentText(), QString("Protocol"));
    // With both minimum and maximum at 0, QProgressBar draws a busy indicator instead of a
    // percentage.
    QCOMPARE(child<QProgressBar>("progressBar")->maximum(), 0);

    // The backup controls exist but lie beyond the window's right edge.
    for (const char *name : {"backup_file_name", "backupButton", "backup_action"})
        QVERIFY(child<QWidget>(name)->x() >= 630);
}

void TestVantari::tableConfiguration()
{
    auto *table = child<QTableView>("tableView");
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Both sides are cast to int so QCOMPARE compares plain flag values.
    QCOMPARE(int(table->editTriggers()), int(QAbstractItemView::NoEditTriggers));
    QVERIFY(!table->horizontalHeader()->highlightSections());
    QCOMPARE(table->horizontalHeader()->height(), 35);
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    QVERIFY(table->verticalHeader()->isHidden());
    QVERIFY(table->alternatingRowColors());
    QVERIFY(table->hasMouseTracking());
    QCOMPARE(table->columnWidth(0), 30);
    QCOMPARE(table->columnWidth(1), 180);
    QCOMPARE(table->columnWidth(2), 180);
    // Column 3 is the stretched last section, so its width depends on the viewport and only a
    // lower bound can be checked.
    QVERIFY(table->columnWidth(3) >= 40);
    // Only the Setting column gets its own delegate; the Type column uses the view's default.
    QVERIFY(table->itemDelegateForColumn(3));
    QVERIFY(!table->itemDelegateForColumn(2));
    // No search has run yet, so the model starts empty.
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QString("IP"));
    QCOMPARE(table->model()->headerData(2, Qt::Horizontal).toString(), QString("Type"));
    QCOMPARE(table->model()->headerData(3, Qt::Horizontal).toString(), QString("Setting"));
}

void TestVantari::dragFollowsPointer_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void TestVantari::dragFollowsPointer()
{
    QFETCH(Qt::MouseButton, button);
    // The offset is computed from the position read back in start, not from the requested (100,
    // 80).
    window->move(100, 80);
    const QPoint start = window->pos();
    // Press on the window's own background (P), move to Q: the window lands at Q - (P - W).
    const QPoint local(300, 480);
    const QPoint press = start + local;
    QMouseEvent down(QEvent::MouseButtonPress, local, press, button, button, Qt::NoModifier);
    QApplication::sendEvent(window, &down);
    const QPoint target(450, 390);
    // As Qt does for moves, the event's own button is NoButton and the held button is in buttons,
    // for both the left and the right rows.
    QMouseEvent move(QEvent::MouseMove, local, target, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QCOMPARE(window->pos(), target - (press - start));
}

void TestVantari::startsInEnglishOnChineseSystem()
{
    // The system locale must not choose the language. Restoring the C locale at the end keeps the
    // default from leaking into later tests.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    Vantari fresh;
    fresh.languageChange(0); // what start-up does
    QCOMPARE(fresh.findChild<QPushButton *>("SearchBtn")->text(), QString("Search"));
    QLocale::setDefault(QLocale::c());
}

void TestVantari::languageSwitch()
{
    auto *table = child<QTableView>("tableView");
    // Clicking the tool button goes through the window's own handler rather than calling
    // languageChange directly.
    child<QToolButton>("zhBtn")->click();
    QCOMPARE(child<QPushButton>("SearchBtn")->text(), QString::fromUtf8("搜索"));
    QCOMPARE(child<QLabel>("label")->text(), QString::fromUtf8("语言"));
    // No placeholder shown as text, in either language.
    QCOMPARE(child<QLabel>("tag")->text(), QString());
    QCOMPARE(child<QToolButton>("updateButton")->text(), QString::fromUtf8("升级"));
    // The protocol names stay untranslated, and retranslating keeps the selection at index 0.
    QCOMPARE(child<QComboBox>("ProtocolSel")->itemText(1), QString("Onvif"));
    QCOMPARE(child<QComboBox>("ProtocolSel")->currentIndex(), 0);
    QCOMPARE(window->windowTitle(), QString("Vantari"));
    QCOMPARE(table->model()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("类型"));
    QCOMPARE(table->model()->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("设置"));
    // "IP" reads the same in both languages.
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QString("IP"));
    // Messages are translated when shown, so they follow the language in force.
    QCOMPARE(QCoreApplication::translate("Vantari", "Update failed !!!"), QString::fromUtf8("升级失败！！！"));
    QCOMPARE(QCoreApplication::translate("Vantari", "Please select one device "), QString::fromUtf8("请选择一个设备"));
    QCOMPARE(QCoreApplication::translate("DeviceInfo", "Save"), QString::fromUtf8("提示"));

    child<QToolButton>("enBtn")->click();
    QCOMPARE(child<QPushButton>("SearchBtn")->text(), QString("Search"));
    QCOMPARE(child<QGroupBox>("groupBox")->title(), QString("Devices"));
    QCOMPARE(table->model()->headerData(3, Qt::Horizontal).toString(), QString("Setting"));
    QCOMPARE(QCoreApplication::translate("Vantari", "Update failed !!!"), QString("Update failed !!!"));
}

void TestVantari::languageSwitchResetsCounters()
{
    // These counters and file names all get non-default values first, so that the reset below can
    // be seen.
    child<QLabel>("successNum")->setText("4");
    child<QLabel>("failNum")->setText("2");
    child<QLabel>("upgrateDevicesNum")->setText("6");
    child<QLabel>("update_file_name")->setText("/tmp/firmware.bin");
    child<QLabel>("backup_file_name")->setText("/tmp/backup.bin");
    // The switch puts the three counters back to "0" and empties the backup file name, while the
    // version label keeps its text.
    window->languageChange(1);
    QCOMPARE(child<QLabel>("successNum")->text(), QString("0"));
    QCOMPARE(child<QLabel>("failNum")->text(), QString("0"));
    QCOMPARE(child<QLabel>("upgrateDevicesNum")->text(), QString("0"));
    QCOMPARE(child<QLabel>("backup_file_name")->text(), QString());
    QCOMPARE(child<QLabel>("version")->text(), QString("v1.0.15"));
}

void TestVantari::unknownLanguageKeepsTranslation()
{
    window->languageChange(1);
    // 7 is no language the window has, so the Chinese translation installed just before stays in
    // force.
    window->languageChange(7);
    QCOMPARE(child<QPushButton>("SearchBtn")->text(), QString::fromUtf8("搜索"));
}

void TestVantari::logoOpensOurSite()
{
    UrlSink sink;
    // https addresses now go to sink.open instead of the desktop. The handler is removed before
    // the checks because a failing QCOMPARE returns early and would otherwise leave it installed.
    QDesktopServices::setUrlHandler("https", &sink, "open");
    child<QPushButton>("btn_logo")->click();
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(sink.urls.size(), 1);
    QCOMPARE(sink.urls.first(), QUrl(QString::fromLatin1(Vantari::kWebSite)));
    // .example is a reserved domain name, so the test never points at a real site.
    QVERIFY(sink.urls.first().host().endsWith(".example"));
}

void TestVantari::minimiseAndClose()
{
    child<QPushButton>("btn_min")->click();
    QVERIFY(window->windowState() & Qt::WindowMinimized);

    // Close ends the event loop the window runs in.
    QTimer::singleShot(0, child<QPushButton>("btn_close"), &QPushButton::click);
    QTimer guard;
    bool timedOut = false;
    // If the close never ends the loop, this ends it after 5 s with exit code 1, so the test fails
    // instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    // 0 can come only from the loop being ended by the close button; the guard exits with 1.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
}

void TestVantari::resultsAndProgressReachTheScreen()
{
    auto *table = child<QTableView>("tableView");
    auto *model = qobject_cast<DeviceModel *>(table->model());
    QVERIFY(model);
    for (int i = 0; i < 4; ++i)
        model->appendRow(DeviceRow{false, QString("198.18.1.%1").arg(i + 1), "IPC-HX3100", -1});
    model->refresh();
    // Row 0 gets state 1 and row 1 gets state 0; the loop below expects them green and red. Row 2
    // keeps no state and stays grey, and row 3 is half sent.
    model->setState(0, 1);
    model->setState(1, 0);
    model->setProgress(3, DeviceModel::Sending, 50);
    // Lets the view repaint before its pixels are sampled.
    QApplication::processEvents();

    const QColor green(75, 174, 79), red(243, 66, 53), grey(100, 100, 100);
    for (int column = 0; column < 4; ++column) {
        QVERIFY(testsupport::closeColour(testsupport::screenColourOfCell(table, 0, column), green));
        QVERIFY(testsupport::closeColour(testsupport::screenColourOfCell(table, 1, column), red));
        QVERIFY(testsupport::closeColour(testsupport::screenColourOfCell(table, 2, column), grey));
    }

    // Half the image sent: the bar under the row fills the address cell and none of the type cell.
    const QImage image = window->grab().toImage();
    // Samples one pixel above the bottom edge of a row-3 cell. The point is mapped from viewport
    // to window coordinates because the grab covers the whole window.
    const auto pixel = [&](int column, int fromLeft) {
        const QRect cell = table->visualRect(model->index(3, column));
        const QPoint at = table->viewport()->mapTo(window, QPoint(cell.left() + fromLeft, cell.bottom() - 1));
        return image.pixelColor(at);
    };
    QVERIFY(testsupport::closeColour(pixel(1, 4), DeviceRowDelegate::kSendingColour));
    // Offsets 4 and 170 lie near both ends of the 180-px address column, so the bar must cover
    // nearly the whole cell.
    QVERIFY(testsupport::closeColour(pixel(1, 170), DeviceRowDelegate::kSendingColour));
    QVERIFY(testsupport::closeColour(pixel(2, 4), QColor(80, 80, 80)));
    // A verdict ends the progress: the row shows only its colour.
    model->setState(3, 1);
    QApplication::processEvents();
    const QImage after = window->grab().toImage();
    const QRect cell = table->visualRect(model->index(3, 1));
    QVERIFY(testsupport::closeColour(
        after.pixelColor(table->viewport()->mapTo(window, QPoint(cell.left() + 4, cell.bottom() - 1))), green));
}

void TestVantari::screenshots()
{
    const QString dir = qEnvironmentVariable("VANTARI_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set VANTARI_SCREENSHOT_DIR to write the window's screenshots");
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(dir);
    QVERIFY(window->grab().save(dir + "/vantari-en.png"));
    window->languageChange(1);
    QVERIFY(window->grab().save(dir + "/vantari-zh.png"));
}

void TestVantari::assignmentHeadersFit_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("English") << 0 << QStringList{"MAC", "New address", "Mask", "Gateway", "Result"};
    QTest::newRow("Chinese") << 1
                             << QStringList{"MAC", QString::fromUtf8("新地址"), QString::fromUtf8("掩码"),
                                            QString::fromUtf8("网关"), QString::fromUtf8("结果")};
}

void TestVantari::assignmentHeadersFit()
{
    QFETCH(int, language);
    QFETCH(QStringList, headers);
    window->languageChange(language);
    // Three factory-new cameras on one address, as the private search hears them.
    QStringList answers;
    for (int i = 1; i <= 3; ++i)
        answers.append(QStringLiteral("IP=198.18.1.40\nMAC=00:1a:7d:01:40:0%1\nGateway=198.18.0.1\nAssign-Nonce=%2\n")
                           .arg(i)
                           .arg(QString(32, QLatin1Char('a' + i))));
    // The two addresses match the answers' Gateway and IP fields.
    AssignDialog dialog("198.18.0.1", "198.18.1.40", answers, window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *table = dialog.findChild<QTableWidget *>("planTable");
    QHeaderView *header = table->horizontalHeader();
    // One plan row per answer.
    QCOMPARE(table->rowCount(), 3);
    const QFontMetrics metrics(header->font());
    for (int column = 0; column < headers.size(); ++column) {
        const QString text = table->horizontalHeaderItem(column)->text();
        QCOMPARE(text, headers.at(column));
        // Each heading whole in its column, with room on both sides.
        QVERIFY2(header->sectionSize(column) >= metrics.horizontalAdvance(text) + 8,
                 qPrintable(QString("%1: %2 px for %3 px")
                                .arg(text)
                                .arg(header->sectionSize(column))
                                .arg(metrics.horizontalAdvance(text))));
    }
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR"))
        dialog.grab().save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") +
                           QStringLiteral("/vantari-assign-%1.png").arg(language == 1 ? "zh" : "en"));
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestVantari)
#include "tst_vantari.moc"

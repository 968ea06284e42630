#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#include "DeviceModel.h"
#include "LabFleet.h"
#include "ProcessRun.h"
#include "TestSupport.h"
#include "UdpCast.h"
#include "Vantari.h"
#include "VantariResources.h"

// Commissioning a box of cameras that all came up on one address: each gets an address of its own by MAC, from a
// start address, skipping addresses in use, through the command line and the window; refusals move nothing, and a
// captured request replays nowhere.
class TestAssign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cliGivesTwelveAddresses();
    void refusalsMoveNothing_data();
    void refusalsMoveNothing();
    void replayedRequestRefused();
    void lostAnswerIsDecidedBySearch();
    void windowGivesTwelveAddresses();

private:
    ProcessRun cli(const QStringList &arguments, const QString &password = QStringLiteral("Site-Pass-2026")) const;
    // The address each identity (device and twins) of the device at address answers from.
    QStringList identities(const QString &address) const;
    // MAC -> address of every private answer a search finds.
    QHash<QString, QString> foundByMac() const;

    std::unique_ptr<LabFleet> fleet;
};

namespace {
const char *const kPassword = "Site-Pass-2026";
const char *const kAdapter = "198.18.0.1";
const char *const kCliBox = "198.18.4.1";       // 12 devices, given addresses by the command line
const char *const kOtherShared = "198.18.4.2";  // 2 devices sharing another address, never chosen
const char *const kCliSquatter = "198.18.5.10"; // already at the first address of the command line's plan
const char *const kWindowBox = "198.18.6.1";    // 12 devices, given addresses through the window
const char *const kWindowSquatter = "198.18.7.10";
const char *const kRefusing = "198.18.8.1"; // 3 devices the refusals are tried on
const char *const kReplayed = "198.18.8.2";
const char *const kLostAnswer = "198.18.8.3"; // its answer to the address it takes never arrives

QString mac(int box, int index)
{
    return QStringLiteral("00:1a:7d:0%1:01:%2").arg(box).arg(index, 2, 16, QLatin1Char('0'));
}

QStringList expectedAddresses(const QString &prefix, int first, int count)
{
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(prefix + QString::number(first + i));
    return addresses;
}
} // namespace

void TestAssign::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->setDefaults({{"login", "own"}, {"password", kPassword}, {"discovery", QJsonArray{"private"}}});
    fleet->addDevice({{"address", kCliBox}, {"mac", mac(4, 1)}, {"twins", 11}});
    fleet->addDevice({{"address", kOtherShared}, {"mac", mac(3, 1)}, {"twins", 1}});
    fleet->addDevice({{"address", kCliSquatter}, {"mac", "00:1a:7d:09:00:01"}, {"login", "universal"}});
    fleet->addDevice({{"address", kWindowBox}, {"mac", mac(6, 1)}, {"twins", 11}});
    fleet->addDevice({{"address", kWindowSquatter}, {"mac", "00:1a:7d:09:00:02"}, {"login", "universal"}});
    fleet->addDevice({{"address", kRefusing}, {"mac", mac(8, 1)}, {"twins", 2}});
    fleet->addDevice({{"address", kReplayed}, {"mac", mac(7, 1)}});
    fleet->addDevice(
        {{"address", kLostAnswer}, {"mac", mac(5, 1)}, {"faults", QJsonObject{{"dropAssignAnswer", true}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

ProcessRun TestAssign::cli(const QStringList &arguments, const QString &password) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTARI_PASSWORD"), password);
    environment.insert(QStringLiteral("VANTARI_SITE"), QStringLiteral("tst_assign"));
    return runProcess(QStringLiteral(VANTARI_CLI), arguments, QByteArray(), 120000, environment);
}

QStringList TestAssign::identities(const QString &address) const
{
    QStringList addresses;
    for (const QJsonValue &login : fleet->state(address).value("logins").toArray())
        addresses.append(login.toObject().value("ip").toString());
    return addresses;
}

QHash<QString, QString> TestAssign::foundByMac() const
{
    const ProcessRun search = cli({"search", "--adapter", kAdapter, "--all", "--format", "json"});
    QHash<QString, QString> found;
    for (const QJsonValue &device : QJsonDocument::fromJson(search.out).object().value("devices").toArray())
        found.insert(device.toObject().value("mac").toString(), device.toObject().value("ip").toString());
    return found;
}

void TestAssign::cliGivesTwelveAddresses()
{
    const QStringList otherBefore = identities(kOtherShared);
    const ProcessRun run =
        cli({"assign", "--adapter", kAdapter, "--from", "198.18.5.10", "--shared", kCliBox, "--format", "json"});
    QVERIFY2(run.status == 0, (run.err + run.out).constData());
    // The plan skipped the address something answers at, and said so.
    QVERIFY2(run.err.contains("skipped 198.18.5.10"), run.err.constData());
    const QJsonArray devices = QJsonDocument::fromJson(run.out).object().value("devices").toArray();
    QCOMPARE(devices.size(), 12);
    QStringList given;
    for (const QJsonValue &value : devices) {
        const QJsonObject device = value.toObject();
        QCOMPARE(device.value("old").toString(), QString(kCliBox));
        QCOMPARE(device.value("result").toString(), QString("assigned"));
        QCOMPARE(device.value("mask").toString(), QString("255.255.0.0"));
        given.append(device.value("new").toString());
    }
    // In order from the start, the occupied one left out, each once.
    QCOMPARE(given, expectedAddresses("198.18.5.", 11, 12));
    // A search finds each device at its new address with its own MAC.
    const QHash<QString, QString> found = foundByMac();
    for (const QJsonValue &value : devices)
        QCOMPARE(found.value(value.toObject().value("mac").toString()), value.toObject().value("new").toString());
    // The unrelated device and the devices at the other shared address are where they were.
    QCOMPARE(found.value("00:1a:7d:09:00:01"), QString(kCliSquatter));
    QCOMPARE(identities(kOtherShared), otherBefore);
    QVERIFY(fleet->log(kCliSquatter).filter("assign").isEmpty());

    // The batch's report says the same of each device, old and new address, as a success.
    const QRegularExpressionMatch named =
        QRegularExpression("Report: (\\S+)\\.csv and (\\S+\\.json)").match(QString::fromUtf8(run.err));
    QVERIFY2(named.hasMatch(), run.err.constData());
    QFile saved(named.captured(2));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(saved.readAll()).object();
    QCOMPARE(report.value("batch").toString(), QString("assignment"));
    QCOMPARE(report.value("succeeded").toInt(), 12);
    const QJsonArray rows = report.value("devices").toArray();
    QCOMPARE(rows.size(), 12);
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        QCOMPARE(row.value("mac").toString(), devices.at(i).toObject().value("mac").toString());
        QCOMPARE(row.value("before").toString(), QString(kCliBox));
        QCOMPARE(row.value("after").toString(), given.at(i));
        QCOMPARE(row.value("verdict").toString(), QString("assigned"));
    }
}

void TestAssign::refusalsMoveNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList base = {"assign", "--adapter", kAdapter, "--shared", kRefusing};
    QTest::newRow("wrong control password") << (base + QStringList{"--from", "198.18.9.100"}) << "Wrong-Pass-2026" << 1
                                            << "refused: wrong control password";
    QTest::newRow("a MAC no device has") << QStringList{"assign",       "--adapter", kAdapter,           "--from",
                                                        "198.18.9.100", "--mac",     "02:00:00:00:00:09"}
                                         << kPassword << 2 << "no device with the MAC 02:00:00:00:00:09";
    QTest::newRow("start outside the subnet")
        << (base + QStringList{"--from", "198.19.9.100"}) << kPassword << 2 << "is outside the adapter's subnet";
    QTest::newRow("more devices than free addresses") << (base + QStringList{"--from", "198.18.255.253"}) << kPassword
                                                      << 2 << "only 2 free address(es) from 198.18.255.253";
    QTest::newRow("neither --shared nor --mac")
        << QStringList{"assign", "--adapter", kAdapter, "--from", "198.18.9.100"} << kPassword << 2
        << "either --shared";
    QTest::newRow("no --adapter") << QStringList{"assign", "--from", "198.18.9.100", "--shared", kRefusing} << kPassword
                                  << 2 << "--adapter is required";
}

void TestAssign::refusalsMoveNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QStringList before = identities(kRefusing);
    const ProcessRun run = cli(arguments, password);
    QCOMPARE(run.status, status);
    QVERIFY2((run.err + run.out).contains(message.toUtf8()), (run.err + run.out).constData());
    QCOMPARE(identities(kRefusing), before);
    QVERIFY(fleet->log(kRefusing).filter("assigned").isEmpty());
}

void TestAssign::replayedRequestRefused()
{
    const QString target = mac(7, 1);
    const QString first = identities(kReplayed).first();
    const QString next = first == "198.18.9.20" ? "198.18.9.21" : "198.18.9.20";
    const ProcessRun run = cli({"assign", "--adapter", kAdapter, "--from", next, "--mac", target, "--format", "csv"});
    QVERIFY2(run.status == 0, (run.err + run.out).constData());
    QCOMPARE(identities(kReplayed), QStringList({next}));
    // The request as it travelled, sent again: out of date, and the device stays where it is.
    QByteArray request;
    QFile searchLog(fleet->stateDir() + "/state/search.log");
    QVERIFY(searchLog.open(QIODevice::ReadOnly));
    for (const QByteArray &line : searchLog.readAll().split('\n')) {
        QByteArray text = QByteArray::fromHex(line.split(' ').value(3));
        for (char &c : text)
            c = char(~quint8(c));
        if (text.startsWith("ASSIGN") && text.contains("MAC=" + target.toLatin1()))
            request = QByteArray::fromHex(line.split(' ').value(3));
    }
    QVERIFY(!request.isEmpty());
    const int refusedBefore = fleet->log(kReplayed).filter("refused:stale").size();
    UdpCast socket;
    socket.setBindMode(1);
    QCOMPARE(socket.rebind(kAdapter), 0);
    socket.send(request);
    QTRY_COMPARE_WITH_TIMEOUT(fleet->log(kReplayed).filter("refused:stale").size(), refusedBefore + 1, 5000);
    QCOMPARE(identities(kReplayed), QStringList({next}));
}

void TestAssign::lostAnswerIsDecidedBySearch()
{
    // The device takes the address, its answer is lost, the resend finds its nonce spent: the search afterwards
    // finds it at the new address with its MAC, and that decides.
    const QString target = mac(5, 1);
    const QString next = identities(kLostAnswer).first() == "198.18.9.30" ? "198.18.9.31" : "198.18.9.30";
    const ProcessRun run = cli({"assign", "--adapter", kAdapter, "--from", next, "--mac", target, "--format", "json"});
    QVERIFY2(run.status == 0, (run.err + run.out).constData());
    const QJsonObject device = QJsonDocument::fromJson(run.out).object().value("devices").toArray().first().toObject();
    QCOMPARE(device.value("result").toString(), QString("assigned"));
    QCOMPARE(identities(kLostAnswer), QStringList({next}));
    QVERIFY(!fleet->log(kLostAnswer).filter("answer of").filter("dropped").isEmpty());
    QVERIFY(!fleet->log(kLostAnswer).filter("refused:stale").isEmpty());
}

namespace {
int rowOf(QTableView *table, const QString &address)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 1).data().toString() == address)
            return row;
    }
    return -1;
}

// Opens the row's menu and triggers its assignment; returns once the dialog is open (it runs modal).
void triggerAssign(QTableView *table, int row)
{
    QTimer::singleShot(200, [table]() {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == QLatin1String("assignAction"))
                    action->trigger();
            }
            menu->close();
        }
    });
    emit table->customContextMenuRequested(table->visualRect(table->model()->index(row, 1)).center());
}
} // namespace

void TestAssign::windowGivesTwelveAddresses()
{
    initVantariResources();
    Vantari window;
    window.languageChange(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *search = window.findChild<QPushButton *>("SearchBtn");
    auto *table = window.findChild<QTableView *>("tableView");
    QTest::mouseClick(search, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled() && rowOf(table, kWindowBox) >= 0, 30000);
    // The row says how many devices answer from its address, in the window's language.
    const int row = rowOf(table, kWindowBox);
    QVERIFY2(table->model()->index(row, 2).data().toString().endsWith(QString::fromUtf8("（12 台设备）")),
             qPrintable(table->model()->index(row, 2).data().toString()));
    window.languageChange(0);
    QCOMPARE(table->model()->index(row, 2).data().toString(), QStringLiteral("IPC-HX3100 (12 devices)"));

    // The site's control password, given as the operator does (the table's menu, "Control password...").
    QTimer typer;
    connect(&typer, &QTimer::timeout, [&]() {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("PasswordDialog"))
            return;
        dialog->findChild<QLineEdit *>("passwordEdit")->setText(kPassword);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    typer.start(20);
    window.askSitePassword();
    typer.stop();

    // The dialog, driven as the operator does: the start address, Plan, Assign, then Close.
    QImage planShot;
    QImage doneShot;
    QStringList planned;
    QStringList results;
    bool dialogSeen = false;
    QTimer driver;
    int step = 0;
    connect(&driver, &QTimer::timeout, [&]() {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("AssignDialog"))
            return;
        dialogSeen = true;
        auto *plan = dialog->findChild<QPushButton *>("planButton");
        auto *assign = dialog->findChild<QPushButton *>("assignButton");
        auto *rows = dialog->findChild<QTableWidget *>("planTable");
        auto *status = dialog->findChild<QLabel *>("assignStatus");
        if (step == 0) {
            dialog->findChild<QLineEdit *>("startEdit")->setText("198.18.7.10");
            plan->click();
            step = 1;
        } else if (step == 1 && assign->isEnabled()) {
            for (int i = 0; i < rows->rowCount(); ++i)
                planned.append(rows->item(i, 1)->text());
            planShot = dialog->grab().toImage();
            assign->click();
            step = 2;
        } else if (step == 2 && status->text().contains("answer at their new address")) {
            for (int i = 0; i < rows->rowCount(); ++i)
                results.append(rows->item(i, 4)->text());
            doneShot = dialog->grab().toImage();
            dialog->reject();
            step = 3;
        } else if (step == 1 && plan->isEnabled() && !status->text().isEmpty() && !assign->isEnabled()) {
            dialog->reject(); // no plan: the test fails below with what the dialog said
            results.append(status->text());
            step = 3;
        }
    });
    driver.start(50);
    triggerAssign(table, row);
    QTRY_VERIFY_WITH_TIMEOUT(step == 3, 90000);
    driver.stop();
    QVERIFY(dialogSeen);
    QCOMPARE(planned, expectedAddresses("198.18.7.", 11, 12));
    QCOMPARE(results, QStringList(QVector<QString>(12, "assigned").toList()));
    // Each device's result drawn green.
    const QColor green(75, 174, 79);
    QVERIFY(!doneShot.isNull() && !planShot.isNull());
    int greenPixels = 0;
    for (int y = 0; y < doneShot.height(); y += 2) {
        for (int x = 0; x < doneShot.width(); x += 2)
            greenPixels += testsupport::closeColour(doneShot.pixelColor(x, y), green, 20) ? 1 : 0;
    }
    QVERIFY2(greenPixels > 200, qPrintable(QString::number(greenPixels)));
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR")) {
        planShot.save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") + "/vantari-assign-plan.png");
        doneShot.save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") + "/vantari-assign-done.png");
    }
    // The window searched again: one row per device, at the new addresses; the squatter where it was.
    QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled() && rowOf(table, "198.18.7.22") >= 0, 30000);
    for (const QString &address : expectedAddresses("198.18.7.", 11, 12))
        QVERIFY2(rowOf(table, address) >= 0, qPrintable(address));
    QVERIFY(rowOf(table, kWindowSquatter) >= 0);
    // Nobody answers from the shared address any more.
    QCOMPARE(rowOf(table, kWindowBox), -1);
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR"))
        window.grab().save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") + "/vantari-assign-table.png");
}

QTEST_MAIN(TestAssign)
#include "tst_assign.moc"

/*
 * Starts a simulated fleet found only through the private search. It then checks that the JSON
 * command-line search and the window's device table both give one entry per device, each with its
 * own MAC and login state. initTestCase must run first: it checks the lab, adds three addresses
 * and starts the fleet that both slots query. kShared carries three devices, so the CLI test keys
 * its results by MAC and the window test gathers every row per address.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "DeviceLogin.h"
#include "DeviceModel.h"
#include "LabFleet.h"
#include "ProcessRun.h"
#include "Vantari.h"
#include "VantariResources.h"

// What the search lists say of devices only the private search finds: each one's own MAC and login state, in the
// window and on the command line alike, however the devices name themselves and however many share an address.
class TestSearchLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void privateOnlyDevicesAsTheyAnswer();
    void windowMarksAgree();

private:
    // Kept for the whole test case so the simulated devices go on answering until this object is
    // destroyed.
    std::unique_ptr<LabFleet> fleet;
};

namespace {
const char *const kAdapter = "198.18.0.1";
const char *const kOwn = "198.18.1.30";
const char *const kShared = "198.18.1.31"; // three factory-new cameras, the first named to look activated
const char *const kOld = "198.18.1.32";
// The comparison with sharedMacs is ordered, so the JSON listing must give the shared address's
// devices in exactly this order.
const QStringList kSharedMacs = {"00:1a:7d:31:00:01", "00:1a:7d:31:00:02", "00:1a:7d:31:00:03"};
} // namespace

void TestSearchLists::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->setDefaults({{"discovery", QJsonArray{"private"}}});
    fleet->addDevice(
        {{"address", kOwn}, {"mac", "00:1a:7d:30:00:01"}, {"login", "own"}, {"password", "Own-Pass-2026"}});
    // With twins 2, this one entry stands for the three devices the checks below expect at
    // kShared, one per MAC in kSharedMacs.
    fleet->addDevice({{"address", kShared},
                      {"name", "Cam Login=own"},
                      {"mac", kSharedMacs.first()},
                      {"login", "inactive"},
                      {"twins", 2}});
    // No login is given here, yet the test expects this device to report the universal password.
    fleet->addDevice({{"address", kOld}, {"mac", "00:1a:7d:32:00:01"}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

void TestSearchLists::privateOnlyDevicesAsTheyAnswer()
{
    const ProcessRun run =
        runProcess(QStringLiteral(VANTARI_CLI), {"search", "--adapter", kAdapter, "--all", "--format", "json"});
    QCOMPARE(run.status, 0);
    QMap<QString, QString> loginByMac;
    QStringList sharedMacs;
    // A missing or malformed document gives an empty array, so the count check below catches it
    // rather than this loop.
    for (const QJsonValue &value : QJsonDocument::fromJson(run.out).object().value("devices").toArray()) {
        const QJsonObject device = value.toObject();
        QVERIFY2(!device.value("mac").toString().isEmpty(), qPrintable(device.value("ip").toString()));
        // Keyed by MAC, so rows sharing a MAC would merge and fail the size check of 5 (1 own, 3
        // shared, 1 old).
        loginByMac.insert(device.value("mac").toString(), device.value("login").toString());
        if (device.value("ip").toString() == kShared)
            sharedMacs.append(device.value("mac").toString());
    }
    // One row a device, each with the MAC an activation by MAC needs, and the state its own answer gives.
    QCOMPARE(loginByMac.size(), 5);
    QCOMPARE(sharedMacs, kSharedMacs);
    QCOMPARE(loginByMac.value("00:1a:7d:30:00:01"), QString("own"));
    for (const QString &mac : kSharedMacs)
        QCOMPARE(loginByMac.value(mac), QString("inactive"));
    QCOMPARE(loginByMac.value("00:1a:7d:32:00:01"), QString("universal"));
    // Warned of, and counted, as they are.
    QVERIFY2(run.err.contains("warning: 198.18.1.32 00:1a:7d:32:00:01 still uses the universal password"),
             run.err.constData());
    QVERIFY2(!run.err.contains("198.18.1.30 00:1a:7d:30:00:01 still uses"), run.err.constData());
    // The first shared device calls itself Login=own, yet it must not be warned of as universal
    // and must still count among the 3 not activated.
    QVERIFY2(!run.err.contains("198.18.1.31 00:1a:7d:31:00:01 still uses"), run.err.constData());
    QVERIFY2(run.err.contains("3 device(s) not activated"), run.err.constData());
    QVERIFY2(run.err.contains("1 address(es) answered by several devices"), run.err.constData());
}

void TestSearchLists::windowMarksAgree()
{
    initVantariResources();
    Vantari window;
    window.languageChange(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *search = window.findChild<QPushButton *>("SearchBtn");
    auto *model = qobject_cast<DeviceModel *>(window.findChild<QTableView *>("tableView")->model());
    QTest::mouseClick(search, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled() && model->rowCount() > 0, 30000);
    QMap<QString, QVector<int>> marks;
    // Rows append to their address's list in table order, so kShared must gather exactly three
    // Inactive marks, since QVector comparison checks count and values.
    for (const DeviceRow &row : model->rows())
        marks[row.ip].append(row.login);
    QCOMPARE(marks.value(kOwn), QVector<int>{int(ravelnet::LoginState::OwnPassword)});
    QCOMPARE(marks.value(kShared), QVector<int>(3, int(ravelnet::LoginState::Inactive)));
    QCOMPARE(marks.value(kOld), QVector<int>{int(ravelnet::LoginState::Universal)});
}

QTEST_MAIN(TestSearchLists)
#include "tst_searchlists.moc"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <sodium.h>

#include "CredentialStore.h"
#include "DeviceLogin.h"
#include "DeviceModel.h"
#include "LabFleet.h"
#include "ProcessRun.h"
#include "ProtocolControl.h"
#include "TestSupport.h"
#include "UdpCast.h"
#include "Vantari.h"
#include "VantariResources.h"

// Devices with their own control password, against the simulator: factory-new devices are activated by MAC
// (three of them sharing one address) through the command line and the window, every operation then logs in with
// the device's own password and is refused with a wrong one, a device on the universal password still works and is
// marked, nothing on the wire gives the password away, and captured requests replay nowhere.
class TestActivation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchTellsLoginStates();
    void inactiveDeviceTakesNoWork();
    void activateSharedAddressByMac();
    void activationRefusedBeforeSending_data();
    void activationRefusedBeforeSending();
    void activateThroughTheWindow();
    void operationsWithOwnPassword_data();
    void operationsWithOwnPassword();
    void universalDeviceWorksAndIsMarked();
    void captureAndReplays();
    void passwordKeptInTheSystemStore();
    void accountPasswordNeverFromArguments();

private:
    ProcessRun cli(const QStringList &arguments, const QByteArray &input = QByteArray(),
                   const QString &password = QString()) const;
    QStringList loginStates(const QString &address) const;
    QString file(const QString &name, const QByteArray &content) const;

    std::unique_ptr<LabFleet> fleet;
    QTemporaryDir files;
};

namespace {
const char *const kPassword = "Site-Pass-2026";
const char *const kAdapter = "198.18.0.1";
const char *const kShared = "198.18.4.1";
const QStringList kSharedMacs = {"00:1a:7d:04:01:01", "00:1a:7d:04:01:02", "00:1a:7d:04:01:03"};
const QStringList kWindowDevices = {"198.18.4.2", "198.18.4.3", "198.18.4.4"};
const char *const kOwn = "198.18.4.6";
const char *const kCaptured = "198.18.4.7";
const char *const kCapturedMac = "00:1a:7d:04:07:01";
const char *const kOld = "198.18.4.9";

bool contains(const QByteArray &haystack, const QByteArray &needle)
{
    return haystack.indexOf(needle) >= 0;
}
} // namespace

void TestActivation::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->addDevice({{"address", kShared}, {"mac", kSharedMacs.first()}, {"twins", 2}, {"login", "inactive"}});
    for (int i = 0; i < kWindowDevices.size(); ++i)
        fleet->addDevice({{"address", kWindowDevices.at(i)},
                          {"mac", QStringLiteral("00:1a:7d:04:0%1:01").arg(i + 2)},
                          {"login", "inactive"}});
    fleet->addDevice({{"address", kOwn},
                      {"mac", "00:1a:7d:04:06:01"},
                      {"login", "own"},
                      {"password", kPassword},
                      {"rebootMs", 1500}});
    fleet->addDevice({{"address", kCaptured}, {"mac", kCapturedMac}, {"login", "inactive"}});
    fleet->addDevice({{"address", kOld}, {"mac", "00:1a:7d:04:09:01"}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

ProcessRun TestActivation::cli(const QStringList &arguments, const QByteArray &input, const QString &password) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VANTARI_PASSWORD"));
    if (!password.isEmpty())
        environment.insert(QStringLiteral("VANTARI_PASSWORD"), password);
    // Each test's site: what one test keeps in the store is not what another finds.
    environment.insert(QStringLiteral("VANTARI_SITE"), QString::fromLatin1(QTest::currentTestFunction()));
    return runProcess(QStringLiteral(VANTARI_CLI), arguments, input, 120000, environment);
}

QStringList TestActivation::loginStates(const QString &address) const
{
    QStringList states;
    for (const QJsonValue &login : fleet->state(address).value("logins").toArray())
        states.append(login.toObject().value("state").toString());
    return states;
}

QString TestActivation::file(const QString &name, const QByteArray &content) const
{
    const QString path = files.filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
    return path;
}

void TestActivation::searchTellsLoginStates()
{
    const ProcessRun run = cli({"search", "--adapter", kAdapter, "--all", "--format", "json"});
    QCOMPARE(run.status, 0);
    QHash<QString, QString> loginByMac;
    for (const QJsonValue &device : QJsonDocument::fromJson(run.out).object().value("devices").toArray())
        loginByMac.insert(device.toObject().value("mac").toString(), device.toObject().value("login").toString());
    QCOMPARE(loginByMac.value("00:1a:7d:04:09:01"), QStringLiteral("universal"));
    QCOMPARE(loginByMac.value("00:1a:7d:04:06:01"), QStringLiteral("own"));
    QCOMPARE(loginByMac.value(kCapturedMac), QStringLiteral("inactive"));
    // The CLI warns of the device everyone can log in to, and counts those waiting for a password.
    QVERIFY2(contains(run.err, "warning: 198.18.4.9 00:1a:7d:04:09:01 still uses the universal password"),
             (run.err).constData());
    QVERIFY2(contains(run.err, "not activated: give them a password with 'vantari-cli activate'"),
             (run.err).constData());

    // The count is of devices, told by MAC, as --all lists them (the row standing for the devices sharing an
    // address says no one login state of its own), and the same without --all.
    QSet<QString> inactiveMacs;
    for (const QJsonValue &device : QJsonDocument::fromJson(run.out).object().value("devices").toArray()) {
        const QJsonObject row = device.toObject();
        const QString mac = row.value("mac").toString().toLower().remove(':');
        // A row without a MAC at an address several devices share is those devices, each listed with its own.
        if (row.value("login").toString() == "inactive" && (!mac.isEmpty() || row.value("shared").toInt() <= 1))
            inactiveMacs.insert(mac.isEmpty() ? row.value("ip").toString() : mac);
    }
    const QRegularExpression counted("(\\d+) device\\(s\\) not activated");
    const ProcessRun plain = cli({"search", "--adapter", kAdapter});
    for (const ProcessRun *search : {&run, &plain}) {
        const QRegularExpressionMatch match = counted.match(QString::fromUtf8(search->err));
        QVERIFY2(match.hasMatch(), search->err.constData());
        QCOMPARE(match.captured(1).toInt(), inactiveMacs.size());
    }
}

void TestActivation::inactiveDeviceTakesNoWork()
{
    const int before = fleet->log(kCaptured).size();
    const ProcessRun run = cli({"info", kCaptured}, QByteArray(), kPassword);
    QCOMPARE(run.status, 1);
    QVERIFY2(contains(run.err, "not activated"), (run.err).constData());
    // It was only asked who it is: no login, nothing else.
    for (const QString &line : fleet->log(kCaptured).mid(before))
        QVERIFY2(line.contains("cmd=0x49"), qPrintable(line));
}

void TestActivation::activateSharedAddressByMac()
{
    // Three devices on one address: each is reached by its MAC, one after the other.
    const ProcessRun run = cli({"activate", "--adapter", kAdapter, "--mac", kSharedMacs.at(0), "--mac",
                                kSharedMacs.at(1), "--mac", kSharedMacs.at(2).toUpper(), "--format", "csv"},
                               QByteArray(kPassword) + "\n");
    QVERIFY2(run.status == 0, (run.err + run.out).constData());
    for (const QString &mac : kSharedMacs)
        QVERIFY2(contains(run.out, mac.toLatin1() + ",198.18.4.1,activated"), (run.out).constData());
    QCOMPARE(loginStates(kShared), QStringList({"own", "own", "own"}));
    // The one of them the control port reaches now takes the challenge login with that password.
    const ProcessRun info = cli({"info", kShared, "--format", "json"}, QByteArray(), kPassword);
    QVERIFY2(info.status == 0, (info.err).constData());
    QVERIFY(fleet->log(kShared).filter("challenge login accepted").size() >= 1);
    // Again: nothing left to activate, and the command says why.
    const ProcessRun again =
        cli({"activate", "--adapter", kAdapter, "--mac", kSharedMacs.at(1)}, QByteArray(kPassword) + "\n");
    QCOMPARE(again.status, 1);
    QVERIFY2(contains(again.out, "already activated"), (again.out).constData());
}

void TestActivation::activationRefusedBeforeSending_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList one = {"activate", "--adapter", kAdapter, "--mac", kCapturedMac};
    QTest::newRow("too short") << one << QByteArray("Ab1-x\n") << 2 << "8 to 32 characters";
    QTest::newRow("two kinds") << one << QByteArray("abcdefgh123\n") << 2 << "at least three";
    QTest::newRow("the universal password") << one << QByteArray("52730419\n") << 2 << "at least three";
    QTest::newRow("contains admin") << one << QByteArray("Admin-2026x\n") << 2 << "user name";
    QTest::newRow("not ASCII") << one << QByteArray("Pässwort-2026\n") << 2 << "may only hold";
    QTest::newRow("no password") << one << QByteArray() << 2 << "No password given";
    QTest::newRow("neither --mac nor --all-inactive")
        << QStringList{"activate", "--adapter", kAdapter} << QByteArray(kPassword) + "\n"
        << 2 << "either --mac";
    QTest::newRow("both") << QStringList{"activate", "--adapter", kAdapter, "--mac", kCapturedMac, "--all-inactive"}
                          << QByteArray(kPassword) + "\n"
                          << 2 << "either --mac";
    QTest::newRow("not a MAC") << QStringList{"activate", "--adapter", kAdapter, "--mac", "00:1a:7d:04"}
                               << QByteArray(kPassword) + "\n"
                               << 2 << "is not a MAC address";
    QTest::newRow("a MAC nobody has") << QStringList{"activate", "--adapter", kAdapter, "--mac", "02:00:00:00:00:01"}
                                      << QByteArray(kPassword) + "\n"
                                      << 1 << "not found by the search";
}

void TestActivation::activationRefusedBeforeSending()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, message);
    const ProcessRun run = cli(arguments, input);
    QCOMPARE(run.status, status);
    QVERIFY2(contains(run.err + run.out, message.toUtf8()), (run.err + run.out).constData());
    // Nothing reached the device it named, and it is still waiting for its password.
    QVERIFY(fleet->log(kCaptured).filter("activation of").isEmpty());
    QCOMPARE(loginStates(kCaptured), QStringList({"inactive"}));
}

namespace {
// Fills the password dialog when it opens, as an operator types: twice, then OK. The typed text must not be
// readable on screen: the field is drawn the same whatever password of that length it holds.
struct PasswordTyper : QObject
{
    QTimer poll;
    bool typed = false;
    bool hidden = false;
    PasswordTyper()
    {
        connect(&poll, &QTimer::timeout, this, [this]() {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("PasswordDialog"))
                return;
            auto *first = dialog->findChild<QLineEdit *>("passwordEdit");
            auto *second = dialog->findChild<QLineEdit *>("passwordAgainEdit");
            if (!first || !second)
                return;
            QTest::keyClicks(first, QStringLiteral("Wrong-Pass-202"));
            const QImage other = first->grab().toImage();
            first->clear();
            QTest::keyClicks(first, kPassword);
            const QImage right = first->grab().toImage();
            hidden = right == other && first->echoMode() == QLineEdit::Password;
            QTest::keyClicks(second, kPassword);
            typed = true;
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        poll.start(20);
    }
};

// Whether the IP cell shows a mark of that colour: a badge of at least 60 of its pixels.
bool markShown(QTableView *table, int row, const QColor &colour)
{
    table->scrollTo(table->model()->index(row, 1));
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    const QImage image = table->viewport()->grab(cell).toImage();
    int pixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            pixels += testsupport::closeColour(image.pixelColor(x, y), colour, 30) ? 1 : 0;
    }
    return pixels >= 60;
}

int rowOf(QTableView *table, const QString &address)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 1).data().toString() == address)
            return row;
    }
    return -1;
}
} // namespace

void TestActivation::activateThroughTheWindow()
{
    initVantariResources();
    for (const int language : {0, 1}) {
        Vantari window;
        window.languageChange(language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *search = window.findChild<QPushButton *>("SearchBtn");
        auto *table = window.findChild<QTableView *>("tableView");
        auto *model = qobject_cast<DeviceModel *>(table->model());
        QTest::mouseClick(search, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled() && model->rowCount() > 0, 30000);
        // The marks, drawn: blue for a device waiting for its password, amber for one on the universal password.
        const int old = rowOf(table, kOld);
        QVERIFY(old >= 0);
        QVERIFY(markShown(table, old, DeviceModel::kUniversalColour));
        QCOMPARE(model->index(old, 1).data(Qt::ToolTipRole).toString(),
                 language == 0 ? QStringLiteral("Still on the universal password: anyone on the network can log in "
                                                "to it")
                               : QString::fromUtf8("仍在使用通用密码：网络上的任何人都能登录它"));
        if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR"))
            window.grab().save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") +
                               (language == 0 ? "/vantari-logins-en.png" : "/vantari-logins-zh.png"));
        // The table's menu names the activation in the window's language.
        {
            QString first;
            QTimer::singleShot(200, [&]() {
                if (auto *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    first = shown->actions().first()->text();
                    shown->close();
                }
            });
            emit table->customContextMenuRequested(QPoint(10, 10));
            QCOMPARE(first, language == 0 ? QStringLiteral("Activate checked devices...")
                                          : QString::fromUtf8("激活选中的设备..."));
        }
        if (language == 1)
            break;
        for (const QString &address : kWindowDevices) {
            const int row = rowOf(table, address);
            QVERIFY(row >= 0);
            QVERIFY(markShown(table, row, DeviceModel::kInactiveColour));
            QVERIFY(!markShown(table, row, DeviceModel::kUniversalColour));
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        }
        PasswordTyper typer;
        testsupport::ModalAnswerer answerer;
        window.activateCheckedDevices();
        QVERIFY(typer.typed);
        QVERIFY(typer.hidden);
        // The list is searched again once they are done: the three rows lose their mark.
        QTRY_VERIFY_WITH_TIMEOUT(!answerer.boxTexts().isEmpty() && search->isEnabled(), 60000);
        QCOMPARE(answerer.boxTexts().first(), QStringLiteral("3 device(s) activated with their own password."));
        QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled() && rowOf(table, kWindowDevices.first()) >= 0, 30000);
        for (const QString &address : kWindowDevices) {
            QCOMPARE(loginStates(address), QStringList({"own"}));
            const int row = rowOf(table, address);
            QVERIFY(row >= 0);
            QCOMPARE(model->index(row, 1).data(Qt::DecorationRole), QVariant());
            QVERIFY(!markShown(table, row, DeviceModel::kInactiveColour));
        }
    }
    // The window logs in with what it was given: a device's settings open with the new password.
    const ProcessRun info = cli({"info", kWindowDevices.first()}, QByteArray(), kPassword);
    QVERIFY2(info.status == 0, (info.err).constData());
}

void TestActivation::operationsWithOwnPassword_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    const QString parameters = file("params.txt", "Video.FrameRate=30");
    QFile image(files.filePath("image.bin"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("FWVER=V7.0.0\n" + QByteArray(60000, 'f'));
    image.close();
    QTest::newRow("settings read") << QStringList{"info", kOwn} << QString();
    QTest::newRow("settings written") << QStringList{"set", kOwn, "--name", "Lobby"} << QString();
    QTest::newRow("export") << QStringList{"export", kOwn, files.filePath("exported.txt")} << QString();
    QTest::newRow("import") << QStringList{"import", parameters, kOwn} << QString();
    QTest::newRow("backup") << QStringList{"backup", kOwn, files.filePath("backup.bin")} << QString();
    QTest::newRow("upgrade") << QStringList{"upgrade", image.fileName(), kOwn, "--format", "json"}
                             << QStringLiteral("upgraded");
}

void TestActivation::operationsWithOwnPassword()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    // A wrong password: refused, in those words, and nothing done.
    const int before = fleet->log(kOwn).size();
    const ProcessRun wrong = cli(arguments, QByteArray(), QStringLiteral("Wrong-Pass-2026"));
    QVERIFY2(wrong.status == 1, (wrong.err + wrong.out).constData());
    // Said as what it is: the device holds another password than the one given for it.
    QVERIFY2(contains(wrong.err + wrong.out, "login refused: it was activated with another control password"),
             (wrong.err + wrong.out).constData());
    for (const QString &line : fleet->log(kOwn).mid(before)) {
        const QString command = line.section(' ', 1, 1);
        // A backup asks first and is told a login is needed.
        QVERIFY2(command == "cmd=0x49" || command == "cmd=0x02" || command == "cmd=0x03" || command == "cmd=0xc4" ||
                     line.contains("challenge login refused"),
                 qPrintable(line));
    }
    // The right one (with the debug log on): done, the password itself never went over the wire, and neither it
    // nor its hex reached the log.
    const ProcessRun right = cli(arguments + QStringList{"-v"}, QByteArray(), kPassword);
    QVERIFY2(right.status == 0, (right.err + right.out).constData());
    QVERIFY2(contains(right.out, output.toUtf8()), right.out.constData());
    QVERIFY(fleet->log(kOwn).filter("cmd=0x01").isEmpty());
    QVERIFY(!contains(fleet->log(kOwn).join('\n').toLatin1(), QByteArray(kPassword).toHex()));
    QVERIFY(!contains(right.err + right.out, kPassword));
    QVERIFY(!contains(right.err + right.out, QByteArray(kPassword).toHex()));
}

void TestActivation::universalDeviceWorksAndIsMarked()
{
    const ProcessRun run = cli({"info", kOld});
    QVERIFY2(run.status == 0, (run.err).constData());
    QVERIFY2(contains(run.err, "198.18.4.9 still uses the universal password"), (run.err).constData());
    // Only a device that says it is on the universal password is sent it.
    QVERIFY(!fleet->log(kOld).filter("cmd=0x01").isEmpty());
    QVERIFY(fleet->log(kOwn).filter("cmd=0x01").isEmpty());
}

void TestActivation::captureAndReplays()
{
    // Everything on the pc's side of the link while the device is activated and logged in to.
    const QString capture = files.filePath("link.pcap");
    QProcess tcpdump;
    tcpdump.start(QStringLiteral("tcpdump"), {"-i", "any", "-U", "-s", "0", "-w", capture,
                                              "udp port 8010 or tcp "
                                              "port 6087"});
    QVERIFY2(tcpdump.waitForStarted(5000), "tcpdump is needed (Debian package tcpdump)");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(capture).size() > 0, 10000);
    const ProcessRun activated =
        cli({"activate", "--adapter", kAdapter, "--mac", kCapturedMac}, QByteArray(kPassword) + "\n");
    QVERIFY2(activated.status == 0, (activated.err + activated.out).constData());
    const ProcessRun info = cli({"info", kCaptured}, QByteArray(), kPassword);
    QVERIFY2(info.status == 0, (info.err).constData());
    QTest::qWait(500);
    tcpdump.terminate();
    QVERIFY(tcpdump.waitForFinished(5000));
    QFile file(capture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray wire = file.readAll();
    // The capture holds the exchanges...
    QByteArray activateLine("ACTIVATE * IMAGE+/1.0");
    for (char &c : activateLine)
        c = char(~quint8(c));
    QVERIFY(contains(wire, activateLine));
    QVERIFY(contains(wire, QByteArray::fromHex("81034e000000")));
    // ...and neither the password, in any spelling, nor a digest of it alone.
    QByteArray complemented(kPassword);
    for (char &c : complemented)
        c = char(~quint8(c));
    unsigned char sha[32];
    crypto_hash_sha256(sha, reinterpret_cast<const unsigned char *>(kPassword), qstrlen(kPassword));
    for (const QByteArray &secret :
         {QByteArray(kPassword), complemented, QByteArray(kPassword).toHex(), QByteArray(kPassword).toBase64(),
          QByteArray(reinterpret_cast<char *>(sha), 32), QByteArray(reinterpret_cast<char *>(sha), 32).toHex()})
        QVERIFY2(!contains(wire, secret), secret.constData());

    // The login response as captured on the link, sent again, opens nothing: on its own, or after a fresh
    // challenge.
    const QByteArray responseHeader = QByteArray::fromHex("81034e00000000000000000000");
    const int at = wire.lastIndexOf(responseHeader);
    QVERIFY(at >= 0 && at + 14 + 64 <= wire.size());
    const QByteArray response = wire.mid(at + 14, 64);
    QVERIFY(response.startsWith("admin"));
    for (const bool freshChallenge : {false, true}) {
        ProtocolControl control;
        QCOMPARE(control.ConnectRemoteServer(kCaptured, 6087), 0);
        if (freshChallenge) {
            QByteArray user(32, '\0');
            user.replace(0, 5, "admin");
            char nonce[1024];
            QVERIFY(control.SendAndRecvProtocolPacket(0x02, user.constData(), 32, nonce, -1) > 0);
        }
        QVERIFY(control.SendAndRecvProtocolPacket(0x03, response.constData(), response.size(), nullptr, 0) > 0);
        QCOMPARE(int(control.replyStatus), 0);
        QCOMPARE(control.SendAndRecvProtocolPacket(0x50, nullptr, 0, nullptr, 0) > 0, true);
        QCOMPARE(int(control.replyStatus), 2);
    }

    // A captured activation, sent again after a factory reset made the device inactive once more: stale.
    const ProcessRun reset = cli({"factory-reset", kCaptured, "--yes"}, QByteArray(), kPassword);
    QVERIFY2(reset.status == 0, (reset.err).constData());
    QCOMPARE(loginStates(kCaptured), QStringList({"inactive"}));
    QByteArray request;
    QFile searchLog(fleet->stateDir() + "/state/search.log");
    QVERIFY(searchLog.open(QIODevice::ReadOnly));
    for (const QByteArray &line : searchLog.readAll().split('\n')) {
        const QByteArray datagram = QByteArray::fromHex(line.split(' ').value(3));
        QByteArray text = datagram;
        for (char &c : text)
            c = char(~quint8(c));
        if (text.startsWith("ACTIVATE") && text.contains(QByteArray("MAC=") + kCapturedMac))
            request = datagram;
    }
    QVERIFY(!request.isEmpty());
    UdpCast socket;
    socket.setBindMode(1);
    QCOMPARE(socket.rebind(kAdapter), 0);
    socket.send(request);
    QTRY_VERIFY_WITH_TIMEOUT(!fleet->log(kCaptured).filter("refused:stale").isEmpty(), 5000);
    QCOMPARE(loginStates(kCaptured), QStringList({"inactive"}));
}

void TestActivation::passwordKeptInTheSystemStore()
{
    if (!qEnvironmentVariableIsEmpty("VANTARI_NO_SECRET_SERVICE"))
        QSKIP(qPrintable("no Secret Service here (" + qEnvironmentVariable("VANTARI_NO_SECRET_SERVICE") +
                         "): the password comes from VANTARI_PASSWORD, as the other tests show"));
    // Kept once, found by every later command without being given again.
    const ProcessRun kept = cli({"password"}, QByteArray(kPassword) + "\n");
    QVERIFY2(kept.status == 0, (kept.err).constData());
    const ProcessRun info = cli({"info", kOwn});
    QVERIFY2(info.status == 0, (info.err).constData());
    const credentials::Answer answer = credentials::readNow(credentials::siteKey("passwordKeptInTheSystemStore"));
    QVERIFY2(answer.ok, qPrintable(answer.error));
    QCOMPARE(answer.secret, QString::fromLatin1(kPassword));
    // Forgotten: the next command has none, and says so.
    QCOMPARE(cli({"password", "--forget"}).status, 0);
    const ProcessRun without = cli({"info", kOwn});
    QCOMPARE(without.status, 1);
    QVERIFY2(contains(without.err, "no control password known"), (without.err).constData());
}

void TestActivation::accountPasswordNeverFromArguments()
{
    // A value after --password is not taken as a password: it is a stray argument, and nothing is sent.
    const int before = fleet->log(kOwn).size();
    const ProcessRun typed = cli({"set", kOwn, "--account", "op", "--password", "secret12"}, QByteArray(), kPassword);
    QCOMPARE(typed.status, 2);
    QCOMPARE(fleet->log(kOwn).size(), before);
    // From standard input it is written, in the account block.
    const ProcessRun piped = cli({"set", kOwn, "--account", "op", "--password"}, "pw123\n", kPassword);
    QVERIFY2(piped.status == 0, (piped.err).constData());
    QCOMPARE(fleet->state(kOwn).value("account").toString(), QStringLiteral("op"));
    QCOMPARE(fleet->state(kOwn).value("password").toString(), QStringLiteral("pw123"));
}

QTEST_MAIN(TestActivation)
#include "tst_activation.moc"

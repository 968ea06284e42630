/*
 * Runs the ProtocolControl client against a LabFleet of simulated devices. Each device is set up
 * once in initTestCase with its own faults. Each test connects, usually logs in through loginTo,
 * and sends commands with SendAndRecvProtocolPacket or UpdateSystem. It then checks the return
 * code, replyStatus, and what the fleet recorded through commandData and state. The one fleet and
 * the temporary directory are shared by every test, so device state can persist from one test to
 * the next. Timing tests bracket each call with QElapsedTimer to check that every failure ends
 * within a fixed bound.
 */
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "LabFleet.h"
#include "ProtocolControl.h"

// The control library against simulated devices: every command's bytes as they reach a device, the verdicts,
// the upload with its reboot, and every way a device can fail the client, each in bounded time.
class TestProtocolControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void commandBytesReachDevice_data();
    void commandBytesReachDevice();
    void queries();
    void queryWithoutLogin();
    void refusedSettingHasStatusZero();
    void parameterTextTooLongFails();
    void emptyParameterText();
    void failuresAreBounded_data();
    void failuresAreBounded();
    void abortEndsAWaitAtOnce();
    void callsAfterFailureDoNotHang();
    void splitAnswersAreReassembled();
    void uploadRebootAndReturn();
    void uploadFailures_data();
    void uploadFailures();
    void instancesInParallelThreads();

private:
    static QByteArray fixedText(const QByteArray &text, int size);
    // Created and started once in initTestCase and destroyed in cleanupTestCase, so a device's
    // recorded commands and state outlive a single test.
    std::unique_ptr<LabFleet> fleet;
    // Holds the firmware images written by the upload tests; it is removed together with the test
    // object.
    QTemporaryDir files;
};

namespace {
// Each address gets exactly one simulated device in initTestCase, whose faults object decides how
// it misbehaves; kNoDevice gets no device, so nothing answers there.
const char *const kNormal = "198.18.1.1";
const char *const kRefuseLogin = "198.18.1.2";
const char *const kRefuseControl = "198.18.1.3";
const char *const kRefusing = "198.18.1.4";
const char *const kSilent = "198.18.1.5";
const char *const kGarbled = "198.18.1.6";
const char *const kTruncated = "198.18.1.7";
const char *const kSplit = "198.18.1.8";
const char *const kSlow = "198.18.1.9";
const char *const kOversize = "198.18.1.10";
const char *const kUpgrade = "198.18.1.11";
const char *const kRefuseUpload = "198.18.1.12";
const char *const kEmptyText = "198.18.1.13";
const char *const kTrickle = "198.18.1.14";
const char *const kNoDevice = "198.18.200.200";

// Builds the JSON entry for LabFleet::addDevice from extra's fields plus the address; a faults key
// is added only when faults is non-empty, so a fault-free device carries none.
QJsonObject device(const char *address, const QJsonObject &faults = QJsonObject(), QJsonObject extra = QJsonObject())
{
    extra["address"] = QString::fromLatin1(address);
    if (!faults.isEmpty())
        extra["faults"] = faults;
    return extra;
}

// Returns the connect result when it is nonzero, otherwise the login result, so 0 means both steps
// succeeded; every device here is reached on port 6087.
int loginTo(ProtocolControl &control, const char *address)
{
    const int connected = control.ConnectRemoteServer(address, 6087);
    return connected != 0 ? connected : control.LoginRemoteServer("admin", "52730419");
}
} // namespace

QByteArray TestProtocolControl::fixedText(const QByteArray &text, int size)
{
    // Pads text with zero bytes to a fixed width, e.g. "Front door" into 32 bytes gives 10 text
    // bytes followed by 22 zeros.
    QByteArray field(size, '\0');
    field.replace(0, text.size(), text);
    return field;
}

void TestProtocolControl::initTestCase()
{
    QString error;
    // Without the lab environment no device can be simulated, so the whole case fails here rather
    // than running any test.
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->addDevice(device(kNormal, {}, {{"name", "Lobby"}, {"firmware", "V5.2.0"}}));
    fleet->addDevice(device(kRefuseLogin, {{"refuseLogin", true}}));
    fleet->addDevice(device(kRefuseControl, {{"refuseControl", true}}));
    // The device answers these command codes with a refusal; refusedSettingHasStatusZero sends
    // 0x51 and 0xC5 to it.
    fleet->addDevice(device(kRefusing, {{"refuse", QJsonArray{"0x51", "0xC5", "0x75"}}}));
    fleet->addDevice(device(kSilent, {{"silent", "all"}}));
    fleet->addDevice(device(kGarbled, {{"garble", QJsonArray{"0x49"}}}));
    fleet->addDevice(device(kTruncated, {{"truncate", QJsonArray{"0x49"}}}));
    fleet->addDevice(device(kSplit, {{"splitBytes", 5}}));
    // The 4000 ms delay exceeds the bound near 3 s that failuresAreBounded expects the answer wait
    // to end at.
    fleet->addDevice(device(kSlow, {{"slowMs", 4000}}));
    fleet->addDevice(device(kOversize, {{"oversize", QJsonArray{"0x49", "0x74"}}}));
    // Starts at V1.0.0 and takes 1500 ms to reboot after an upload; uploadRebootAndReturn checks
    // that it comes back reporting the image's version.
    fleet->addDevice(device(kUpgrade, {}, {{"rebootMs", 1500}, {"firmware", "V1.0.0"}}));
    fleet->addDevice(device(kRefuseUpload, {{"refuse", QJsonArray{"0x61"}}}));
    fleet->addDevice(device(kEmptyText, {}, {{"params", ""}}));
    // One byte every 100 ms: the header alone takes 2.2 s, the whole information answer 13 s.
    fleet->addDevice(device(kTrickle, {{"splitBytes", 1}, {"splitDelayMs", 100}}));
    // start comes after every addDevice, so all devices exist before any test runs.
    QVERIFY2(fleet->start(&error), qPrintable(error));
    QVERIFY(files.isValid());
}

void TestProtocolControl::cleanupTestCase()
{
    fleet.reset();
}

void TestProtocolControl::login_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("expected");
    QTest::newRow("right password") << kNormal << "52730419" << 0;
    QTest::newRow("wrong password") << kNormal << "52730418" << -2;
    QTest::newRow("device refuses every login") << kRefuseLogin << "52730419" << -2;
    // 40 characters do not fit the password field, and the library returns -1 for this instead of
    // the -2 of a device's refusal.
    QTest::newRow("password too long for its field") << kNormal << QString(40, 'x') << -1;
}

void TestProtocolControl::login()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(int, expected);
    ProtocolControl control;
    QCOMPARE(control.ConnectRemoteServer(address.toLatin1().constData(), 6087), 0);
    QCOMPARE(control.LoginRemoteServer("admin", password.toLatin1().constData()), expected);
    // A refused login is a device verdict, so replyStatus records 0, the same status a refused
    // setting gets.
    if (expected == -2)
        QCOMPARE(int(control.replyStatus), 0);
    control.CleanConnect();
}

void TestProtocolControl::commandBytesReachDevice_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("stateKey");
    QTest::addColumn<QString>("stateValue");

    QByteArray network = QByteArray::fromHex("c6120163ffff0000c6120001c6120002c6120002");
    network += fixedText("00:1a:7d:aa:bb:cc", 18) + QByteArray::fromHex("5253560102030405") + char(0);
    QTest::newRow("0x51 network configuration") << 0x51 << network << "ip"
                                                << "198.18.1.99";
    // Sixteen characters that fill the field with no terminating zero.
    QTest::newRow("0x4A serial number, full field") << 0x4A << QByteArray("SN-1234567890ABC") << "serial"
                                                    << "SN-1234567890ABC";
    QTest::newRow("0x4B device name") << 0x4B << fixedText("Front door", 32) << "name"
                                      << "Front door";
    QTest::newRow("0x48 account abc") << 0x48 << QByteArray::fromHex("6061621f1f1f1f1f6061621f1f1f1f1f00") << "account"
                                      << "abc";
    QTest::newRow("0x75 parameter text") << 0x75 << QByteArray("Video.FrameRate=30 Audio.Enable=1") << "params"
                                         << "Video.FrameRate=30 Audio.Enable=1";
    QTest::newRow("0x75 empty parameter text") << 0x75 << QByteArray() << "params"
                                               << "";
    QTest::newRow("0xC5 factory reset") << 0xC5 << QByteArray(1, '\1') << "factoryResets"
                                        << "1";
}

void TestProtocolControl::commandBytesReachDevice()
{
    QFETCH(int, command);
    QFETCH(QByteArray, payload);
    QFETCH(QString, stateKey);
    QFETCH(QString, stateValue);
    ProtocolControl control;
    QCOMPARE(loginTo(control, kNormal), 0);
    // kNormal's command history grows across rows and tests, so the check counts one new record
    // rather than an absolute total.
    const int before = fleet->commandData(kNormal, command).size();
    // Setting commands pass no answer buffer (nullptr, 0); success is any positive result together
    // with replyStatus 1.
    const int result =
        control.SendAndRecvProtocolPacket(quint8(command), payload.constData(), payload.size(), nullptr, 0);
    QVERIFY2(result > 0, qPrintable(QString::number(result)));
    QCOMPARE(int(control.replyStatus), 1);
    const QStringList data = fleet->commandData(kNormal, command);
    QCOMPARE(data.size(), before + 1);
    // commandData holds payloads as hex strings, so comparing with payload.toHex() is byte for
    // byte and yields an empty string for the empty row.
    QCOMPARE(data.last(), QString::fromLatin1(payload.toHex()));
    // The device's state shows that the setting was applied, compared as text, e.g. factoryResets
    // becomes "1".
    QCOMPARE(fleet->state(kNormal).value(stateKey).toVariant().toString(), stateValue);
    control.CleanConnect();
}

void TestProtocolControl::queries()
{
    ProtocolControl control;
    QCOMPARE(loginTo(control, kNormal), 0);

    unsigned char info[112] = {};
    // The result counts 22 bytes beyond the answer payload, so a full 112-byte information answer
    // returns 134; the version is read as a zero-terminated string at offset 96.
    QCOMPARE(control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112), 22 + 112);
    QCOMPARE(int(control.replyStatus), 1);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(info + 96)), QByteArray("V5.2.0"));

    unsigned char network[47] = {};
    QCOMPARE(control.SendAndRecvProtocolPacket(0x50, nullptr, 0, network, 47), 22 + 47);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(network + 38), 8), QByteArray::fromHex("5253560102030405"));

    // The buffer is filled with 0x7f so the test can see exactly where the copy stops; with length
    // -1 the text has no fixed size.
    QByteArray text(1024, '\x7f');
    const int result = control.SendAndRecvProtocolPacket(0x74, nullptr, 0, text.data(), -1);
    QVERIFY(result > 22);
    const QByteArray params = fleet->state(kNormal).value("params").toString().toUtf8();
    QCOMPARE(QByteArray(text.constData()), params);
    // The copied text is followed by one zero byte, and the result is 22 plus the text length
    // without that zero.
    QCOMPARE(text.at(params.size()), '\0');
    QCOMPARE(result, 22 + params.size());
    control.CleanConnect();
}

void TestProtocolControl::queryWithoutLogin()
{
    ProtocolControl control;
    QCOMPARE(control.ConnectRemoteServer(kNormal, 6087), 0);
    unsigned char info[112] = {};
    QVERIFY(control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112) > 0);
    unsigned char network[47] = {};
    // 0x49 answers without login but 0x50 does not: -6 with replyStatus 2, unlike the status 0 of
    // a refused setting.
    QCOMPARE(control.SendAndRecvProtocolPacket(0x50, nullptr, 0, network, 47), -6);
    QCOMPARE(int(control.replyStatus), 2);
    // A refusal keeps the connection usable.
    QVERIFY(control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112) > 0);
}

void TestProtocolControl::refusedSettingHasStatusZero()
{
    ProtocolControl control;
    QCOMPARE(loginTo(control, kRefusing), 0);
    const QByteArray block(47, '\0');
    // A refusal is still a well-formed answer, so the result is positive and only replyStatus
    // carries the verdict.
    QVERIFY(control.SendAndRecvProtocolPacket(0x51, block.constData(), block.size(), nullptr, 0) > 0);
    QCOMPARE(int(control.replyStatus), 0);
    const char reset = 1;
    QVERIFY(control.SendAndRecvProtocolPacket(0xC5, &reset, 1, nullptr, 0) > 0);
    QCOMPARE(int(control.replyStatus), 0);
    // factoryResets stays 0, so the refused reset changed nothing on the device.
    QCOMPARE(fleet->state(kRefusing).value("factoryResets").toInt(), 0);
}

void TestProtocolControl::parameterTextTooLongFails()
{
    ProtocolControl control;
    QCOMPARE(loginTo(control, kOversize), 0);
    QByteArray text(1024, '\x7f');
    // The device sends an answer larger than allowed, so the call returns -7 before writing to the
    // buffer.
    QCOMPARE(control.SendAndRecvProtocolPacket(0x74, nullptr, 0, text.data(), -1), -7);
    QCOMPARE(text, QByteArray(1024, '\x7f')); // nothing copied
    unsigned char info[112];
    // The oversize fault covers 0x49 too, so the same -7 comes back for a fixed-size query.
    QCOMPARE(control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112), -7);
}

void TestProtocolControl::emptyParameterText()
{
    // Found by fuzzing: an empty text answer made the library copy from no buffer at all.
    ProtocolControl control;
    QCOMPARE(loginTo(control, kEmptyText), 0);
    QByteArray text(1024, '\x7f');
    // An empty text answer returns just the 22 counted bytes and writes a single zero at text[0],
    // leaving text[1] untouched.
    QCOMPARE(control.SendAndRecvProtocolPacket(0x74, nullptr, 0, text.data(), -1), 22);
    QCOMPARE(text.at(0), '\0');
    QCOMPARE(text.at(1), '\x7f');
}

void TestProtocolControl::failuresAreBounded_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("connectResult");
    QTest::addColumn<int>("queryResult");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");

    // minMs and maxMs bound the connect plus the one query; the rows near 3 s show one timeout of
    // about 3 s covering a connect or a whole answer.
    QTest::newRow("nothing listens: refused at once") << kRefuseControl << -2 << 0 << 0 << 500;
    QTest::newRow("nobody at the address: connect times out") << kNoDevice << -3 << 0 << 2950 << 3500;
    QTest::newRow("silent device: answer times out") << kSilent << 0 << -3 << 2950 << 3500;
    QTest::newRow("slow device beyond the answer timeout") << kSlow << 0 << -3 << 2950 << 3500;
    // Bytes keep arriving every 100 ms, so only a bound on the whole answer, not on each read,
    // ends this within 3.5 s when the full answer takes 13 s.
    QTest::newRow("trickling device: one bound for the whole answer") << kTrickle << 0 << -3 << 2950 << 3500;
    QTest::newRow("garbled header") << kGarbled << 0 << -4 << 0 << 1000;
    QTest::newRow("truncated answer, connection closed") << kTruncated << 0 << -5 << 0 << 1000;
    // An address with three octets fails with -1 within 100 ms, before any network wait.
    QTest::newRow("malformed address") << "198.18.1" << -1 << 0 << 0 << 100;
}

void TestProtocolControl::failuresAreBounded()
{
    QFETCH(QString, address);
    QFETCH(int, connectResult);
    QFETCH(int, queryResult);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    ProtocolControl control;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(control.ConnectRemoteServer(address.toLatin1().constData(), 6087), connectResult);
    if (connectResult == 0) {
        unsigned char info[112] = {};
        QCOMPARE(control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112), queryResult);
        // Every failing query in this table leaves replyStatus at 0.
        QCOMPARE(int(control.replyStatus), 0);
    }
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed >= minMs && elapsed < maxMs, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
    qInfo("%s: %lld ms", QTest::currentDataTag(), elapsed);
}

void TestProtocolControl::abortEndsAWaitAtOnce()
{
    for (const char *address : {kSilent, kNoDevice}) {
        ProtocolControl control;
        // Another thread calls Abort 300 ms in; the blocked connect (kNoDevice) or answer wait
        // (kSilent) must return -3 well before the 3 s timeout.
        std::thread aborter([&control]() {
            QThread::msleep(300);
            control.Abort();
        });
        QElapsedTimer timer;
        timer.start();
        int result = control.ConnectRemoteServer(address, 6087);
        if (result == 0) {
            unsigned char info[112] = {};
            result = control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112);
        }
        const qint64 elapsed = timer.elapsed();
        // Joined before any assertion so the thread, which holds control by reference, never
        // outlives it.
        aborter.join();
        QCOMPARE(result, -3);
        QVERIFY2(elapsed >= 290 && elapsed < 450, qPrintable(QString::number(elapsed)));
        // It stays aborted: nothing more waits on it.
        QCOMPARE(control.ConnectRemoteServer(kNormal, 6087), -3);
    }
}

void TestProtocolControl::callsAfterFailureDoNotHang()
{
    ProtocolControl control;
    QCOMPARE(control.ConnectRemoteServer(kGarbled, 6087), 0);
    unsigned char info[112];
    QCOMPARE(control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112), -4);
    // After a -4 the connection no longer serves calls: queries, login and upload return -1 at
    // once, while CleanConnect still returns 0.
    QCOMPARE(control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112), -1);
    QCOMPARE(control.LoginRemoteServer("admin", "52730419"), -1);
    QCOMPARE(control.UpdateSystem("/nonexistent"), -1);
    QCOMPARE(control.CleanConnect(), 0);
    // Nothing open: every call fails at once.
    ProtocolControl idle;
    QCOMPARE(idle.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112), -1);
    // A negative send length also gives -1 on an unconnected instance.
    QCOMPARE(idle.SendAndRecvProtocolPacket(0x49, nullptr, -5, info, 112), -1);
}

void TestProtocolControl::splitAnswersAreReassembled()
{
    ProtocolControl control;
    QCOMPARE(loginTo(control, kSplit), 0);
    unsigned char info[112] = {};
    // kSplit sends its answers in 5-byte pieces, yet the result must still be the full 134 with
    // the version intact.
    QCOMPARE(control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112), 22 + 112);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(info + 96)), QByteArray("V5.2.0"));
}

void TestProtocolControl::uploadRebootAndReturn()
{
    const QString path = files.filePath("firmware-v2.bin");
    QFile image(path);
    QVERIFY(image.open(QIODevice::WriteOnly));
    // The first line carries the version text the test later expects at info + 96 after the
    // reboot.
    image.write("FWVER=V2.0.1\n");
    QByteArray chunk(1024 * 1024, '\0');
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = char(i * 7 + i / 1024);
    for (int i = 0; i < 6; ++i)
        image.write(chunk);
    image.close();

    ProtocolControl control;
    QCOMPARE(loginTo(control, kUpgrade), 0);
    QCOMPARE(control.UpdateSystem(path.toUtf8().constData()), 0);
    QCOMPARE(int(control.replyStatus), 1);
    control.CleanConnect();
    // The device records the upload size after the call returns, so it is polled for up to 2 s; it
    // is compared as a double because JSON numbers are doubles.
    QTRY_COMPARE_WITH_TIMEOUT(fleet->state(kUpgrade).value("lastUpgradeSize").toDouble(), double(image.size()), 2000);

    // The device reboots: its port closes, then it answers again with the new firmware.
    QTRY_VERIFY_WITH_TIMEOUT(!fleet->state(kUpgrade).value("up").toBool(), 3000);
    ProtocolControl probe;
    // While rebooting the port refuses (-2); it is then polled for up to 10 s until a connect
    // succeeds.
    QCOMPARE(probe.ConnectRemoteServer(kUpgrade, 6087), -2);
    QTRY_VERIFY_WITH_TIMEOUT(probe.ConnectRemoteServer(kUpgrade, 6087) == 0, 10000);
    unsigned char info[112] = {};
    QVERIFY(probe.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112) > 0);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(info + 96)), QByteArray("V2.0.1"));
}

void TestProtocolControl::uploadFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("login");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("expected");
    // Expected codes: -3 without login, -2 for a missing or empty file, -4 for a refused or
    // unanswered upload.
    QTest::newRow("not logged in: refused") << kNormal << false << "small" << -3;
    QTest::newRow("missing file") << kNormal << true << "missing" << -2;
    QTest::newRow("empty file") << kNormal << true << "empty" << -2;
    QTest::newRow("device refuses the data") << kRefuseUpload << true << "big" << -4;
    QTest::newRow("silent device never answers the begin") << kSilent << false << "small" << -4;
}

void TestProtocolControl::uploadFailures()
{
    QFETCH(QString, address);
    QFETCH(bool, login);
    QFETCH(QString, file);
    QFETCH(int, expected);
    // Writes size bytes of 'f' and returns the file's path; the QFile closes when the lambda
    // returns.
    auto make = [this](const QString &name, int size) {
        QFile f(files.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'f'));
        return f.fileName();
    };
    // Only the file named by the row is created; "missing" builds a path to a file that never
    // exists.
    const QString path = file == "missing" ? files.filePath("missing.bin")
                         : file == "empty" ? make("empty.bin", 0)
                         : file == "big"   ? make("big.bin", 3 * 1024 * 1024)
                                           : make("small.bin", 1000);
    ProtocolControl control;
    QCOMPARE(control.ConnectRemoteServer(address.toLatin1().constData(), 6087), 0);
    if (login)
        QCOMPARE(control.LoginRemoteServer("admin", "52730419"), 0);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(control.UpdateSystem(path.toUtf8().constData()), expected);
    // Each failure must come back within 5 s, including the silent device's unanswered begin.
    QVERIFY(timer.elapsed() < 5000);
}

void TestProtocolControl::instancesInParallelThreads()
{
    // Sixteen threads cycle over four devices, four threads per device, each with its own
    // ProtocolControl running ten login, 0x49 query and CleanConnect rounds; 0x49 is not among the
    // refused commands of these devices.
    const QStringList addresses{kNormal, kRefusing, kSplit, kRefuseUpload};
    // Counts failures from every thread; it is checked only once, after all threads have joined.
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int job = 0; job < 16; ++job) {
        const QByteArray address = addresses.at(job % addresses.size()).toLatin1();
        threads.emplace_back([address, &failed]() {
            ProtocolControl control;
            for (int i = 0; i < 10; ++i) {
                unsigned char info[112];
                if (loginTo(control, address.constData()) != 0 ||
                    control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, 112) <= 0)
                    ++failed;
                control.CleanConnect();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(failed.load(), 0);
}

QTEST_GUILESS_MAIN(TestProtocolControl)
#include "tst_protocolcontrol.moc"

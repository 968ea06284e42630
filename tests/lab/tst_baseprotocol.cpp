/*
 * Runs a BackupFireware worker against a local QTcpServer on port 6087 that plays back a scripted
 * list of answers, then checks the file written, the captured log, how many requests arrived, the
 * elapsed time and the worker's outcome. serve hooks each accepted connection to a handler that
 * reads 14-byte requests and writes the next scripted answer, either whole or paced by a timer.
 * runBackup ties those handlers to a stack-local scope object so they end with the run, then
 * starts the worker, optionally stops it, polls until it finishes and reads the destination back.
 * initTestCase must open the listener first; the server outlives each test, so connections left
 * behind by an earlier one are taken first.
 */
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

#include "BackupFireware.h"
#include "DeviceModel.h"
#include "LogCapture.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// The backup against a scripted device on the lab's loopback address: every answer the device gives is
// written here byte for byte, the broken ones included, and the test checks what the file then holds.
class TestBaseProtocol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scriptedAnswers_data();
    void scriptedAnswers();
    void unopenableDestinationSendsNothing();
    void replacesAnOlderFile();
    void tricklingBlockIsBounded();
    void stopEndsAWaitAtOnce();
    void fullDiskEndsTheBackup();
    void endlessImageIsBounded();
    void closingTheWindowStopsABackup();

private:
    // What one run left behind; file is the destination's bytes, or "<no file>" when it cannot be
    // opened, so an empty expectation proves the file was created.
    struct Outcome
    {
        QByteArray file;
        int requests = 0;
        QString log;
        // When the run is stopped, this counts from the stop request rather than from the start,
        // so it measures only the stop's latency.
        qint64 ms = 0;
        BackupFireware::Outcome how = BackupFireware::Running;
        qint64 written = 0;
    };
    // stopAfterMs >= 0: the worker is told to stop that long after it starts.
    Outcome runBackup(const QList<QByteArray> &script, const QString &destination = QString(), int stopAfterMs = -1,
                      qint64 maxImageBytes = BackupFireware::kMaxImageBytes);
    // Answers requests on the scripted device as the script says, while scope lives.
    void serve(QObject *scope, QList<QByteArray> *pending, int *requests);
    // The handlers are connected per run with a scope as their context, so destroying the scope
    // disconnects them while the listener stays open.
    QTcpServer server;
    QTemporaryDir dir;
};

namespace {
// A 22-byte zeroed header with bytes 0 and 1 set, status at 14, flag at 15 and a little-endian
// 16-bit length at 20, then the payload. length can claim a size the payload lacks, e.g.
// answer(QByteArray(), 8, 1, 0x8000) claims 32768 bytes and sends none.
QByteArray answer(const QByteArray &payload, quint8 flag = 0, quint8 status = 1, int length = -1)
{
    QByteArray header(22, '\0');
    header[0] = char(0x81);
    header[1] = char(0xC4);
    header[14] = char(status);
    header[15] = char(flag);
    qToLittleEndian<quint16>(quint16(length < 0 ? payload.size() : length), header.data() + 20);
    return header + payload;
}
} // namespace

void TestBaseProtocol::initTestCase()
{
    // Fails rather than skips, so a run outside the lab cannot pass unnoticed.
    if (qEnvironmentVariableIsEmpty("VANTARI_LAB"))
        QFAIL("not inside a lab: run the test through scripts/netlab run");
    // The lab's own loopback: the device's command port is free there.
    QVERIFY(server.listen(QHostAddress::LocalHost, 6087));
}

// Each request is answered with the next scripted answer. An answer starting "split:" is written in pieces of 10
// bytes, 20 ms apart; "trickle:" one byte every 100 ms; "silent" answers nothing; "close" closes the connection;
// "endless" answers this and every later request with a 32767-byte block that is never the last.
void TestBaseProtocol::serve(QObject *scope, QList<QByteArray> *pending, int *requests)
{
    connect(&server, &QTcpServer::newConnection, scope, [this, scope, pending, requests]() {
        // Connections left pending by an earlier test (its worker gave up before being served) come first.
        while (server.hasPendingConnections()) {
            QTcpSocket *peer = server.nextPendingConnection();
            peer->setParent(scope);
            connect(peer, &QTcpSocket::readyRead, scope, [pending, requests, peer]() {
                // Requests are read in whole 14-byte units; a partial request stays buffered until
                // the rest arrives.
                while (peer->bytesAvailable() >= 14) {
                    const QByteArray request = peer->read(14);
                    // Counted before the check, so unexpected requests and requests after the
                    // script runs out still count toward each row's expected total.
                    ++*requests;
                    if (request != QByteArray::fromHex("81c40e0000000000000000000000") || pending->isEmpty())
                        continue;
                    // Peeked rather than taken, so every later request gets another 32767-byte
                    // block with flag 0, which never ends the image.
                    if (pending->first() == "endless") {
                        peer->write(answer(QByteArray(32767, 'e')));
                        continue;
                    }
                    QByteArray next = pending->takeFirst();
                    // Consumed without a reply, so the worker is left waiting until its own time
                    // limit.
                    if (next == "silent")
                        continue;
                    if (next == "close") {
                        peer->disconnectFromHost();
                        continue;
                    }
                    int piece = 0, every = 0;
                    if (next.startsWith("split:")) {
                        piece = 10;
                        every = 20;
                    } else if (next.startsWith("trickle:")) {
                        piece = 1;
                        every = 100;
                    }
                    if (!piece) {
                        peer->write(next);
                        continue;
                    }
                    // Strips the "split:" or "trickle:" prefix so only the answer's bytes go out.
                    next.remove(0, next.indexOf(':') + 1);
                    // One repeating timer, so the pieces leave in order (single shots of 2 s and more are coarse
                    // and may fire out of order).
                    auto *pacer = new QTimer(peer);
                    pacer->setTimerType(Qt::PreciseTimer);
                    // The counter is shared because the lambda is both copied into the connection
                    // and called directly, and each copy must advance the same position.
                    auto at = std::make_shared<int>(0);
                    const auto send = [peer, pacer, next, piece, at]() {
                        peer->write(next.mid(*at, piece));
                        peer->flush();
                        *at += piece;
                        // E.g. a trickled answer with a 1000-byte payload is 1022 bytes, which
                        // takes 1022 ticks of 100 ms before the timer is removed.
                        if (*at >= next.size())
                            pacer->deleteLater();
                    };
                    connect(pacer, &QTimer::timeout, peer, send);
                    // The first piece leaves at once and the rest follow on each tick.
                    send();
                    pacer->start(every);
                }
            });
        }
    });
}

TestBaseProtocol::Outcome TestBaseProtocol::runBackup(const QList<QByteArray> &script, const QString &destination,
                                                      int stopAfterMs, qint64 maxImageBytes)
{
    Outcome outcome;
    QList<QByteArray> pending = script;
    // Destroyed on return, which removes this run's handlers and the sockets parented to it.
    QObject scope;
    serve(&scope, &pending, &outcome.requests);

    // The default name carries the data tag, so rows do not overwrite one another's files.
    const QString path =
        destination.isEmpty() ? dir.filePath(QString("backup-%1.bin").arg(QTest::currentDataTag())) : destination;
    LogCapture log;
    QElapsedTimer timer;
    timer.start();
    BackupFireware worker("127.0.0.1", path);
    worker.setMaxImageBytes(maxImageBytes);
    worker.start();
    if (stopAfterMs >= 0) {
        // The timer restarts at the stop request, so tests on stopping see only how quickly the
        // worker reacts.
        QTest::qWait(stopAfterMs);
        timer.restart();
        worker.stop();
    }
    // Polling with qWait keeps the event loop running; the server's handlers live on this thread
    // and only run while it spins.
    while (!worker.isFinished())
        QTest::qWait(10);
    outcome.ms = timer.elapsed();
    outcome.how = worker.outcome();
    outcome.written = worker.bytesWritten();
    outcome.log = log.lines().join('\n');
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        outcome.file = file.readAll();
    else
        outcome.file = "<no file>";
    return outcome;
}

void TestBaseProtocol::scriptedAnswers_data()
{
    QTest::addColumn<QList<QByteArray>>("script");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("requests");

    // 32767 fits the 16-bit length field; the 0x8000 row below shows that one more is refused.
    const QByteArray a(1000, 'a'), b(32767, 'b'), c(5, 'c');
    // Flags 8 and 9 both end the image; flag 0 asks for another block.
    QTest::newRow("first block is the last") << QList<QByteArray>{answer(a, 8)} << a << "file end" << 1;
    QTest::newRow("three blocks, flag 9 ends too")
        << QList<QByteArray>{answer(a), answer(b), answer(c, 9)} << a + b + c << "file end" << 3;
    // An empty block with flag 0 writes nothing and the worker asks again.
    QTest::newRow("empty block goes on") << QList<QByteArray>{answer(QByteArray()), answer(c, 8)} << c << "file end"
                                         << 2;
    QTest::newRow("payload in many segments") << QList<QByteArray>{"split:" + answer(a, 8)} << a << "file end" << 1;
    QTest::newRow("header in pieces too")
        << QList<QByteArray>{"split:" + answer(c), answer(c, 8)} << c + c << "file end" << 2;
    QTest::newRow("device silent: nothing written")
        << QList<QByteArray>{"silent"} << QByteArray() << "recve file error" << 1;
    // Blocks written before the silence stay in the file.
    QTest::newRow("silent after two blocks keeps them")
        << QList<QByteArray>{answer(a), answer(c), "silent"} << a + c << "recve file error" << 3;
    QTest::newRow("length field 0x8000 fails")
        << QList<QByteArray>{answer(QByteArray(), 8, 1, 0x8000)} << QByteArray() << "recve file error" << 1;
    QTest::newRow("status 0 with flag 8: not written")
        << QList<QByteArray>{answer(a, 8, 0)} << QByteArray() << "recve file error" << 1;
    // Bytes after the last block spoil it: only the first block is kept.
    QTest::newRow("two extra bytes: block not written")
        << QList<QByteArray>{answer(a), answer(c, 8) + "xx"} << a << "recve file error" << 2;
    QTest::newRow("wrong echo") << QList<QByteArray>{QByteArray::fromHex("81c5") + answer(c, 8).mid(2)} << QByteArray()
                                << "recve file error" << 1;
    QTest::newRow("wrong marker") << QList<QByteArray>{QByteArray::fromHex("18c4") + answer(c, 8).mid(2)}
                                  << QByteArray() << "recve file error" << 1;
    // Twelve bytes are fewer than the 22-byte header, and the closed connection never completes
    // it.
    QTest::newRow("short header, then closed")
        << QList<QByteArray>{answer(c, 8).left(12) + "", "close"} << QByteArray() << "recve file error" << 1;
    QTest::newRow("payload cut short, then silence")
        << QList<QByteArray>{answer(a, 8).left(500)} << QByteArray() << "recve file error" << 1;
}

void TestBaseProtocol::scriptedAnswers()
{
    QFETCH(QList<QByteArray>, script);
    QFETCH(QByteArray, file);
    QFETCH(QString, log);
    QFETCH(int, requests);
    const Outcome outcome = runBackup(script);
    // Sizes are compared first, so a mismatch reports two lengths instead of a large byte dump.
    QCOMPARE(outcome.file.size(), file.size());
    QCOMPARE(outcome.file, file);
    QVERIFY2(outcome.log.contains(log), qPrintable(outcome.log));
    QCOMPARE(outcome.requests, requests);
    QVERIFY2(outcome.ms < 7000, qPrintable(QString::number(outcome.ms)));
}

void TestBaseProtocol::unopenableDestinationSendsNothing()
{
    const Outcome outcome = runBackup({answer("x", 8)}, dir.filePath("no/such/folder/backup.bin"));
    QVERIFY2(outcome.log.contains("open file error"), qPrintable(outcome.log));
    QTest::qWait(100);
    QCOMPARE(outcome.requests, 0);
}

void TestBaseProtocol::replacesAnOlderFile()
{
    const QString path = dir.filePath("older.bin");
    QFile older(path);
    QVERIFY(older.open(QIODevice::WriteOnly));
    // The older file is longer than the image, so a result of exactly the image shows the file was
    // replaced, not overwritten in place.
    older.write(QByteArray(5000, 'o'));
    older.close();
    const QByteArray image(1000, 'i');
    const Outcome outcome = runBackup({answer(image, 8)}, path);
    QCOMPARE(outcome.file, image);
    QCOMPARE(outcome.how, BackupFireware::Complete);
}

void TestBaseProtocol::tricklingBlockIsBounded()
{
    // One byte every 100 ms: the block would take 100 s. The whole block gets the 3 s a silent device gets.
    const QByteArray first(100, 'f');
    const Outcome outcome = runBackup({answer(first), "trickle:" + answer(QByteArray(1000, 't'), 8)});
    QCOMPARE(outcome.file, first);
    QCOMPARE(outcome.how, BackupFireware::DeviceFailed);
    // A window around the 3 s limit: a trickled block must end near it, neither early nor after
    // the whole 100 s.
    QVERIFY2(outcome.ms >= 2900 && outcome.ms < 4000, qPrintable(QString::number(outcome.ms)));
    QVERIFY(outcome.log.contains("backup of 127.0.0.1"));
    QVERIFY(outcome.log.contains("100 bytes written, the device's answer failed"));
}

void TestBaseProtocol::stopEndsAWaitAtOnce()
{
    const QByteArray first(100, 'f');
    // The stop lands at 500 ms, inside the silent wait, and must end it within 200 ms.
    const Outcome outcome = runBackup({answer(first), "silent"}, QString(), 500);
    QCOMPARE(outcome.file, first);
    QCOMPARE(outcome.how, BackupFireware::Stopped);
    QVERIFY2(outcome.ms < 200, qPrintable(QString::number(outcome.ms)));
}

void TestBaseProtocol::fullDiskEndsTheBackup()
{
    // A 256 KiB disk and a device that never sends its last block: the backup stops at the first block the disk
    // refuses, keeps what fitted, and says so.
    SmallDisk disk(256);
    QVERIFY(disk.mounted());
    const Outcome outcome = runBackup({"endless"}, disk.filePath("backup.bin"));
    QCOMPARE(outcome.how, BackupFireware::WriteFailed);
    // With an endless image only the 256 KiB disk can end the run; the worker's count must fit on
    // it.
    QVERIFY2(outcome.written > 0 && outcome.written <= 256 * 1024, qPrintable(QString::number(outcome.written)));
    QCOMPARE(qint64(outcome.file.size()) >= outcome.written, true);
    QVERIFY(outcome.log.contains("recve file error"));
    QVERIFY(outcome.log.contains("writing the file failed"));
    QVERIFY2(outcome.ms < 5000, qPrintable(QString::number(outcome.ms)));
}

void TestBaseProtocol::endlessImageIsBounded()
{
    const Outcome outcome = runBackup({"endless"}, QString(), -1, 2 * 1024 * 1024);
    QCOMPARE(outcome.how, BackupFireware::TooLarge);
    // The bound is checked after a block is written, so the count passes 2 MiB by at most one
    // 32767-byte block.
    QVERIFY(outcome.written > 2 * 1024 * 1024 && outcome.written <= 2 * 1024 * 1024 + 32767);
    QCOMPARE(qint64(outcome.file.size()), outcome.written);
    QVERIFY(outcome.log.contains("no last block within the size bound"));
}

void TestBaseProtocol::closingTheWindowStopsABackup()
{
    initVantariResources();
    // A trickled 30022-byte answer would take about 50 minutes, so only closing the window can end
    // this backup in time.
    QList<QByteArray> pending{answer(QByteArray(100, 'f')), "trickle:" + answer(QByteArray(30000, 't'), 8)};
    int requests = 0;
    QObject scope;
    serve(&scope, &pending, &requests);
    auto *window = new Vantari;
    auto *model = qobject_cast<DeviceModel *>(window->findChild<QTableView *>("tableView")->model());
    // A row for the loopback device is placed directly, with no search, so the backup targets the
    // scripted server.
    model->appendRow(DeviceRow{false, "127.0.0.1", "IPC", -1});
    model->refresh();
    const QString path = dir.filePath("closing.bin");
    {
        // Scoped so the file dialog is answered only for the destination choice and stops before
        // the backup starts.
        testsupport::ModalAnswerer answerer;
        answerer.answerFileDialogs(path);
        QMetaObject::invokeMethod(window, "on_backupButton_clicked");
    }
    QMetaObject::invokeMethod(window, "on_backup_action_clicked");
    // Two requests mean the first block is written and the trickled one has begun.
    QTRY_COMPARE_WITH_TIMEOUT(requests, 2, 3000);
    QTest::qWait(300);
    QElapsedTimer closing;
    closing.start();
    delete window;
    const qint64 ms = closing.elapsed();
    // Deleting the window must stop the running backup, leaving the first block in the file.
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(100, 'f'));
}

QTEST_MAIN(TestBaseProtocol)
#include "tst_baseprotocol.moc"

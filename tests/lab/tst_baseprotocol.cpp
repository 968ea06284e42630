#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "BackupFireware.h"
#include "LogCapture.h"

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

private:
    struct Outcome
    {
        QByteArray file;
        int requests = 0;
        QString log;
        qint64 ms = 0;
    };
    Outcome runBackup(const QList<QByteArray> &script, const QString &destination = QString());
    QTcpServer server;
    QTemporaryDir dir;
};

namespace {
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
    if (qEnvironmentVariableIsEmpty("VANTARI_LAB"))
        QFAIL("not inside a lab: run the test through scripts/netlab run");
    // The lab's own loopback: the device's command port is free there.
    QVERIFY(server.listen(QHostAddress::LocalHost, 6087));
}

// Each request is answered with the next scripted answer. An answer starting "split:" is written in pieces of 10
// bytes, 20 ms apart; "silent" answers nothing; "close" closes the connection.
TestBaseProtocol::Outcome TestBaseProtocol::runBackup(const QList<QByteArray> &script, const QString &destination)
{
    Outcome outcome;
    QList<QByteArray> pending = script;
    QObject scope;
    connect(&server, &QTcpServer::newConnection, &scope, [&]() {
        QTcpSocket *peer = server.nextPendingConnection();
        peer->setParent(&scope);
        connect(peer, &QTcpSocket::readyRead, &scope, [&, peer]() {
            while (peer->bytesAvailable() >= 14) {
                const QByteArray request = peer->read(14);
                ++outcome.requests;
                if (request != QByteArray::fromHex("81c40e0000000000000000000000") || pending.isEmpty())
                    continue;
                QByteArray next = pending.takeFirst();
                if (next == "silent")
                    continue;
                if (next == "close") {
                    peer->disconnectFromHost();
                    continue;
                }
                if (!next.startsWith("split:")) {
                    peer->write(next);
                    continue;
                }
                next.remove(0, 6);
                for (int at = 0, step = 0; at < next.size(); at += 10, ++step) {
                    const QByteArray piece = next.mid(at, 10);
                    QTimer::singleShot(20 * step, peer, [peer, piece]() {
                        peer->write(piece);
                        peer->flush();
                    });
                }
            }
        });
    });

    const QString path =
        destination.isEmpty() ? dir.filePath(QString("backup-%1.bin").arg(QTest::currentDataTag())) : destination;
    LogCapture log;
    QElapsedTimer timer;
    timer.start();
    BackupFireware worker("127.0.0.1", path);
    worker.start();
    while (!worker.isFinished())
        QTest::qWait(10);
    outcome.ms = timer.elapsed();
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

    const QByteArray a(1000, 'a'), b(32767, 'b'), c(5, 'c');
    QTest::newRow("first block is the last") << QList<QByteArray>{answer(a, 8)} << a << "file end" << 1;
    QTest::newRow("three blocks, flag 9 ends too")
        << QList<QByteArray>{answer(a), answer(b), answer(c, 9)} << a + b + c << "file end" << 3;
    QTest::newRow("empty block goes on") << QList<QByteArray>{answer(QByteArray()), answer(c, 8)} << c << "file end"
                                         << 2;
    QTest::newRow("payload in many segments") << QList<QByteArray>{"split:" + answer(a, 8)} << a << "file end" << 1;
    QTest::newRow("header in pieces too")
        << QList<QByteArray>{"split:" + answer(c), answer(c, 8)} << c + c << "file end" << 2;
    QTest::newRow("device silent: nothing written")
        << QList<QByteArray>{"silent"} << QByteArray() << "recve file error" << 1;
    QTest::newRow("silent after two blocks keeps them")
        << QList<QByteArray>{answer(a), answer(c), "silent"} << a + c << "recve file error" << 3;
    QTest::newRow("length field 0x8000 fails")
        << QList<QByteArray>{answer(QByteArray(), 8, 1, 0x8000)} << QByteArray() << "recve file error" << 1;
    QTest::newRow("status 0 with flag 8: not written")
        << QList<QByteArray>{answer(a, 8, 0)} << QByteArray() << "recve file error" << 1;
    QTest::newRow("two extra bytes: block not written")
        << QList<QByteArray>{answer(a), answer(c, 8) + "xx"} << a << "recve file error" << 2;
    QTest::newRow("wrong echo") << QList<QByteArray>{QByteArray::fromHex("81c5") + answer(c, 8).mid(2)} << QByteArray()
                                << "recve file error" << 1;
    QTest::newRow("wrong marker") << QList<QByteArray>{QByteArray::fromHex("18c4") + answer(c, 8).mid(2)}
                                  << QByteArray() << "recve file error" << 1;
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

QTEST_GUILESS_MAIN(TestBaseProtocol)
#include "tst_baseprotocol.moc"

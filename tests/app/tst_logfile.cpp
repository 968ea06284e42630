#include <QtTest>

#include <thread>
#include <vector>

#include "LogFile.h"
#include "LogOutput.h"

// The log on disk: bounded by its rotation, whole lines from many threads, and a folder it cannot write to costs
// nothing but the file.
class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    void rotationBoundsTheFiles();
    void linesOfManyThreadsStayWhole();
    void twoProgramsRotateOneLog();
    void unwritableFolderIsLeftAlone();
    void qtLogReachesTheFileWithItsTime();
    void oneLineAnEvent_data();
    void oneLineAnEvent();
};

void TestLogFile::rotationBoundsTheFiles()
{
    QTemporaryDir dir;
    LogFile log(dir.path());
    const QByteArray line(1000, 'x');
    // Ten times what one file holds: the current file and the kept ones, none over the bound, the oldest dropped.
    for (int i = 0; i < 10 * LogFile::kMaxBytes / 1001; ++i)
        QVERIFY(log.append(QByteArray::number(i) + line));
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"vantari.log", "vantari.log.1", "vantari.log.2", "vantari.log.3", "vantari.log.4"}));
    for (const QString &file : files)
        QVERIFY2(QFileInfo(dir.filePath(file)).size() <= LogFile::kMaxBytes, qPrintable(file));
    // The newest lines are in the current file, the ones before in .1.
    QFile current(log.path());
    QVERIFY(current.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = current.readAll().split('\n');
    QVERIFY(lines.at(lines.size() - 2).startsWith(QByteArray::number(10 * LogFile::kMaxBytes / 1001 - 1) + "x"));
}

void TestLogFile::linesOfManyThreadsStayWhole()
{
    QTemporaryDir dir;
    LogFile log(dir.path());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&log, t]() {
            for (int i = 0; i < 500; ++i)
                log.append(QByteArray(100, char('a' + t)));
        });
    for (std::thread &thread : threads)
        thread.join();
    QFile file(log.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 8 * 500 + 1);
    for (int i = 0; i < lines.size() - 1; ++i)
        QVERIFY2(lines.at(i) == QByteArray(100, lines.at(i).at(0)), lines.at(i).constData());
}

void TestLogFile::twoProgramsRotateOneLog()
{
    // The window and the command line write one log at once (each its own LogFile, as two processes would). The
    // command line logs a line, then the window logs six files' worth (a big batch) and rotates the log six
    // times; the command line's next lines must still reach the log, not a file the window moved away or deleted.
    QTemporaryDir dir;
    LogFile window(dir.path());
    LogFile commandLine(dir.path());
    QVERIFY(commandLine.append("cli before the batch"));
    const QByteArray padding(1000, '.');
    for (int i = 0; i < 6 * LogFile::kMaxBytes / 1000; ++i)
        QVERIFY(window.append("window " + QByteArray::number(i) + ' ' + padding));
    QVERIFY(commandLine.append("cli after the batch"));
    QVERIFY(window.append("window last"));
    QFile current(window.path());
    QVERIFY(current.open(QIODevice::ReadOnly));
    const QByteArray newest = current.readAll();
    QVERIFY(newest.contains("cli after the batch\nwindow last\n"));
    // And the files stay within their bounds, whoever rotated.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"vantari.log", "vantari.log.1", "vantari.log.2", "vantari.log.3", "vantari.log.4"}));
    for (const QString &name : files)
        QVERIFY2(QFileInfo(dir.filePath(name)).size() <= LogFile::kMaxBytes, qPrintable(name));
}

void TestLogFile::unwritableFolderIsLeftAlone()
{
    QTemporaryDir dir;
    // A file where the folder should be.
    QFile blocker(dir.filePath("Vantari"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogFile log(dir.filePath("Vantari"));
    QVERIFY(!log.append("first"));
    QVERIFY(!log.append("second"));
    QVERIFY(QFileInfo(dir.filePath("Vantari")).isFile());
}

void TestLogFile::qtLogReachesTheFileWithItsTime()
{
    // The test runs with VANTARI_LOG_DIR set to a folder of its own.
    const QString path = logFilePath();
    QVERIFY2(path.startsWith(qEnvironmentVariable("VANTARI_LOG_DIR")), qPrintable(path));
    installLog(false);
    const QByteArray marker = "log line " + QByteArray::number(QRandomGenerator::global()->generate());
    qDebug("%s", marker.constData());
    qInstallMessageHandler(nullptr);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QByteArray found;
    for (const QByteArray &line : lines)
        found = line.contains(marker) ? line : found;
    QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} debug: log line \d+$)")
                 .match(QString::fromUtf8(found))
                 .hasMatch(),
             found.constData());
}

void TestLogFile::oneLineAnEvent_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");
    QTest::newRow("answer quoted whole") << int(QtDebugMsg) << "answer IP=198.18.1.1\n MAC=00:1a\r\n SYS_VER=V5"
                                         << "debug: answer IP=198.18.1.1 |  MAC=00:1a |  SYS_VER=V5";
    QTest::newRow("lone carriage return") << int(QtInfoMsg) << "a\rb"
                                          << "info: a | b";
    QTest::newRow("level named once") << int(QtWarningMsg) << "warning: 198.18.1.1 still uses the universal password"
                                      << "warning: 198.18.1.1 still uses the universal password";
    QTest::newRow("other words kept") << int(QtWarningMsg) << "warnings: none"
                                      << "warning: warnings: none";
}

void TestLogFile::oneLineAnEvent()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, written);
    installLog(false);
    const QString marker = QStringLiteral(" #%1").arg(QRandomGenerator::global()->generate());
    if (type == QtDebugMsg)
        qDebug().noquote() << message + marker;
    else if (type == QtInfoMsg)
        qInfo().noquote() << message + marker;
    else
        qWarning().noquote() << message + marker;
    qInstallMessageHandler(nullptr);
    QFile file(logFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every line of the file starts with its time stamp; the event is on one of them, whole.
    QString found;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QVERIFY2(
            QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )").match(QString::fromUtf8(line)).hasMatch(),
            line.constData());
        if (line.contains(marker.toUtf8()))
            found = QString::fromUtf8(line);
    }
    QCOMPARE(found.mid(24), written + marker);
}

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"

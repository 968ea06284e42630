#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

#include "AddressList.h"
#include "ReplaceFile.h"

// Files as a Windows laptop writes them and replaces them: address lists in every encoding its tools save in, and
// a file replaced in one step, so a failed move never loses both the old file and the new one.
class TestFilesAndLists : public QObject
{
    Q_OBJECT

private slots:
    void addressListEncodings_data();
    void addressListEncodings();
    void replaceTakesTheNewFile();
    void failedReplaceKeepsBoth();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir dir;
};

QString TestFilesAndLists::write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

void TestFilesAndLists::addressListEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("ip,type\r\n198.18.1.1,IPC\r\n198.18.1.2,NVR\r\n");
    // Encoders that write no mark of their own: the rows add exactly one.
    std::unique_ptr<QTextEncoder> utf16le(QTextCodec::codecForName("UTF-16LE")->makeEncoder(QTextCodec::IgnoreHeader));
    std::unique_ptr<QTextEncoder> utf16be(QTextCodec::codecForName("UTF-16BE")->makeEncoder(QTextCodec::IgnoreHeader));
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("UTF-8 with a byte-order mark (Notepad)") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("UTF-16 LE with a byte-order mark (PowerShell's >)")
        << QByteArray("\xFF\xFE") + utf16le->fromUnicode(text);
    QTest::newRow("UTF-16 BE with a byte-order mark") << QByteArray("\xFE\xFF") + utf16be->fromUnicode(text);
}

void TestFilesAndLists::addressListEncodings()
{
    QFETCH(QByteArray, bytes);
    const QString path = write(QStringLiteral("list.csv"), bytes);
    QVERIFY(!path.isEmpty());
    QStringList addresses;
    QString error;
    QVERIFY2(cli::readAddresses({"@" + path}, &addresses, &error), qPrintable(error));
    QCOMPARE(addresses, QStringList({"198.18.1.1", "198.18.1.2"}));
}

void TestFilesAndLists::replaceTakesTheNewFile()
{
    const QString target = write(QStringLiteral("params.txt"), "old");
    const QString partial = write(QStringLiteral("params.txt.part"), "new");
    QString error;
    QVERIFY2(replaceFile(partial, target, &error), qPrintable(error));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new"));
    QVERIFY(!QFile::exists(partial));
    // Onto a path with nothing there yet, too.
    const QString fresh = write(QStringLiteral("fresh.part"), "x");
    QVERIFY(replaceFile(fresh, dir.filePath(QStringLiteral("fresh.txt"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("fresh.txt"))));
}

void TestFilesAndLists::failedReplaceKeepsBoth()
{
    // The target is a folder: the move fails, and nothing of either side is lost.
    const QString partial = write(QStringLiteral("image.bin.part"), "image");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("image.bin")));
    const QString target = dir.filePath(QStringLiteral("image.bin"));
    QFile::copy(partial, target + QStringLiteral("/kept.txt"));
    QString error;
    QVERIFY(!replaceFile(partial, target, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFile::exists(partial));
    QVERIFY(QFile::exists(target + QStringLiteral("/kept.txt")));
}

QTEST_GUILESS_MAIN(TestFilesAndLists)
#include "tst_filesandlists.moc"

#include <QTemporaryDir>
#include <QtTest>

#include "BatchReport.h"
#include "CsvText.h"
#include "SiteInventory.h"

// The CSV files an installer hands over are opened in spreadsheets: what a device calls itself never runs there as a
// formula, and an inventory read back for a comparison is what was written.
class TestSiteFiles : public QObject
{
    Q_OBJECT

private slots:
    void spreadsheetCells_data();
    void spreadsheetCells();
    void inventoryComesBackAsWritten();
    void reportDefusesWhatDevicesSay();
    void chineseNamesForASpreadsheet_data();
    void chineseNamesForASpreadsheet();
    void sharedMacIsNoChange();
};

void TestSiteFiles::spreadsheetCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Lobby cam"
                           << "Lobby cam";
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\")"
                             << "\"'=HYPERLINK(\"\"http://x\"\")\"";
    QTest::newRow("plus") << "+1"
                          << "'+1";
    QTest::newRow("minus") << "-cam"
                           << "'-cam";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("tab") << "\tx"
                         << "'\tx";
    QTest::newRow("apostrophe first") << "'=x"
                                      << "''=x";
    QTest::newRow("apostrophe alone") << "'"
                                      << "''";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("inside only") << "cam=1"
                                 << "cam=1";
}

void TestSiteFiles::spreadsheetCells()
{
    QFETCH(QString, cell);
    QFETCH(QString, written);
    QCOMPARE(csv::spreadsheetLine({cell}), written + '\n');
    // Read back: the quotes are the CSV reader's; the apostrophe is ours to take off.
    QString unquoted = written;
    if (unquoted.startsWith('"'))
        unquoted = unquoted.mid(1, unquoted.size() - 2).replace("\"\"", "\"");
    QCOMPARE(csv::fromSpreadsheet(unquoted), cell);
}

void TestSiteFiles::inventoryComesBackAsWritten()
{
    QTemporaryDir folder;
    const QList<inventory::Entry> written{
        {"198.18.1.1", "00:1a:7d:00:00:01", "=cmd|' /C calc'!A0", "-SN1", "+IPC", "@V1", ""},
        {"198.18.1.2", "00:1a:7d:00:00:02", "'quoted", "SN2", "IPC", "V1", "read from its search answer only"},
    };
    const QString path = folder.filePath("inventory.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(inventory::toCsv(written));
    file.close();
    QList<inventory::Entry> read;
    QString why;
    QVERIFY2(inventory::read(path, &read, &why), qPrintable(why));
    QCOMPARE(read.size(), written.size());
    for (int i = 0; i < read.size(); ++i)
        QCOMPARE(inventory::values(read.at(i)), inventory::values(written.at(i)));
    // Nothing in the file begins a cell with a formula's first sign.
    file.open(QIODevice::ReadOnly);
    for (const QByteArray &cell : file.readAll().replace('\n', ',').split(','))
        QVERIFY2(cell.isEmpty() || !QByteArray("=+-@").contains(cell.at(0)), cell.constData());
}

void TestSiteFiles::reportDefusesWhatDevicesSay()
{
    batchreport::Report report;
    batchreport::Row row;
    row.address = "198.18.1.1";
    row.model = "=1+1";
    row.verdict = Verdict::Succeeded;
    report.rows.append(row);
    const QByteArray csv = batchreport::toCsv(report);
    QVERIFY2(csv.contains("\n198.18.1.1,,'=1+1,,,upgraded,yes,"), csv.constData());
    // The JSON keeps the device's own text: no spreadsheet reads it.
    QCOMPARE(batchreport::toJson(report).object().value("devices").toArray().first().toObject().value("model"),
             QJsonValue("=1+1"));
}

void TestSiteFiles::chineseNamesForASpreadsheet_data()
{
    QTest::addColumn<bool>("keepMark");
    QTest::newRow("as written, with the mark") << true;
    QTest::newRow("saved again without it") << false;
}

void TestSiteFiles::chineseNamesForASpreadsheet()
{
    QFETCH(bool, keepMark);
    const QList<inventory::Entry> written{
        {"198.18.1.1", "00:1a:7d:00:00:01", QString::fromUtf8("大门摄像机"), "SN1", "IPC", "V1", ""}};
    const QByteArray csv = inventory::toCsv(written);
    // UTF-8's byte-order mark first: without it a spreadsheet reads the name in the system's 8-bit encoding.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF" "ip,mac,"));
    QVERIFY(batchreport::toCsv(batchreport::Report()).startsWith("\xEF\xBB\xBF" "address,"));
    QTemporaryDir folder;
    QFile file(folder.filePath("inventory.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(keepMark ? csv : csv.mid(3));
    file.close();
    QList<inventory::Entry> read;
    QString why;
    QVERIFY2(inventory::read(file.fileName(), &read, &why), qPrintable(why));
    QCOMPARE(read.size(), 1);
    QCOMPARE(inventory::values(read.first()), inventory::values(written.first()));
}

void TestSiteFiles::sharedMacIsNoChange()
{
    // Two devices give one MAC (a cloned configuration): the earlier inventory listed them in the other order.
    // Nothing moved and nothing changed; only the genuinely new firmware of one of them is a change.
    const QList<inventory::Entry> before{
        {"198.18.1.30", "00:1a:7d:00:00:01", "Encoder", "", "ENC", "V2", ""},
        {"198.18.1.31", "00:1a:7d:00:00:01", "Gate", "", "IPC", "V3", ""},
    };
    QList<inventory::Entry> now{before.at(1), before.at(0)};
    QVERIFY(inventory::compare(before, now).isEmpty());
    now[0].firmware = "V4";
    const QList<inventory::Change> changes = inventory::compare(before, now);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().kind, inventory::Change::FirmwareChanged);
    QCOMPARE(changes.first().ip, QString("198.18.1.31"));
    // And the inventory says which addresses share it.
    inventory::noteSharedMacs(&now);
    QCOMPARE(now.at(0).note, QString("the same MAC is answered from 198.18.1.31, 198.18.1.30"));
}

QTEST_GUILESS_MAIN(TestSiteFiles)
#include "tst_sitefiles.moc"

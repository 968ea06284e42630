/*
 * Checks that CSV written for spreadsheets never starts a cell with =, +, -, @, a tab or an
 * apostrophe, and that reading the file back gives the original text. Inventory entries go through
 * inventory::toCsv into a temporary file and come back through inventory::read, and the test
 * compares every field. The same round trip is run with the UTF-8 mark kept and with it removed.
 * Other tests check that compare copes with two devices sharing one MAC, and that read refuses
 * files that are not inventories.
 */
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
    void onlyAnInventoryIsReadBack_data();
    void onlyAnInventoryIsReadBack();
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
    // An apostrophe already in front is escaped too, so reading back removes exactly one: "'=x" is
    // written as "''=x" and read back as "'=x".
    QTest::newRow("apostrophe first") << "'=x"
                                      << "''=x";
    QTest::newRow("apostrophe alone") << "'"
                                      << "''";
    QTest::newRow("empty") << ""
                           << "";
    // Only the first character counts: an equals sign later in the cell is left alone.
    QTest::newRow("inside only") << "cam=1"
                                 << "cam=1";
}

void TestSiteFiles::spreadsheetCells()
{
    QFETCH(QString, cell);
    QFETCH(QString, written);
    // With a single cell there is no separator, only the line end.
    QCOMPARE(csv::spreadsheetLine({cell}), written + '\n');
    // Read back: the quotes are the CSV reader's; the apostrophe is ours to take off.
    QString unquoted = written;
    // Only the formula row is quoted here. Dropping the first and last characters and collapsing
    // doubled quotes does what a CSV reader would do before fromSpreadsheet.
    if (unquoted.startsWith('"'))
        unquoted = unquoted.mid(1, unquoted.size() - 2).replace("\"\"", "\"");
    QCOMPARE(csv::fromSpreadsheet(unquoted), cell);
}

void TestSiteFiles::inventoryComesBackAsWritten()
{
    QTemporaryDir folder;
    // Several text fields begin with a formula sign, and one begins with an apostrophe, so
    // escaping and unescaping are checked in more than one column.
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
    // read reports failure through its return value and puts the reason in why, which is printed
    // if the check fails.
    QVERIFY2(inventory::read(path, &read, &why), qPrintable(why));
    QCOMPARE(read.size(), written.size());
    for (int i = 0; i < read.size(); ++i)
        QCOMPARE(inventory::values(read.at(i)), inventory::values(written.at(i)));
    // Nothing in the file begins a cell with a formula's first sign.
    file.open(QIODevice::ReadOnly);
    // Line ends become separators, so one split gives every cell of every line. An empty cell or a
    // cell after the last line end passes.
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
    // The row follows the header line. The empty fields around the escaped model are the columns
    // the row leaves unset, and Succeeded is written as upgraded.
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
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "ip,mac,"));
    // The batch report carries the mark too, even with no rows, ahead of its header.
    QVERIFY(batchreport::toCsv(batchreport::Report())
                .startsWith("\xEF\xBB\xBF"
                            "address,"));
    QTemporaryDir folder;
    QFile file(folder.filePath("inventory.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // mid(3) drops the three mark bytes, as a spreadsheet may do when it saves the file again.
    // read must accept both forms.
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
    // The same two entries in the opposite order, both with the same MAC.
    QList<inventory::Entry> now{before.at(1), before.at(0)};
    QVERIFY(inventory::compare(before, now).isEmpty());
    now[0].firmware = "V4";
    const QList<inventory::Change> changes = inventory::compare(before, now);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().kind, inventory::Change::FirmwareChanged);
    QCOMPARE(changes.first().ip, QString("198.18.1.31"));
    // And the inventory says which addresses share it.
    inventory::noteSharedMacs(&now);
    // The note on the first entry lists both addresses in the order they stand in now.
    QCOMPARE(now.at(0).note, QString("the same MAC is answered from 198.18.1.31, 198.18.1.30"));
}

// A count of -1 means read must fail and give a reason. Any other count is the number of entries
// expected.
void TestSiteFiles::onlyAnInventoryIsReadBack_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("devices"); // -1: refused
    // The report has one row with an address and a MAC, so its rows look like devices yet must
    // still be refused.
    batchreport::Report report = [] {
        batchreport::Report r;
        batchreport::Row row;
        row.address = "198.18.1.1";
        row.mac = "00:1a:7d:00:00:01";
        r.rows.append(row);
        return r;
    }();
    // The names hold a line break, a comma, quotes and a trailing CRLF, so the CSV quoting and the
    // JSON form must both keep them whole.
    const QList<inventory::Entry> odd{{"198.18.1.1", "00:1a:7d:00:00:01", "Gate\nNorth, \"B\"", "SN1", "IPC", "V1", ""},
                                      {"198.18.1.2", "00:1a:7d:00:00:02", "Yard\r\n", "SN2", "IPC", "V1", ""}};
    QTest::newRow("inventory CSV, names with line breaks") << inventory::toCsv(odd) << 2;
    QTest::newRow("inventory JSON") << inventory::toJson("198.18.0.1", odd).toJson() << 2;
    QTest::newRow("batch report JSON") << batchreport::toJson(report).toJson() << -1;
    QTest::newRow("batch report CSV") << batchreport::toCsv(report) << -1;
    // JSON with a devices array whose items have no address is refused.
    QTest::newRow("devices without addresses") << QByteArray(R"({"devices": [{"name": "x"}]})") << -1;
}

void TestSiteFiles::onlyAnInventoryIsReadBack()
{
    QFETCH(QByteArray, content);
    QFETCH(int, devices);
    QTemporaryDir folder;
    QFile file(folder.filePath("earlier"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QList<inventory::Entry> read;
    QString why;
    // Success is expected exactly when a count is given.
    QCOMPARE(inventory::read(file.fileName(), &read, &why), devices >= 0);
    if (devices < 0) {
        // Either of two wordings is accepted as the reason for refusing.
        QVERIFY2(why.contains("not an inventory") || why.contains("neither an inventory"), qPrintable(why));
        return;
    }
    QCOMPARE(read.size(), devices);
    // The names must come back whole, line breaks and quotes included, from both the CSV and the
    // JSON form.
    QCOMPARE(read.at(0).name, QString("Gate\nNorth, \"B\""));
    QCOMPARE(read.at(1).name, QString("Yard\r\n"));
    QCOMPARE(read.at(1).ip, QString("198.18.1.2"));
}

QTEST_GUILESS_MAIN(TestSiteFiles)
#include "tst_sitefiles.moc"

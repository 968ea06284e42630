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

QTEST_GUILESS_MAIN(TestSiteFiles)
#include "tst_sitefiles.moc"

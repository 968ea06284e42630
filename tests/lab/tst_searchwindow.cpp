#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "DeviceModel.h"
#include "LabFleet.h"
#include "Vantari.h"
#include "VantariResources.h"

// The Search button through the real window, against simulated devices.
class TestSearchWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void adaptersAreOffered();
    void searchFillsTheTable();
    void secondSearchReplacesTheRows();
    void searchWithNoAnswer();
    void closeDuringSearch();

private:
    QStringList rows(int column) const;
    void searchFrom(const QString &address);
    std::unique_ptr<LabFleet> fleet;
    // Created in init and deleted in cleanup or by closeDuringSearch, which nulls it so that
    // cleanup's delete does nothing.
    Vantari *window = nullptr;
    QPushButton *searchButton = nullptr;
    QTableView *table = nullptr;
};

void TestSearchWindow::initTestCase()
{
    initVantariResources();
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>("a");
    // Lobby sets no discovery of its own. The others answer only WS-Discovery or only the private
    // search, and the last also refuses control.
    fleet->addDevice({{"address", "198.18.1.1"}, {"name", "Lobby"}});
    fleet->addDevice({{"address", "198.18.1.2"}, {"name", "Dome"}, {"discovery", QJsonArray{"wsd"}}});
    fleet->addDevice({{"address", "198.18.1.3"}, {"platform", "ENC-4"}, {"discovery", QJsonArray{"private"}}});
    fleet->addDevice({{"address", "198.18.1.4"},
                      {"discovery", QJsonArray{"wsd"}},
                      {"faults", QJsonObject{{"refuseControl", true}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

void TestSearchWindow::init()
{
    window = new Vantari;
    window->languageChange(0);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    searchButton = window->findChild<QPushButton *>("SearchBtn");
    table = window->findChild<QTableView *>("tableView");
}

void TestSearchWindow::cleanup()
{
    delete window;
    window = nullptr;
}

QStringList TestSearchWindow::rows(int column) const
{
    QStringList texts;
    // Reads each row's display text in model order, so the comparisons below check order as well
    // as content.
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts.append(table->model()->index(row, column).data().toString());
    return texts;
}

void TestSearchWindow::searchFrom(const QString &address)
{
    auto *box = window->findChild<QComboBox *>("IPSel");
    box->setCurrentText(address);
    // If the address were not among the box's items, the selection would stay where it was and
    // this check fails before a search runs from the wrong adapter.
    QCOMPARE(box->currentText(), address);
    QTest::mouseClick(searchButton, Qt::LeftButton);
    // At once: the table is empty, Search is disabled and the animation runs.
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(!searchButton->isEnabled());
    QVERIFY(window->findChild<QLabel *>("loading")->isVisible());
    QCOMPARE(window->findChild<QLabel *>("loading")->movie()->state(), QMovie::Running);
    // Search turns enabled again only when the search ends, and the wait for that is bounded at 30
    // s.
    QTRY_VERIFY_WITH_TIMEOUT(searchButton->isEnabled(), 30000);
    QVERIFY(!window->findChild<QLabel *>("loading")->isVisible());
}

void TestSearchWindow::adaptersAreOffered()
{
    auto *box = window->findChild<QComboBox *>("IPSel");
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    // The adapters, then the entry that opens the search ranges; the first adapter chosen.
    QCOMPARE(items, QStringList({"198.18.0.1", "198.19.0.1", "Ranges..."}));
    QCOMPARE(box->currentText(), QString("198.18.0.1"));
    QCOMPARE(window->findChild<QLabel *>("loading")->movie()->state(), QMovie::NotRunning);
}

void TestSearchWindow::searchFillsTheTable()
{
    searchFrom("198.18.0.1");
    // The device that answers WS-Discovery but not our information query is listed as an ONVIF device, with the
    // model its scopes name.
    QCOMPARE(rows(1), QStringList({"198.18.1.1", "198.18.1.2", "198.18.1.4", "198.18.1.3"}));
    QCOMPARE(rows(2), QStringList({"Lobby", "Dome", "IPC-HX3100", "ENC-4"}));
    auto *model = qobject_cast<DeviceModel *>(table->model());
    QCOMPARE(model->rows().at(2).onvif, true);
    QCOMPARE(model->rows().at(0).onvif, false);
    QCOMPARE(table->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!table->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
}

void TestSearchWindow::secondSearchReplacesTheRows()
{
    searchFrom("198.18.0.1");
    const QStringList first = rows(1);
    searchFrom("198.18.0.1");
    QCOMPARE(rows(1), first);
    // Still four rows after two searches: the second replaced the first's rows instead of adding
    // to them.
    QCOMPARE(table->model()->rowCount(), 4);
}

void TestSearchWindow::searchWithNoAnswer()
{
    searchFrom("198.18.0.1");
    QCOMPARE(table->model()->rowCount(), 4);
    searchFrom("198.19.0.1");
    // The earlier search's rows are cleared even though this search finds nothing.
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(searchButton->isEnabled());
    // The window says why, without holding it: the adapter, both sockets listening, nothing arrived.
    auto *why = window->findChild<QMessageBox *>("emptySearchBox");
    QVERIFY(why);
    // Polled, because the box appears without blocking after the search has already returned.
    QTRY_VERIFY(why->isVisible());
    QVERIFY2(why->text().startsWith("No device found from 198.19.0.1."), qPrintable(why->text()));
    QVERIFY(why->text().contains("Private search: listened on UDP port 8010, 0 datagram(s) arrived."));
    QVERIFY(why->text().contains("Nothing answered"));
    why->close();
    // A search that lists devices says nothing.
    searchFrom("198.18.0.1");
    // findChild finds nothing, so no box of that name stays under the window once a search lists
    // devices.
    QVERIFY(!window->findChild<QMessageBox *>("emptySearchBox"));
}

void TestSearchWindow::closeDuringSearch()
{
    QTest::mouseClick(searchButton, Qt::LeftButton);
    // Gives the search 300 ms to get under way, so the window is destroyed mid-search.
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    // The destructor must return within 1.5 s while the search is still running.
    delete window;
    window = nullptr;
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    qInfo("window closed %lld ms into a search", timer.elapsed());
}

QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"

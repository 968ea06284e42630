/*
 * Checks the settings button that DeviceDelegate draws in column 3 of a real, shown QTableView:
 * the arithmetic that centres a 20×20 square in a cell, and what presses, hover moves and key
 * events do there. Each test gets a fresh four-row model, delegate and view from init, and cleanup
 * removes them along with any override cursor, so no test inherits another's selection or cursor.
 */
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "DeviceDelegate.h"
#include "DeviceModel.h"
#include "VantariResources.h"

// Registers Qt::MouseButton as a metatype so pressInsideEmitsRowOnce_data can hold it in a column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(Qt::MouseButton)

// The settings button square and what a press on it does in a real table view.
class TestDeviceDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void squareArithmetic_data();
    void squareArithmetic();
    void pressInsideEmitsRowOnce_data();
    void pressInsideEmitsRowOnce();
    void pressOutsideSelectsRow();
    void hoverCursor();
    void nonMouseEventsAreIgnored();

private:
    QPoint squareCentre(int row) const;
    void sendMouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::NoButton);

    DeviceModel *model = nullptr;
    DeviceDelegate *delegate = nullptr;
    QTableView *view = nullptr;
};

void TestDeviceDelegate::initTestCase()
{
    initVantariResources();
}

void TestDeviceDelegate::init()
{
    model = new DeviceModel;
    for (int i = 0; i < 4; ++i)
        model->appendRow(DeviceRow{false, QString("198.18.1.%1").arg(i + 1), "IPC", -1});
    // appendRow alone does not notify the view; refresh does, so the view has its four rows before
    // it is shown.
    model->refresh();
    delegate = new DeviceDelegate;
    view = new QTableView;
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without mouse tracking the viewport gets no MouseMove while no button is held, and
    // hoverCursor would see nothing.
    view->setMouseTracking(true);
    view->setItemDelegateForColumn(3, delegate);
    view->setColumnWidth(3, 40);
    view->resize(600, 300);
    view->show();
    // visualRect gives real cell geometry only once the window is laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(view));
}

void TestDeviceDelegate::cleanup()
{
    // Override cursors stack, so popping until none is left keeps a hover cursor out of the next
    // test.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    delete view;
    delete delegate;
    delete model;
}

QPoint TestDeviceDelegate::squareCentre(int row) const
{
    const QRect cell = view->visualRect(model->index(row, 3));
    // Uses the 20×20 size the arithmetic rows check, so the point is the middle of the square a
    // press must hit.
    return DeviceDelegate::buttonSquare(cell, 20, 20).center();
}

void TestDeviceDelegate::sendMouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button)
{
    // A release carries no held buttons; a move or press carries the given one, which for
    // hoverCursor's moves is none.
    QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

void TestDeviceDelegate::squareArithmetic_data()
{
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QRect>("square");
    // Each expected square is left + (width − 20)/2, top + (height − 20)/2 in integer arithmetic:
    // (360 + 10, 35 + 5) here; 41 wide still gives 21/2 = 10, and a 15-wide cell gives −5/2 = −2,
    // so x = 98.
    QTest::newRow("40x30 at (360,35)") << QRect(360, 35, 40, 30) << QRect(370, 40, 20, 20);
    QTest::newRow("41 wide truncates") << QRect(360, 35, 41, 30) << QRect(370, 40, 20, 20);
    QTest::newRow("odd height truncates") << QRect(0, 0, 40, 31) << QRect(10, 5, 20, 20);
    QTest::newRow("narrower than button truncates toward zero") << QRect(100, 0, 15, 20) << QRect(98, 0, 20, 20);
}

void TestDeviceDelegate::squareArithmetic()
{
    QFETCH(QRect, cell);
    QFETCH(QRect, square);
    QCOMPARE(DeviceDelegate::buttonSquare(cell, 20, 20), square);
}

void TestDeviceDelegate::pressInsideEmitsRowOnce_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestDeviceDelegate::pressInsideEmitsRowOnce()
{
    QFETCH(Qt::MouseButton, button);
    QSignalSpy clicks(delegate, &DeviceDelegate::systemBtnClick);
    // mouseClick sends a press and a release, so a count of one means the pair emits just once.
    QTest::mouseClick(view->viewport(), button, Qt::NoModifier, squareCentre(2));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 2);
    // The press was swallowed: the row did not become selected.
    QVERIFY(!view->selectionModel()->isRowSelected(2, QModelIndex()));
}

void TestDeviceDelegate::pressOutsideSelectsRow()
{
    QSignalSpy clicks(delegate, &DeviceDelegate::systemBtnClick);
    const QRect cell = view->visualRect(model->index(1, 3));
    // Two pixels in from the corner is outside the square, which starts 10 pixels in for a 40-wide
    // cell.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(2, 2));
    QCOMPARE(clicks.count(), 0);
    QVERIFY(view->selectionModel()->isRowSelected(1, QModelIndex()));
}

void TestDeviceDelegate::hoverCursor()
{
    sendMouse(QEvent::MouseMove, squareCentre(0));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);

    const QRect cell = view->visualRect(model->index(0, 3));
    sendMouse(QEvent::MouseMove, cell.topLeft() + QPoint(1, 1));
    // Leaving the square removes the override altogether rather than swapping its shape.
    QVERIFY(!QApplication::overrideCursor());
}

void TestDeviceDelegate::nonMouseEventsAreIgnored()
{
    QSignalSpy clicks(delegate, &DeviceDelegate::systemBtnClick);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, 30);
    QVERIFY(!delegate->editorEvent(&key, model, option, model->index(0, 3)));
    QCOMPARE(clicks.count(), 0);
}

QTEST_MAIN(TestDeviceDelegate)
#include "tst_devicedelegate.moc"

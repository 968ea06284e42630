/*
 * Exercises DeviceModel through its public calls: a flat four-column table whose data and headers
 * depend on role and column, whose row state sets the background and the reason shown, and whose
 * check box lives only in column 0. Each test starts from an empty model built in init and watched
 * by QAbstractItemModelTester, which fails the test on any breach of the item-model rules. Signal
 * spies pin down which operations reset the model and which emit nothing.
 */
#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include "DeviceModel.h"
#include "VantariResources.h"

// The table model's answers per role and column, its operations and its header in both languages.
class TestDeviceModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void emptyModelStillHasHeader();
    void dataByRoleAndColumn_data();
    void dataByRoleAndColumn();
    void backgroundFollowsState();
    void setStateOutsideTableChangesNothing();
    void setDataCheckState_data();
    void setDataCheckState();
    void setDataOnInvalidIndex();
    void flagsPerColumn();
    void checkAllAndUncheckAll();
    void appendNotifiesOnlyOnRefresh();
    void headerInChinese();
    void rowSaysWhy_data();
    void rowSaysWhy();

private:
    void fill(int rows);
    DeviceModel *model = nullptr;
};

void TestDeviceModel::initTestCase()
{
    initVantariResources();
}

void TestDeviceModel::init()
{
    // Frees the previous test's model; the tester, parented to the model, goes with it.
    delete model;
    model = new DeviceModel(this);
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

void TestDeviceModel::fill(int rows)
{
    for (int i = 0; i < rows; ++i)
        model->appendRow(DeviceRow{false, QString("198.18.1.%1").arg(i + 1), QString("TYPE-%1").arg(i), -1});
    // One refresh after all appends: appendNotifiesOnlyOnRefresh shows the appends alone emit
    // nothing.
    model->refresh();
}

void TestDeviceModel::emptyModelStillHasHeader()
{
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString());
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("IP"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Type"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QString("Setting"));
    // 132 is Qt::AlignCenter, AlignHCenter (4) plus AlignVCenter (128); headers answer before any
    // row exists.
    QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(model->headerData(0, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 132);
    // The vertical header carries alignment but no text, and no section has a tooltip.
    QVERIFY(!model->headerData(1, Qt::Vertical).isValid());
    QVERIFY(!model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

void TestDeviceModel::dataByRoleAndColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("display 0") << 0 << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("display 1") << 1 << int(Qt::DisplayRole) << QVariant(QString("198.18.1.2"));
    QTest::newRow("display 2") << 2 << int(Qt::DisplayRole) << QVariant(QString("TYPE-1"));
    QTest::newRow("display 3") << 3 << int(Qt::DisplayRole) << QVariant(QString());
    for (int c = 0; c < 4; ++c)
        QTest::addRow("alignment %d", c) << c << int(Qt::TextAlignmentRole) << QVariant(132);
    // Only column 0 answers CheckStateRole, 0 being Qt::Unchecked for a fresh row.
    QTest::newRow("check 0") << 0 << int(Qt::CheckStateRole) << QVariant(0);
    QTest::newRow("check 1 invalid") << 1 << int(Qt::CheckStateRole) << QVariant();
    QTest::newRow("check 3 invalid") << 3 << int(Qt::CheckStateRole) << QVariant();
    QTest::newRow("new row has no background") << 2 << int(Qt::BackgroundRole) << QVariant();
    QTest::newRow("tooltip invalid") << 1 << int(Qt::ToolTipRole) << QVariant();
    // The model offers nothing for EditRole, matching flags with no editable bit.
    QTest::newRow("edit role invalid") << 1 << int(Qt::EditRole) << QVariant();
}

void TestDeviceModel::dataByRoleAndColumn()
{
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    fill(3);
    const QVariant value = model->data(model->index(1, column), role);
    // Compares validity first, then the string form, so an expected invalid value needs no string.
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(value.toString(), expected.toString());
    // An invalid index answers no role at all.
    QVERIFY(!model->data(QModelIndex(), role).isValid());
}

void TestDeviceModel::backgroundFollowsState()
{
    fill(2);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    model->setState(1, 1);
    // setState resets the whole model rather than emitting dataChanged for the row.
    QCOMPARE(resets.count(), 1);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(model->data(model->index(1, c), Qt::BackgroundRole).value<QColor>(), QColor(75, 174, 79));
    QVERIFY(!model->data(model->index(0, 0), Qt::BackgroundRole).isValid());

    model->setState(1, 0);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(model->data(model->index(1, c), Qt::BackgroundRole).value<QColor>(), QColor(243, 66, 53));
    // The red is fully opaque.
    QCOMPARE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>().alpha(), 255);

    // Upgraded but not seen back: amber, never the success green, and the row says why.
    model->setState(1, 2);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(model->data(model->index(1, c), Qt::BackgroundRole).value<QColor>(), QColor(230, 150, 0));
    QVERIFY(!model->data(model->index(1, 1), Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!model->data(model->index(0, 1), Qt::ToolTipRole).isValid());

    model->setState(1, 3);
    // State 3 leaves the row without a background again.
    QVERIFY(!model->data(model->index(1, 3), Qt::BackgroundRole).isValid());
}

void TestDeviceModel::setStateOutsideTableChangesNothing()
{
    fill(1);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    // With one row, index 1 is past the end and −1 before the start: neither resets nor touches
    // row 0.
    model->setState(1, 1);
    model->setState(-1, 1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(model->rows().at(0).state, -1);
}

void TestDeviceModel::setDataCheckState_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("checkedAfter");

    QTest::newRow("check") << 0 << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked)) << true;
    // Only Qt::Checked checks; PartiallyChecked stores unchecked, read back as 0.
    QTest::newRow("partial unchecks") << 0 << int(Qt::CheckStateRole) << QVariant(int(Qt::PartiallyChecked)) << false;
    QTest::newRow("uncheck") << 0 << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked)) << false;
    QTest::newRow("column 1 changes nothing") << 1 << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked)) << true;
    QTest::newRow("edit role changes nothing") << 0 << int(Qt::EditRole) << QVariant(int(Qt::Unchecked)) << true;
}

void TestDeviceModel::setDataCheckState()
{
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, checkedAfter);
    fill(1);
    // Checks the row first so the unchecking rows show a change.
    model->checkAll();
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    // setData returns true even where it changes nothing, and as the spy shows, it emits no
    // dataChanged.
    QVERIFY(model->setData(model->index(0, column), value, role));
    QCOMPARE(model->rows().at(0).checked, checkedAfter);
    QCOMPARE(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), checkedAfter ? 2 : 0);
    QCOMPARE(changes.count(), 0);
}

void TestDeviceModel::setDataOnInvalidIndex()
{
    QVERIFY(!model->setData(QModelIndex(), int(Qt::Checked), Qt::CheckStateRole));
    QVERIFY(!model->setData(model->index(5, 0), int(Qt::Checked), Qt::CheckStateRole));
}

void TestDeviceModel::flagsPerColumn()
{
    fill(1);
    QCOMPARE(int(model->flags(QModelIndex())), 0);
    // 49 is ItemIsSelectable (1), ItemIsUserCheckable (16) and ItemIsEnabled (32); the other
    // columns drop the checkable bit for 33.
    QCOMPARE(int(model->flags(model->index(0, 0))), 49);
    for (int c = 1; c < 4; ++c)
        QCOMPARE(int(model->flags(model->index(0, c))), 33);
}

void TestDeviceModel::checkAllAndUncheckAll()
{
    fill(3);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    model->checkAll();
    for (const DeviceRow &row : model->rows())
        QVERIFY(row.checked);
    model->setData(model->index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    model->uncheckAll();
    for (const DeviceRow &row : model->rows())
        QVERIFY(!row.checked);
    // One reset each from checkAll and uncheckAll; the setData between them adds none.
    QCOMPARE(resets.count(), 2);
}

void TestDeviceModel::appendNotifiesOnlyOnRefresh()
{
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
    fill(4);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(model->rowCount(), 4);
    // A flat table: no item has children.
    QCOMPARE(model->rowCount(model->index(0, 0)), 0);
    model->clear();
    QCOMPARE(model->rowCount(), 0);
    // clear resets too, so views drop their rows at once.
    QCOMPARE(resets.count(), 2);
}

void TestDeviceModel::headerInChinese()
{
    QTranslator chinese;
    QVERIFY(chinese.load(":/trans/vantari_zh.qm"));
    // The header is translated at each call, so installing the translator needs no model signal.
    QCoreApplication::installTranslator(&chinese);
    // The IP header stays the same in both languages.
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("IP"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("类型"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("设置"));
    QCoreApplication::removeTranslator(&chinese);
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QString("Setting"));
}

void TestDeviceModel::rowSaysWhy_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("shown");
    // Chinese wraps the reason in full-width parentheses, English in ASCII ones with a space.
    QTest::newRow("failed") << int(DeviceModel::Failed) << false << "failed (login refused)";
    QTest::newRow("amber") << int(DeviceModel::CheckByHand) << false << "check by hand (login refused)";
    QTest::newRow("amber, Chinese") << int(DeviceModel::CheckByHand) << true
                                    << QString::fromUtf8("请手动检查（login refused）");
    QTest::newRow("failed, Chinese") << int(DeviceModel::Failed) << true << QString::fromUtf8("失败（login refused）");
}

void TestDeviceModel::rowSaysWhy()
{
    QFETCH(int, state);
    QFETCH(bool, chinese);
    QFETCH(QString, shown);
    QTranslator translator;
    QVERIFY(translator.load(":/trans/vantari_zh.qm"));
    // The translator is loaded in both rows but installed only for Chinese, so the English rows
    // use the source text.
    if (chinese)
        QCoreApplication::installTranslator(&translator);
    fill(2);
    // The reason is the report's, in its words; the row's tooltip and its type cell both carry it.
    model->setState(1, state, "login refused");
    // The stored type stays bare; the reason is added only when column 2 is displayed.
    const QString type = model->rows().at(1).type;
    // The tooltip keeps its sentence for an amber row, and adds the reason.
    const QString tip = model->data(model->index(1, 1), Qt::ToolTipRole).toString();
    // A failed row's tooltip is exactly the state and reason; an amber row's is longer and ends
    // with the reason.
    if (state == DeviceModel::Failed)
        QCOMPARE(tip, shown);
    else
        QVERIFY2(tip.endsWith(chinese ? QString::fromUtf8("（login refused）") : QString(" (login refused)")) &&
                     tip.size() > shown.size(),
                 qPrintable(tip));
    QCOMPARE(model->data(model->index(1, 2)).toString(),
             (chinese ? QString::fromUtf8("%1：%2") : QString("%1: %2")).arg(type, shown));
    // A success carries none, and neither does the next verdict's row.
    model->setState(1, DeviceModel::Succeeded, "rebooted into V6");
    // A success shows the bare type, dropping the earlier reason even though one is passed.
    QCOMPARE(model->data(model->index(1, 2)).toString(), type);
    QCoreApplication::removeTranslator(&translator);
}

QTEST_GUILESS_MAIN(TestDeviceModel)
#include "tst_devicemodel.moc"

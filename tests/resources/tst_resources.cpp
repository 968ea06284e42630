/*
 * Checks that the compiled-in resources are present and correct. Images must load at exact pixel
 * sizes, the loading GIF must have six frames of 70 ms that loop forever, and the English and
 * Chinese translation files under :/trans must give the expected text for each context and source.
 * initTestCase registers the resources before any test runs, and each _data function feeds rows to
 * the test of the same name. The Chinese table is checked in full, one row per entry.
 */
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QTranslator>
#include <QtTest>

#include "VantariResources.h"

// Every compiled-in image at its size, the animation's timing, and the two translations.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so the ":/" paths used below can be found.
    void initTestCase() { initVantariResources(); }
    void imageSizes_data();
    void imageSizes();
    void loadingAnimation();
    void translations_data();
    void translations();
    void wholeChineseTable_data();
    void wholeChineseTable();
};

// Sizes are width by height in pixels. The min and close images are 20 by 10, unlike the square
// setting icons.
void TestResources::imageSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("setting") << ":/icon/Resources/setting.png" << QSize(20, 20);
    QTest::newRow("setting hover") << ":/icon/Resources/setting_hover.png" << QSize(20, 20);
    QTest::newRow("min") << ":/icon/Resources/min.png" << QSize(20, 10);
    QTest::newRow("close") << ":/icon/Resources/CLOSE.png" << QSize(20, 10);
    QTest::newRow("logo") << ":/icon/Resources/m_logo.png" << QSize(75, 46);
    QTest::newRow("en flag") << ":/icon/Resources/en.png" << QSize(64, 64);
    QTest::newRow("zh flag") << ":/icon/Resources/zh.png" << QSize(64, 64);
    QTest::newRow("loading") << ":/icon/Resources/loading.gif" << QSize(21, 19);
}

void TestResources::imageSizes()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QImage image(path);
    // A null image means the path is missing or cannot be decoded. The path is printed to show
    // which one.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

void TestResources::loadingAnimation()
{
    QMovie movie(":/icon/Resources/loading.gif");
    QVERIFY(movie.isValid());
    QCOMPARE(movie.frameCount(), 6);
    QCOMPARE(movie.loopCount(), -1); // loops without end
    // The reader gives each frame's own delay, independent of any playback clock.
    QImageReader reader(":/icon/Resources/loading.gif");
    QImage previous;
    // Each frame must decode, carry a 70 ms delay and differ from the frame before it, so the
    // animation never holds the same picture twice in a row.
    for (int i = 0; i < 6; ++i) {
        const QImage frame = reader.read();
        QVERIFY2(!frame.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(reader.nextImageDelay(), 70);
        // The first frame is compared with a null image, so for that frame this only requires it
        // to be non-null.
        QVERIFY(frame != previous);
        previous = frame;
    }
}

// An empty expected value means translate found no finished translation for that pair, so the
// program shows the English source.
void TestResources::translations_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en has no translations") << "vantari_en"
                                            << "VantariClass"
                                            << "Search"
                                            << "";
    QTest::newRow("zh form") << "vantari_zh"
                             << "VantariClass"
                             << "Start" << QString::fromUtf8("确认");
    QTest::newRow("zh unfinished stays English") << "vantari_zh"
                                                 << "VantariClass"
                                                 << "Onvif"
                                                 << "";
    // The lookup matches the exact source text, so this entry is found only with its trailing
    // space.
    QTest::newRow("zh message, trailing space kept") << "vantari_zh"
                                                     << "Vantari"
                                                     << "Update success " << QString::fromUtf8("升级成功");
    // The Chinese parameter filter drops the "(*.txt)" pattern while the firmware filter keeps
    // "(*.bin)". Both forms are pinned here.
    QTest::newRow("zh dialog filter has no pattern") << "vantari_zh"
                                                     << "DeviceInfo"
                                                     << "Parameter Files (*.txt)" << QString::fromUtf8("参数文件");
    QTest::newRow("zh firmware filter keeps pattern") << "vantari_zh"
                                                      << "Vantari"
                                                      << "Fireware Files (*.bin)" << QString::fromUtf8("固件(*.bin)");
}

void TestResources::translations()
{
    QFETCH(QString, file);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    QVERIFY(translator.load(":/trans/" + file + ".qm"));
    // translate takes char pointers, so the context is passed as Latin-1 and the source as UTF-8
    // bytes.
    QCOMPARE(translator.translate(context.toLatin1().constData(), source.toUtf8().constData()), expected);
}

// Every entry becomes a row named after its context and source, so a failure points to the exact
// entry.
void TestResources::wholeChineseTable_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // Every entry of the Chinese translation; an empty translation stays English on screen.
    struct Entry
    {
        const char *context;
        const char *source;
        const char *chinese;
    };
    // The entries with an empty Chinese text ("...", "0", "Onvif", "IP", "DHCP") must come back
    // empty. Two entries keep their English text unchanged as their translation.
    static const Entry table[] = {
        {"VantariClass", "(Product Version)", "(生产版本)"},
        {"VantariClass", "...", ""},
        {"VantariClass", "0", ""},
        {"VantariClass", "Devices", "设备列表"},
        {"VantariClass", "Fail:", "失败："},
        {"VantariClass", "Import Profile", "导入配置文件"},
        {"VantariClass", "Language", "语言"},
        {"VantariClass", "Onvif", ""},
        {"VantariClass", "Protocol", "协议"},
        {"VantariClass", "Search", "搜索"},
        {"VantariClass", "Vantari", "Vantari"},
        {"VantariClass", "Start", "确认"},
        {"VantariClass", "Success:", "成功："},
        {"VantariClass", "Upgrade", "升级"},
        {"VantariClass", "backup", "备份"},
        {"VantariClass", "v1.0.15", "v1.0.15"},
        {"Vantari", "Failed to connect to camera", "连接摄像机失败"},
        {"Vantari", "Fireware Files (*.bin)", "固件(*.bin)"},
        {"Vantari", "Import Device", "导入配置文件"},
        {"Vantari", "Please select one device ", "请选择一个设备"},
        {"Vantari", "Update failed !!!", "升级失败！！！"},
        {"Vantari", "Update success ", "升级成功"},
        {"Vantari", "Update success but reboot failed ", "升级成功但重启失败，请手动重启"},
        {"Vantari", "Upgrate Device", "升级设备"},
        {"Vantari", "error", "错误"},
        {"Vantari", "information", "提示"},
        {"Vantari", "open file error", "打开文件失败"},
        {"Vantari", "save Fireware", "备份固件"},
        {"DeviceModel", "IP", ""},
        {"DeviceModel", "Setting", "设置"},
        {"DeviceModel", "Type", "类型"},
        {"DeviceInfo", "Account", "账号"},
        {"DeviceInfo", "Assign", "配置方式"},
        {"DeviceInfo", "Close Page", "关闭页面"},
        {"DeviceInfo", "DHCP", ""},
        {"DeviceInfo", "Device Firmware", "软件版本"},
        {"DeviceInfo", "Device Name", "设备名称"},
        {"DeviceInfo", "DeviceInfo", "设备信息"},
        {"DeviceInfo", "Error", "错误"},
        {"DeviceInfo", "Error: Default gateway is not correct", "错误：默认网关格式不正确"},
        {"DeviceInfo", "Error: IP address is not correct", "错误：IP地址格式不正确"},
        {"DeviceInfo", "Factory Reset failed", "恢复出厂设置失败"},
        {"DeviceInfo", "Factory Reset success", "恢复出厂设置成功"},
        {"DeviceInfo", "Factory Set", "出厂设置"},
        {"DeviceInfo", "Gateway", "默认网关"},
        {"DeviceInfo", "Generate Profile", "生成配置文件"},
        {"DeviceInfo", "IP Address", "IP地址"},
        {"DeviceInfo", "MAC Generation", "MAC生成"},
        {"DeviceInfo", "Manual", "手动"},
        {"DeviceInfo", "Parameter Files (*.txt)", "参数文件"},
        {"DeviceInfo", "Password", "密码"},
        {"DeviceInfo", "Physical Address", "物理地址"},
        {"DeviceInfo", "Preferred DNS", "首选DNS"},
        {"DeviceInfo", "Reset", "重置"},
        {"DeviceInfo", "Save", "提示"},
        {"DeviceInfo", "Save error", "保存错误"},
        {"DeviceInfo", "Save succes", "保存成功"},
        {"DeviceInfo", "Serial Number", "序列号"},
        {"DeviceInfo", "Setting", "设置"},
        {"DeviceInfo", "Setting failed", "设置失败"},
        {"DeviceInfo", "Setting success, please re-search", "设置成功，请重新搜索"},
        {"DeviceInfo", "Subnet Mask", "子网掩码"},
        {"DeviceInfo", "save parameter", "保存参数"},
    };
    // addRow builds the row name from the context and source. The source and Chinese texts are
    // decoded from UTF-8.
    for (const Entry &entry : table)
        QTest::addRow("%s: %s", entry.context, entry.source)
            << entry.context << QString::fromUtf8(entry.source) << QString::fromUtf8(entry.chinese);
}

void TestResources::wholeChineseTable()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    // The file is loaded again for each row, so a missing file fails every row rather than only
    // the first.
    QVERIFY(translator.load(":/trans/vantari_zh.qm"));
    QCOMPARE(translator.translate(context.toLatin1().constData(), source.toUtf8().constData()), expected);
}

// Runs initTestCase first, then each test once for each of its data rows.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"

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
    void initTestCase() { initVantariResources(); }
    void imageSizes_data();
    void imageSizes();
    void loadingAnimation();
    void translations_data();
    void translations();
};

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
    for (int i = 0; i < 6; ++i) {
        const QImage frame = reader.read();
        QVERIFY2(!frame.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(reader.nextImageDelay(), 70);
        QVERIFY(frame != previous);
        previous = frame;
    }
}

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
    QTest::newRow("zh message, trailing space kept") << "vantari_zh"
                                                     << "Vantari"
                                                     << "Update success " << QString::fromUtf8("升级成功");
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
    QCOMPARE(translator.translate(context.toLatin1().constData(), source.toUtf8().constData()), expected);
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"

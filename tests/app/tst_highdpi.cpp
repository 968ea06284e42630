#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QtTest>

#include "LayoutCheck.h"
#include "Vantari.h"
#include "VantariResources.h"

// The window at a laptop's display scaling (125 %, 150 %): the whole form scales, and no text is cut or runs into
// another widget, in either language. The scale comes from the platform: QT_SCALE_FACTOR here, the screen's DPI
// under Windows (and Wine); VANTARI_EXPECT_SCALE says which one the run was given.
class TestHighDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingClippedOrOverlapping_data();
    void nothingClippedOrOverlapping();
};

void TestHighDpi::initTestCase()
{
    // Qt's minimal platform (the Windows build's headless tests) draws with no real font; texts are measured on the
    // platforms that have them (offscreen here, Windows' own under Wine in tst_windowsbuild).
    if (QGuiApplication::platformName() == QLatin1String("minimal"))
        QSKIP("no real fonts on the minimal platform");
    initVantariResources();
}

void TestHighDpi::nothingClippedOrOverlapping_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Chinese") << 1;
}

void TestHighDpi::nothingClippedOrOverlapping()
{
    QFETCH(int, language);
    Vantari window;
    window.languageChange(language);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const qreal expected = qEnvironmentVariableIsSet("VANTARI_EXPECT_SCALE")
                               ? qEnvironmentVariable("VANTARI_EXPECT_SCALE").toDouble()
                               : window.devicePixelRatioF();
    // The scale asked for, times the screen's own small excess over 96 DPI where it has one (Qt's offscreen screen
    // says 100 DPI).
    const qreal scale = window.devicePixelRatioF();
    QVERIFY2(scale >= expected - 0.01 && scale < expected * 1.1,
             qPrintable(QString("scale %1, expected %2").arg(scale).arg(expected)));
    // The form keeps its layout in logical pixels; the screen gets it scaled whole.
    QCOMPARE(window.size(), QSize(600, 500));
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.width(), qRound(600 * scale));
    const QStringList clipped = testsupport::clippedTexts(&window);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    // The group's title stays above the address box, where the installer looks for it.
    auto *group = window.findChild<QGroupBox *>("groupBox");
    auto *address = window.findChild<QComboBox *>("IPSel");
    QVERIFY(group->fontMetrics().height() <= address->y());
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR"))
        shot.save(QString("%1/vantari-scale-%2-%3.png")
                      .arg(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR"))
                      .arg(int(expected * 100))
                      .arg(language ? "zh" : "en"));
}

int main(int argc, char *argv[])
{
    // As the program's own main does, before the application object exists.
    Vantari::prepareScreenScaling();
    QApplication app(argc, argv);
    TestHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdpi.moc"

#include "window/placement.h"

#include "main_window.h"
#include "wait_until.h"
#include "ws/toolkit/toolkit_window_system.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <limits>

using namespace swatchling;

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void centresTheWholeWindowWhereItFits_data();
    void centresTheWholeWindowWhereItFits();
    void centresToTheDevicePixel_data();
    void centresToTheDevicePixel();
    void mapsPlacesToDevicePixelsAndBack_data();
    void mapsPlacesToDevicePixelsAndBack();
    void opensOnTheMonitorUnderThePointerElseThePrimary_data();
    void opensOnTheMonitorUnderThePointerElseThePrimary();
};

void PlacementTest::centresTheWholeWindowWhereItFits_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
    QTest::addColumn<QPoint>("client");  // where the 132 x 172 client area starts

    constexpr int kMax = std::numeric_limits<int>::max();
    const QMargins openbox(1, 20, 1, 1); // whole window 134 x 193
    QTest::newRow("no frame") << QRect(0, 0, 1024, 768) << QMargins() << QPoint(446, 298);
    QTest::newRow("framed") << QRect(0, 0, 1024, 768) << QMargins(10, 30, 10, 10)
                            << QPoint(446, 308);
    QTest::newRow("rounded down") << QRect(0, 0, 1025, 769) << QMargins() << QPoint(446, 298);
    QTest::newRow("below a panel") << QRect(0, 32, 1024, 736) << QMargins() << QPoint(446, 314);
    QTest::newRow("second monitor") << QRect(1024, 0, 1024, 768) << openbox << QPoint(1470, 307);
    QTest::newRow("monitor left of the origin")
        << QRect(-1280, -200, 1280, 1024) << QMargins() << QPoint(-706, 226);
    QTest::newRow("just fits") << QRect(0, 0, 134, 193) << openbox << QPoint(1, 20);
    // The frame's top-left at the area's along the axis that is too short,
    // centred along the other.
    QTest::newRow("too narrow") << QRect(0, 0, 133, 768) << openbox << QPoint(1, 307);
    QTest::newRow("too short") << QRect(0, 0, 1024, 192) << openbox << QPoint(446, 20);
    QTest::newRow("too small") << QRect(0, 0, 100, 100) << openbox << QPoint(1, 20);
    QTest::newRow("too small, second monitor")
        << QRect(1024, 200, 100, 100) << openbox << QPoint(1025, 220);
    // Frames that cannot be the one the window gets: the client area alone.
    QTest::newRow("frame wider than the area")
        << QRect(0, 0, 1024, 768) << QMargins(600, 0, 600, 0) << QPoint(446, 298);
    QTest::newRow("frame taller than the area")
        << QRect(0, 0, 1024, 768) << QMargins(0, 400, 0, 400) << QPoint(446, 298);
    QTest::newRow("frame of the largest ints")
        << QRect(0, 0, 1024, 768) << QMargins(kMax, kMax, kMax, kMax) << QPoint(446, 298);
    QTest::newRow("one side the largest int")
        << QRect(0, 0, 100, 100) << QMargins(0, kMax, 0, 0) << QPoint(0, 0);
    // As Windows tells a fixed dialog's frame before it is shown.
    QTest::newRow("sides below zero")
        << QRect(0, 0, 1024, 768) << QMargins(-1, 22, -1, -1) << QPoint(446, 309);
}

void PlacementTest::centresTheWholeWindowWhereItFits()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, client);
    QCOMPARE(CentredClientPosition(available, QSize(132, 172), frame), client);
}

// A frame told in device pixels, as X11 window managers tell it: the whole
// window centred to half a device pixel, the area and the client area given
// in the toolkit's pixels.
void PlacementTest::centresToTheDevicePixel_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("origin"); // the screen's top-left
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("frame"); // in device pixels
    QTest::addColumn<QPoint>("client");  // in device pixels

    constexpr int kMax = std::numeric_limits<int>::max();
    const QMargins openbox(1, 20, 1, 1);  // whole window 266 x 365 at 2
    const QMargins metacity(0, 37, 0, 0); // 264 x 381 at 2
    // At 1, as the toolkit's pixels place it.
    QTest::newRow("1, second monitor")
        << QRect(1024, 0, 1024, 768) << QPoint(1024, 0) << 1.0 << openbox << QPoint(1470, 307);
    // Half a device pixel above the middle, not the whole scaled pixel that
    // placing in scaled pixels and a frame of 10 scaled pixels would give.
    QTest::newRow("2, thin frame")
        << QRect(0, 0, 512, 384) << QPoint() << 2.0 << openbox << QPoint(380, 221);
    QTest::newRow("2, tall title bar")
        << QRect(0, 0, 512, 384) << QPoint() << 2.0 << metacity << QPoint(380, 230);
    QTest::newRow("2, below a panel")
        << QRect(0, 16, 512, 368) << QPoint() << 2.0 << openbox << QPoint(380, 237);
    QTest::newRow("2, second monitor")
        << QRect(1024, 0, 512, 384) << QPoint(1024, 0) << 2.0 << openbox << QPoint(1404, 221);
    QTest::newRow("2, monitor left of the origin")
        << QRect(-1280, -200, 640, 512) << QPoint(-1280, -200) << 2.0 << openbox
        << QPoint(-772, 149);
    QTest::newRow("2, too small") << QRect(100, 0, 50, 50) << QPoint() << 2.0 << openbox
                                  << QPoint(201, 20);
    QTest::newRow("2, frame of the largest ints")
        << QRect(0, 0, 512, 384) << QPoint() << 2.0 << QMargins(kMax, kMax, kMax, kMax)
        << QPoint(380, 212);
    // 1024 x 768 at 1.5 is 683 x 512 of the toolkit's pixels: 1025 device
    // pixels wide as it maps them back.
    QTest::newRow("1.5") << QRect(0, 0, 683, 512) << QPoint() << 1.5 << openbox << QPoint(413, 264);
    QTest::newRow("3") << QRect(0, 0, 341, 256) << QPoint() << 3.0 << openbox << QPoint(313, 135);
}

void PlacementTest::centresToTheDevicePixel()
{
    QFETCH(QRect, available);
    QFETCH(QPoint, origin);
    QFETCH(qreal, ratio);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, client);
    QCOMPARE(CentredClientDevicePosition(available, QSize(132, 172), frame, {origin, ratio}),
             client);
}

void PlacementTest::mapsPlacesToDevicePixelsAndBack_data()
{
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("place");   // in the toolkit's pixels
    QTest::addColumn<QPoint>("device");  // where the toolkit maps it
    QTest::addColumn<QPoint>("odd");     // a device pixel between two places
    QTest::addColumn<QPoint>("nearest"); // the place nearest it

    QTest::newRow("1") << QPoint(1024, 0) << 1.0 << QPoint(1470, 307) << QPoint(1470, 307)
                       << QPoint(1471, 308) << QPoint(1471, 308);
    QTest::newRow("2") << QPoint() << 2.0 << QPoint(190, 110) << QPoint(380, 220)
                       << QPoint(379, 221) << QPoint(190, 111);
    QTest::newRow("2, second monitor")
        << QPoint(1024, 0) << 2.0 << QPoint(1214, 110) << QPoint(1404, 220) << QPoint(1405, 221)
        << QPoint(1215, 111);
    QTest::newRow("2, left of the origin")
        << QPoint(-1280, -200) << 2.0 << QPoint(-1024, -100) << QPoint(-768, 0) << QPoint(-767, -1)
        << QPoint(-1023, -100);
    QTest::newRow("1.5") << QPoint() << 1.5 << QPoint(275, 175) << QPoint(413, 263)
                         << QPoint(412, 264) << QPoint(275, 176);
}

void PlacementTest::mapsPlacesToDevicePixelsAndBack()
{
    QFETCH(QPoint, origin);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, place);
    QFETCH(QPoint, device);
    QFETCH(QPoint, odd);
    QFETCH(QPoint, nearest);
    const ScreenPixels pixels{origin, ratio};
    QCOMPARE(pixels.ToDevice(place), device);
    QCOMPARE(pixels.FromDevice(device), place);
    QCOMPARE(pixels.FromDevice(odd), nearest);
}

// On two monitors (two_screens.json): "primary", 1024 x 768 at (900, 0), and
// "second", 800 x 600 at (0, 100), on its left; nothing between x 800 and 900.
void PlacementTest::opensOnTheMonitorUnderThePointerElseThePrimary_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QString>("screen");

    QTest::newRow("on the primary") << QPoint(1800, 700) << QStringLiteral("primary");
    QTest::newRow("on the other one") << QPoint(10, 650) << QStringLiteral("second");
    QTest::newRow("between the two") << QPoint(850, 300) << QStringLiteral("primary");
    QTest::newRow("above the other one") << QPoint(10, 50) << QStringLiteral("primary");
}

void PlacementTest::opensOnTheMonitorUnderThePointerElseThePrimary()
{
    QFETCH(QPoint, pointer);
    QFETCH(QString, screen);
    QCOMPARE(QGuiApplication::screens().size(), 2); // the platform as the test runs it

    QCursor::setPos(pointer);
    WAIT_UNTIL_COMPARE(QCursor::pos(), pointer);
    QCOMPARE(ScreenToOpenOn()->name(), screen);

    ToolkitWindowSystem windowSystem;

    frmMain window(windowSystem);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QScreen *const target = ScreenToOpenOn();
    const QRect area = target->availableGeometry();
    const QRect whole = window.frameGeometry();
    QVERIFY2(area.contains(whole), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5")
                                                  .arg(whole.x())
                                                  .arg(whole.y())
                                                  .arg(whole.width())
                                                  .arg(whole.height())
                                                  .arg(target->name())));
    QVERIFY(qAbs(whole.center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(whole.center().y() - area.center().y()) <= 1);
    WAIT_UNTIL_COMPARE(window.screen()->name(), screen);
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"

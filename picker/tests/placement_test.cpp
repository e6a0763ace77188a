#include "placement.h"

#include "main_window.h"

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
    QTRY_COMPARE(QCursor::pos(), pointer);
    QCOMPARE(ScreenToOpenOn()->name(), screen);

    frmMain window;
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
    QTRY_COMPARE(window.screen()->name(), screen);
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"

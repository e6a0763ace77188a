#include "event_storm.h"
#include "main_window.h"
#include "qt_text.h"
#include "ws/toolkit/toolkit_window_system.h"

#include <QtTest>

using namespace swatchling;
using namespace swatchling::testing;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false; // the sanitizer holds freed memory back
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

class StormTest : public QObject {
    Q_OBJECT

private slots:
    void manyMovesAndCopiesStayRightAndGrowNothing();
};

void StormTest::manyMovesAndCopiesStayRightAndGrowNothing()
{
    ToolkitWindowSystem windowSystem;
    frmMain window(windowSystem);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const StormResult result = RunEventStorm(window, 60'000, 600);
    QCOMPARE(result.wrongSelections, 0);
    QCOMPARE(result.wrongCopies, 0);
    QCOMPARE(window.SelectedSwatch(), result.lastSwatch);
    const auto text = CopyTextOf(result.lastSwatch);
    QCOMPARE(QGuiApplication::clipboard()->text(), ToQString(*text));

    if (kMemoryIsMeasurable) {
        const long growth = result.residentAtEndKiB - result.residentAfterWarmUpKiB;
        QVERIFY2(growth < 256,
                 qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg(growth)));
    }
}

QTEST_MAIN(StormTest)
#include "storm_test.moc"

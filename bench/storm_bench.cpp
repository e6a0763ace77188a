// The event storm at full size: one million palette pointer moves and ten
// thousand Copy presses and releases through the platform's mouse path on
// the offscreen platform. Prints whether selection and clipboard stayed
// right, the resident memory's growth after the first thousand events, and
// the time per event.
#include "event_storm.h"
#include "main_window.h"
#include "ws/toolkit/toolkit_window_system.h"

#include <QApplication>
#include <QtTest/qtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const long moves = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const long copies = argc > 2 ? std::atol(argv[2]) : 10'000;

    swatchling::ToolkitWindowSystem windowSystem;

    swatchling::frmMain window(windowSystem);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "storm_bench: the window never showed\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto result = swatchling::testing::RunEventStorm(window, moves, copies);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long events = moves + 3 * copies;
    const bool right = result.wrongSelections == 0 && result.wrongCopies == 0 &&
                       window.SelectedSwatch() == result.lastSwatch;
    std::printf("event storm: %ld palette moves, %ld copies (%ld events) in %.2f s, %.2f us an "
                "event\n",
                moves, copies, events, seconds, seconds * 1e6 / static_cast<double>(events));
    std::printf("  selection and clipboard right throughout: %s (%d wrong selections, %d wrong "
                "copies)\n",
                right ? "yes" : "NO", result.wrongSelections, result.wrongCopies);
    std::printf("  resident memory: %ld KiB after the first 1000 events, %ld KiB at the end, "
                "growth %ld KiB (goal: under 256)\n",
                result.residentAfterWarmUpKiB, result.residentAtEndKiB,
                result.residentAtEndKiB - result.residentAfterWarmUpKiB);
    return right ? 0 : 1;
}

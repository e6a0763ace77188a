// A storm of real pointer events on a shown window: palette moves with Copy
// presses and releases among them, each through the platform's own mouse
// path. Shared by the storm test and the storm benchmark.
#pragma once

#include "look.h"
#include "main_window.h"
#include "qt_text.h"
#include "swatch_grid.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QWindow>
#include <QtTest/qtestmouse.h>

#include <cstdio>
#include <unistd.h>

namespace swatchling::testing {

inline long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct StormResult {
    SwatchNumber lastSwatch = kNoSwatch; // the swatch the last palette move was over
    int wrongSelections = 0;             // copies made while the selection was not it
    int wrongCopies = 0;                 // copies that left another text
    long residentAfterWarmUpKiB = 0;
    long residentAtEndKiB = 0;
};

// Runs `moves` palette moves, and a Copy press and release (left, right and
// middle buttons in turn) after every `moves / copies` of them. The window
// must be shown and exposed.
inline StormResult RunEventStorm(frmMain &window, long moves, long copies)
{
    constexpr long kWarmUpEvents = 1000;
    QWindow *const handle = window.windowHandle();
    const QPointF origin(handle->mapToGlobal(QPoint(0, 0)));
    int timestamp = 1;
    Qt::MouseButtons held;
    const auto send = [&](QPointF at, QEvent::Type type, Qt::MouseButton button) {
        timestamp += type == QEvent::MouseButtonRelease ? 1000 : 1; // never a double-click
        qt_handleMouseEvent(handle, at, origin + at, held, button, type, Qt::NoModifier, timestamp);
        QCoreApplication::processEvents();
    };

    StormResult result;
    const long every = copies > 0 ? moves / copies : moves + 1;
    const QPointF copyCentre(kCopyLeft + kCopyWidth / 2.0, kCopyTop + kCopyHeight / 2.0);
    constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    long events = 0;
    for (long i = 0; i < moves; ++i) {
        // A stride of 37 walks all 72 swatches; the quarter-pixel offsets keep
        // every position new, so the platform drops none of the moves.
        const long n = (i * 37) % 72;
        const double jitter = static_cast<double>(i % 7) * 0.25;
        const QPointF at(kPaletteBorderWidth + 16.0 * static_cast<double>(n / 9) + 4 + jitter,
                         kPaletteBorderWidth + 16.0 * static_cast<double>(n % 9) + 4 + jitter);
        send(at, QEvent::MouseMove, Qt::NoButton);
        result.lastSwatch = static_cast<SwatchNumber>(n + 1);
        if (++events == kWarmUpEvents)
            result.residentAfterWarmUpKiB = ResidentKiB();

        if ((i + 1) % every == 0) {
            const Qt::MouseButton button = kButtons[(i / every) % 3];
            if (window.SelectedSwatch() != result.lastSwatch)
                ++result.wrongSelections;
            send(copyCentre, QEvent::MouseMove, Qt::NoButton);
            held |= button;
            send(copyCentre, QEvent::MouseButtonPress, button);
            held &= ~button;
            send(copyCentre, QEvent::MouseButtonRelease, button);
            const auto text = CopyTextOf(result.lastSwatch);
            if (QGuiApplication::clipboard()->text() != ToQString(*text))
                ++result.wrongCopies;
            events += 3;
            if (events >= kWarmUpEvents && result.residentAfterWarmUpKiB == 0)
                result.residentAfterWarmUpKiB = ResidentKiB();
        }
    }
    result.residentAtEndKiB = ResidentKiB();
    return result;
}

} // namespace swatchling::testing

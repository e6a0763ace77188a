// One pointer step in process: the hit test alone, a whole palette move on
// the real window, and for scale a plain fill of an image of the same size
// and format as the palette's.
#include "drawing_surface.h"
#include "look.h"
#include "main_window.h"
#include "palette_drawing.h"
#include "swatch_at.h"
#include "ws/toolkit/toolkit_window_system.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace swatchling;

namespace {

// Swatch centres and a few points off the grid, visited in turn.
std::array<QPointF, 80> SweepPoints()
{
    std::array<QPointF, 80> points{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto n = static_cast<int>(i % 72);
        points[i] = i < 72 ? QPointF(16 * (n / 9) + 8.25, 16 * (n % 9) + 7.5)
                           : QPointF(-3.0 - static_cast<double>(i), 150.0 + static_cast<double>(i));
    }
    return points;
}

void BM_SwatchAt(benchmark::State &state)
{
    const auto points = SweepPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        const QPointF &p = points[i++ % points.size()];
        benchmark::DoNotOptimize(SwatchAt(static_cast<float>(p.x()), static_cast<float>(p.y())));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SwatchAt);

// A move event as the window system delivers it to the palette, through Qt's
// own dispatch: the hover reset, the hit test, 72 boxes and the frame.
void BM_PalettePointerStep(benchmark::State &state)
{
    ToolkitWindowSystem windowSystem;
    frmMain window(windowSystem);
    window.show();
    QCoreApplication::processEvents();
    auto *const pic = window.findChild<DrawingSurface *>(QStringLiteral("pic"));
    const auto points = SweepPoints();
    const QPointingDevice *const mouse = QPointingDevice::primaryPointingDevice();
    std::size_t i = 0;
    for (auto _ : state) {
        const QPointF local = points[i++ % 72] + QPointF(kPaletteBorderWidth, kPaletteBorderWidth);
        QMouseEvent move(QEvent::MouseMove, local, pic->mapTo(&window, local),
                         pic->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier,
                         mouse);
        QCoreApplication::sendEvent(pic, &move);
    }
    if (window.SelectedSwatch() == kNoSwatch)
        state.SkipWithError("the moves selected nothing");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PalettePointerStep);

// The drawing alone, without the event around it.
void BM_DrawPaletteAndFrame(benchmark::State &state)
{
    DrawingSurface surface;
    SwatchNumber n = 0;
    for (auto _ : state) {
        DrawPalette(surface);
        DrawHighlight(surface, static_cast<SwatchNumber>(n++ % 72 + 1));
    }
    benchmark::DoNotOptimize(surface.Image().constBits());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawPaletteAndFrame);

void BM_FillSameImage(benchmark::State &state)
{
    QImage image(kGridWidth, kGridHeight, QImage::Format_RGB32);
    QRgb colour = 0xff102030;
    for (auto _ : state) {
        image.fill(colour);
        colour ^= 0x00010101;
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillSameImage);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

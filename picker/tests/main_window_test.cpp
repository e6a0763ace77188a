#include "main_window.h"
#include "ws/toolkit/toolkit_window_system.h"

#include "color_button.h"
#include "drawing_surface.h"
#include "look.h"
#include "palette_drawing.h"
#include "pointer_arrival.h"
#include "test_support.h"
#include "wait_until.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

using namespace swatchling;
using namespace swatchling::testing;

namespace {

// Stands in the clipboard before a test begins. A test that still finds it there knows that
// nothing was copied, which an empty clipboard could not show as clearly.
constexpr auto kUntouched = "clipboard left alone";

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// A shown window with its parts, and a pointer over it.
struct Picker {
    ToolkitWindowSystem windowSystem;
    std::unique_ptr<frmMain> window = std::make_unique<frmMain>(windowSystem);
    DrawingSurface *pic = window->findChild<DrawingSurface *>(QStringLiteral("pic"));
    ColorButton *cmdCopy = window->findChild<ColorButton *>(QStringLiteral("cmdCopy"));
    std::unique_ptr<Pointer> pointer;

    Picker()
    {
        window->show();
        if (QTest::qWaitForWindowExposed(window.get()))
            pointer = std::make_unique<Pointer>(window.get());
    }

    // An empty result means the picture matches, so tests compare with QString() and a failure
    // prints the difference. Without a number, the palette is expected to have no frame at all.
    QString surface(std::optional<SwatchNumber> highlight) const
    {
        return CompareSurface(pic->Image(), highlight);
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so a text copied in one row
    // cannot pass for a copy in the next.
    void init() { QGuiApplication::clipboard()->setText(QString::fromLatin1(kUntouched)); }

    void opensAsAFixedWindowWithNothingSelected();
    void drawsPaletteAndFrameIntoTheImage();
    void manyBoxesAtOnceDrawLikeOneAfterAnother();
    void selectionFollowsThePointer_data();
    void selectionFollowsThePointer();
    void fractionalPositionsRoundHalvesToEven();
    void dragOutsideKeepsTheLastSwatch();
    void arrivingOverAControlCountsAsAMove();
    void returnLeftUntoldArrivesWhereThePointerIs();
    void clickFreezesAndReleasesTheSelection();
    void doubleClickTogglesOnce();
    void fixedWhateverTheOrderOfRequests_data();
    void fixedWhateverTheOrderOfRequests();
    void otherButtonsLeaveTheFreeze_data();
    void otherButtonsLeaveTheFreeze();
    void clickWithoutMovementOnlyFreezes();
    void windowRepaintRemovesTheFrameButKeepsTheSelection();
    void ownDrawingNeverRepaintsTheWindow();
    void copyButtonLooksFollowThePointer();
    void copyButtonColourShowsInEveryStyle();
    void captionFitsTheVisibleFaceAtEveryFontSize_data();
    void captionFitsTheVisibleFaceAtEveryFontSize();
    void copiesWithEveryMouseButton_data();
    void copiesWithEveryMouseButton();
    void copiesWhenReleasedOutsideTheWindow();
    void copyBeforeSelectingLeavesTheClipboard();
    void keysCopyNothing();
    void frozenSelectionIsWhatGetsCopied();
    void screenReadersGetNamesAndTheSelection();
    void screenReadersGetRolesAndNoIdleAction();
    void descriptionFollowsTheSelectionAndItsHold();
    void heldWithNothingSelectedSaysSo();
};

// The sizes depend on each other. The palette is 132 by 148 with a border of 2 on each side, which
// leaves 128 by 144: eight columns and nine rows of 16 pixels. The button starts at 148 and
// reaches one pixel past the window's right and bottom edges, as 148 + 25 is 173 in a window 172
// high.
void MainWindowTest::opensAsAFixedWindowWithNothingSelected()
{
    Picker picker;
    QVERIFY(picker.pointer);
    frmMain &window = *picker.window;

    QCOMPARE(window.windowTitle(), QStringLiteral("Swatchling"));
    QCOMPARE(window.size(), QSize(132, 172));
    // Equal limits are what keep the user from resizing the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(32, 32)));

    QCOMPARE(picker.pic->geometry(), QRect(0, 0, 132, 148));
    QCOMPARE(picker.pic->contentsRect(), QRect(2, 2, 128, 144));
    QCOMPARE(picker.pic->frameShadow(), QFrame::Sunken);
    QCOMPARE(picker.cmdCopy->geometry(), QRect(0, 148, 133, 25));
    QCOMPARE(picker.cmdCopy->text(), QStringLiteral("Copy"));
    QCOMPARE(picker.cmdCopy->BackColor(), kButtonFace);
    // Focus comes with the window's activation, which may arrive after the exposure, so it is
    // waited for and not read once.
    WAIT_UNTIL_VERIFY(picker.pic->hasFocus());

    const QRect available = window.screen()->availableGeometry();
    // QRect::center() works in whole pixels, so halving an odd or even size can put the two
    // centres one pixel apart.
    QVERIFY(qAbs(window.frameGeometry().center().x() - available.center().x()) <= 1);
    QVERIFY(qAbs(window.frameGeometry().center().y() - available.center().y()) <= 1);

    QVERIFY(window.TrackingEnabled());
    QCOMPARE(window.SelectedSwatch(), kNoSwatch);
    QCOMPARE(picker.surface(std::nullopt), QString());
}

// Draws on a surface of its own with no main window, so a failure here lies in the drawing and not
// in the handling of events.
void MainWindowTest::drawsPaletteAndFrameIntoTheImage()
{
    DrawingSurface surface;
    // Taken once, before anything is drawn, and read after each drawing below. The checks rely on
    // Image() giving the very image that the surface draws into.
    const QImage &image = surface.Image();
    // Device resolution, so that a scaled screen shows sharp swatches.
    const qreal ratio = surface.devicePixelRatioF();
    QCOMPARE(image.devicePixelRatio(), ratio);
    QCOMPARE(image.size(), (QSizeF(128, 144) * ratio).toSize());

    DrawPalette(surface);
    // The points are centres of swatches: 120 is 7 * 16 + 8, the last column, and 136 is 8 * 16 +
    // 8, the last row. The corners tell whether columns or rows have been swapped.
    QCOMPARE(SurfaceColorAt(image, 8, 8), (RgbColor{255, 0, 0}));
    QCOMPARE(SurfaceColorAt(image, 120, 8), (RgbColor{255, 255, 255}));
    QCOMPARE(SurfaceColorAt(image, 120, 136), (RgbColor{0, 0, 0}));
    QCOMPARE(SurfaceColorAt(image, 24, 8), (RgbColor{255, 128, 0}));
    QCOMPARE(CompareSurface(image, std::nullopt), QString());

    // Every swatch, the corner ones included: a frame that falls partly off
    // the surface draws only the part on it.
    for (SwatchNumber n = kFirstSwatch; n <= kLastSwatch; ++n) {
        DrawPalette(surface);
        DrawHighlight(surface, n);
        QCOMPARE(CompareSurface(image, n), QString());
    }
    // Drawing the frame must leave the pen at its normal width, or the next palette would get
    // thick outlines.
    QCOMPARE(surface.DrawWidth(), 1);

    // Drawing the palette again is also how a frame is taken away: the one around the last swatch
    // must be gone without a trace.
    DrawPalette(surface);
    QCOMPARE(CompareSurface(image, std::nullopt), QString());
}

// FillBoxes may draw a whole span in one go, but the result must be the same as with one call for
// each box. Both surfaces get the same pen width, so only the grouping differs.
void MainWindowTest::manyBoxesAtOnceDrawLikeOneAfterAnother()
{
    // Overlapping boxes, some partly off the surface: the later must cover
    // the earlier, at the normal width and with a wide pen's outline.
    const BoxFill boxes[] = {
        {{{10, 10}, {60, 40}}, {200, 10, 10}},   {{{30, 20}, {90, 70}}, {10, 200, 10}},
        {{{-8, -8}, {20, 20}}, {10, 10, 200}},   {{{100, 120}, {140, 160}}, {250, 250, 0}},
        {{{40, 30}, {50, 35}}, {255, 255, 255}}, {{{70, 70}, {20, 20}}, {0, 0, 0}},
    };
    for (const int width : {1, 2, 3}) {
        DrawingSurface together;
        DrawingSurface oneByOne;
        together.SetDrawWidth(width);
        oneByOne.SetDrawWidth(width);
        together.FillBoxes(boxes);
        for (const BoxFill &box : boxes)
            oneByOne.FillBoxes(std::span(&box, 1));
        // The whole images are compared first. The single point after it, (45, 45), lies in the
        // second box and in the last one, so it would be green if the box from (70, 70) back to
        // (20, 20) were left out.
        QCOMPARE(together.Image(), oneByOne.Image());
        // The last box, given corners in the other order, is drawn all the same.
        QCOMPARE(SurfaceColorAt(together.Image(), 45, 45), (RgbColor{0, 0, 0}));
    }
}

// Swatches are numbered down the columns, nine to a column. For (70, 40) the column is 70 / 16 = 4
// and the row is 40 / 16 = 2, counted from 0, which gives 4 * 9 + 2 + 1 = 39.
void MainWindowTest::selectionFollowsThePointer_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("swatch");
    QTest::newRow("top-left corner") << QPointF(0, 0) << 1;
    // A position on a line between swatches goes to the one above or to the left: 16 still counts
    // as the first column and the first row.
    QTest::newRow("shared corner belongs up-left") << QPointF(16, 16) << 1;
    QTest::newRow("cyan level 6") << QPointF(70, 40) << 39;
    QTest::newRow("orange level 6") << QPointF(20, 40) << 12;
    QTest::newRow("grey white") << QPointF(127, 1) << 64;
    // By the same rule the far edges still belong to the grid. Plain division would give 128 / 16
    // = 8, a ninth column that does not exist.
    QTest::newRow("bottom-right edge") << QPointF(128, 144) << 72;
}

void MainWindowTest::selectionFollowsThePointer()
{
    QFETCH(QPointF, at);
    QFETCH(int, swatch);
    Picker picker;
    QVERIFY(picker.pointer);

    // Starts from swatch 1, so that rows expecting another number show a selection that really
    // moved and a first frame that was taken away.
    picker.pointer->moveToSurface(QPointF(5, 5));
    QCOMPARE(picker.window->SelectedSwatch(), 1);
    picker.pointer->moveToSurface(at);
    QCOMPARE(picker.window->SelectedSwatch(), swatch);
    QCOMPARE(picker.surface(static_cast<SwatchNumber>(swatch)), QString());

    // A move within the same swatch redraws the same picture.
    picker.pointer->moveToSurface(at + QPointF(0.25, 0.25));
    // The quarter pixel is small enough to be rounded off, so it stays in the swatch even in the
    // row at the far edge: (128.25, 144.25) becomes (128, 144) and is still swatch 72.
    QCOMPARE(picker.window->SelectedSwatch(), swatch);
    QCOMPARE(picker.surface(static_cast<SwatchNumber>(swatch)), QString());
}

void MainWindowTest::fractionalPositionsRoundHalvesToEven()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->moveToSurface(QPointF(17.5, 0.4));
    QCOMPARE(picker.window->SelectedSwatch(), 10);
    picker.pointer->moveToSurface(QPointF(16.5, 0.4));
    QCOMPARE(picker.window->SelectedSwatch(), 1);
    picker.pointer->moveToSurface(QPointF(-0.5, 16.5));
    QCOMPARE(picker.window->SelectedSwatch(), 1);
    picker.pointer->moveToSurface(QPointF(-0.5, 17.5));
    QCOMPARE(picker.window->SelectedSwatch(), 2);
}

void MainWindowTest::dragOutsideKeepsTheLastSwatch()
{
    Picker picker;
    QVERIFY(picker.pointer);
    Pointer &pointer = *picker.pointer;

    pointer.moveToSurface(QPointF(70, 40));
    // While the button is held, moves keep going to the palette even when the pointer is beyond
    // it. That is how the positions below reach it at all.
    pointer.press();
    pointer.moveToSurface(QPointF(100, 100));
    QCOMPARE(picker.window->SelectedSwatch(), 61);

    // Outside the grid, over the button and beyond the window: nothing moves.
    for (const QPointF outside : {QPointF(60, 150), QPointF(-40, 20), QPointF(500, -300),
                                  QPointF(129, 10), QPointF(10, 145)}) {
        // These positions are not pulled back to the nearest swatch: (-40, 20) would otherwise
        // select swatch 2.
        pointer.moveToSurface(outside);
        QCOMPARE(picker.window->SelectedSwatch(), 61);
        QCOMPARE(picker.surface(61), QString());
    }
    // Back on the grid with the button still down, the selection follows again: column 0, row 8,
    // swatch 9.
    pointer.moveToSurface(QPointF(1, 140));
    QCOMPARE(picker.window->SelectedSwatch(), 9);

    // Released away from the palette: no click, tracking stays on.
    pointer.moveToSurface(QPointF(300, 300));
    pointer.release();
    QVERIFY(picker.window->TrackingEnabled());
    QCOMPARE(picker.cmdCopy->BackColor(), kButtonFace);
}

// The pointer can turn up over a control without a move event, for instance when the window opens
// under it. Each jump here must have the effect a move to that place would have.
void MainWindowTest::arrivingOverAControlCountsAsAMove()
{
    Picker picker;
    QVERIFY(picker.pointer);
    Pointer &pointer = *picker.pointer;
    frmMain &window = *picker.window;

    pointer.jumpInToSurface(QPointF(70, 40));
    QCOMPARE(window.SelectedSwatch(), 39);
    QCOMPARE(picker.surface(39), QString());

    pointer.jumpInToCopy();
    QCOMPARE(picker.cmdCopy->BackColor(), kCopyHoverColor);
    pointer.click();
    QCOMPARE(ClipboardText(), QStringLiteral("rgb<0,0.75,0.75>"));

    // Arriving over the palette resets the hover look and moves the
    // selection, as any move over it does; frozen, it only resets the look.
    pointer.jumpInToSurface(QPointF(120.5, 8));
    QCOMPARE(picker.cmdCopy->BackColor(), kButtonFace);
    QCOMPARE(window.SelectedSwatch(), 64);
    // Holds swatch 64, so the jump to (8, 8) below must not select swatch 1, though it still
    // clears the hover look.
    pointer.click();
    pointer.jumpInToCopy();
    pointer.jumpInToSurface(QPointF(8, 8));
    QCOMPARE(picker.cmdCopy->BackColor(), kButtonFace);
    QCOMPARE(window.SelectedSwatch(), 64);
    QCOMPARE(picker.surface(64), QString());

    // Off the grid, on the palette's border, there is no swatch to take.
    pointer.click();
    // Tracking is on again here, so only the missing swatch keeps 64. This position counts from
    // the window's corner, and 0.5 lies in the border of 2 pixels. Were the border taken as the
    // first column, swatch 7 would be selected.
    pointer.jumpInTo(QPointF(0.5, 100));
    QCOMPARE(window.SelectedSwatch(), 64);
}

namespace {

// A window that notes where each enter reaches it.
class EnterRecorder : public QWidget {
public:
    std::vector<QPointF> enters;

protected:
    // The position is relative to this widget, which is the whole window, so it can be compared
    // directly with the window positions used in the test.
    void enterEvent(QEnterEvent *event) override { enters.push_back(event->position()); }
};

} // namespace

// The toolkit tells the leave, and of the pointer's return nothing: the
// return counts as an arrival where the window system has the pointer, and
// only over the window.
void MainWindowTest::returnLeftUntoldArrivesWhereThePointerIs()
{
    EnterRecorder window;
    window.resize(100, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow *const handle = window.windowHandle();
    std::optional<QPointF> pointer;
    // The function captures the variable by reference, so each value assigned below is the next
    // answer it gives. An empty value stands for a pointer whose place is not known.
    KeepPointerArrivals(*handle, [&pointer] { return pointer; });
    QCoreApplication::processEvents();
    // Showing the window may already have brought an enter if the real pointer was over it.
    // Dropping those makes the counts below exact.
    window.enters.clear();
    // Sends the leave straight to the window and no enter after it, which is the situation under
    // test.
    const auto leave = [handle] {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(handle, &event);
    };

    pointer = handle->mapToGlobal(QPointF(30, 20));
    leave();
    // The arrival may come later through the event loop, so it is waited for. The place was given
    // in global coordinates and must come out as (30, 20) in the window.
    QTRY_COMPARE(window.enters.size(), std::size_t{1});
    QCOMPARE(window.enters.back(), QPointF(30, 20));

    for (const std::optional<QPointF> away :
         {std::optional<QPointF>(handle->mapToGlobal(QPointF(-20, 40))),
          std::optional<QPointF>()}) {
        // First a place to the left of the window, then no place at all. The count must stay at 1
        // after the events have been processed.
        pointer = away;
        leave();
        QCoreApplication::processEvents();
        QCOMPARE(window.enters.size(), std::size_t{1});
    }
}

// The first click holds swatch 12 and the second frees it. At the second click the pointer is at
// (5, 5), over swatch 1, yet 12 stays selected until the next move.
void MainWindowTest::clickFreezesAndReleasesTheSelection()
{
    Picker picker;
    QVERIFY(picker.pointer);
    Pointer &pointer = *picker.pointer;

    pointer.moveToSurface(QPointF(20, 40));
    pointer.click();
    QVERIFY(!picker.window->TrackingEnabled());

    pointer.moveToSurface(QPointF(100, 100));
    pointer.moveToSurface(QPointF(5, 5));
    QCOMPARE(picker.window->SelectedSwatch(), 12);
    QCOMPARE(picker.surface(12), QString());

    pointer.click();
    QVERIFY(picker.window->TrackingEnabled());
    QCOMPARE(picker.window->SelectedSwatch(), 12); // the click itself selects nothing
    pointer.moveToSurface(QPointF(100, 100));
    QCOMPARE(picker.window->SelectedSwatch(), 61);
    QCOMPARE(picker.surface(61), QString());
}

// Qt reports a double-click as press, release, double-click, release. Toggling on both halves
// would end where it began, so each double-click must change the state exactly once.
void MainWindowTest::doubleClickTogglesOnce()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->moveToSurface(QPointF(70, 40));
    picker.pointer->doubleClick();
    QVERIFY(!picker.window->TrackingEnabled());
    picker.pointer->doubleClick();
    QVERIFY(picker.window->TrackingEnabled());
}

// Each row is a list of step names separated by spaces, which the test carries out in order. Steps
// beginning with "widget-" go through the widget and the others straight to its QWindow. A new
// name also needs a branch in the test, which fails on names it does not know.
void MainWindowTest::fixedWhateverTheOrderOfRequests_data()
{
    QTest::addColumn<QStringList>("steps");
    const auto row = [](const char *name, QString steps) {
        QTest::newRow(name) << steps.split(QLatin1Char(' '));
    };
    row("maximised, through the widget", QStringLiteral("widget-max"));
    row("full screen, through the widget", QStringLiteral("widget-full"));
    row("maximised", QStringLiteral("max"));
    row("full screen", QStringLiteral("full"));
    row("a resize", QStringLiteral("resize"));
    row("two resizes", QStringLiteral("resize resize"));
    row("full screen, then a resize", QStringLiteral("full resize"));
    row("maximised and full screen, undone", QStringLiteral("max full normal"));
    row("minimised and restored", QStringLiteral("min normal"));
    // The larger state arrives while minimised: the window system never
    // makes it larger, and so never gives it its size back either.
    row("full screen while minimised, restored, resized",
        QStringLiteral("min min-full normal resize"));
    row("maximised while minimised, restored, resized twice",
        QStringLiteral("min min-max normal resize resize"));
}

// Whoever asks, through the widget or straight on its window as a window
// manager or a title bar drawn by the toolkit does, and in whatever order,
// the window ends in the normal state, at its size and its place.
void MainWindowTest::fixedWhateverTheOrderOfRequests()
{
    QFETCH(QStringList, steps);
    Picker picker;
    QVERIFY(picker.pointer);
    frmMain &window = *picker.window;
    QWindow &handle = *window.windowHandle();
    // Taken before the first step, and with the position, so that a window put back at the right
    // size but in another place still fails.
    const QRect before = window.geometry();

    // A resize adds to whatever size the window has at that moment, so a second one asks for still
    // more if the first has not been undone yet.
    for (const QString &step : steps) {
        if (step == QLatin1String("widget-max"))
            window.setWindowState(Qt::WindowMaximized);
        else if (step == QLatin1String("widget-full"))
            window.setWindowState(Qt::WindowFullScreen);
        else if (step == QLatin1String("max"))
            handle.setWindowStates(Qt::WindowMaximized);
        else if (step == QLatin1String("full"))
            handle.setWindowStates(Qt::WindowFullScreen);
        else if (step == QLatin1String("min"))
            handle.setWindowStates(Qt::WindowMinimized);
        else if (step == QLatin1String("min-max"))
            handle.setWindowStates(Qt::WindowMinimized | Qt::WindowMaximized);
        else if (step == QLatin1String("min-full"))
            handle.setWindowStates(Qt::WindowMinimized | Qt::WindowFullScreen);
        else if (step == QLatin1String("normal"))
            handle.setWindowStates(Qt::WindowNoState);
        else if (step == QLatin1String("resize"))
            handle.resize(handle.width() + 100, handle.height() + 50);
        else
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        // Lets the window react before the next request comes. Without it, several requests could
        // merge and the order would no longer be tested.
        QCoreApplication::processEvents();
    }
    // The window system answers in its own time, so the end state is waited for. The widget and
    // its QWindow each keep a state of their own, and both must be back to normal.
    WAIT_UNTIL_COMPARE(handle.windowStates(), Qt::WindowNoState);
    WAIT_UNTIL_COMPARE(window.windowState(), Qt::WindowNoState);
    WAIT_UNTIL_COMPARE(window.geometry(), before);
    // The comparison with the earlier geometry would also pass if the window had been the wrong
    // size from the start, so the size is checked against the constants too.
    QCOMPARE(window.size(), QSize(kClientWidth, kClientHeight));
}

void MainWindowTest::otherButtonsLeaveTheFreeze_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Only the primary button's click freezes; the others, clicked or
// double-clicked, change nothing while tracking is on or off.
void MainWindowTest::otherButtonsLeaveTheFreeze()
{
    QFETCH(Qt::MouseButton, button);
    Picker picker;
    QVERIFY(picker.pointer);
    Pointer &pointer = *picker.pointer;

    pointer.moveToSurface(QPointF(70, 40));
    pointer.click(button);
    pointer.doubleClick(button);
    QVERIFY(picker.window->TrackingEnabled());
    // A move shows that tracking works and is not merely reported: the selection goes from 39 to
    // 1.
    pointer.moveToSurface(QPointF(8, 8));
    QCOMPARE(picker.window->SelectedSwatch(), 1);

    // The same clicks are now repeated on a held selection. The move to (70, 40) afterwards would
    // select 39 if one of them had freed it.
    pointer.click();
    QVERIFY(!picker.window->TrackingEnabled());
    pointer.click(button);
    pointer.doubleClick(button);
    QVERIFY(!picker.window->TrackingEnabled());
    pointer.moveToSurface(QPointF(70, 40));
    QCOMPARE(picker.window->SelectedSwatch(), 1);
    QCOMPARE(picker.surface(1), QString());
}

void MainWindowTest::clickWithoutMovementOnlyFreezes()
{
    Picker picker;
    QVERIFY(picker.pointer);
    // Press and release straight to the palette, with no move event before.
    QTest::mouseClick(picker.pic, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QVERIFY(!picker.window->TrackingEnabled());
    // The click lands at (40, 40) in the widget, which is (38, 38) inside the border and over
    // swatch 21. Even so nothing is selected, because only moves and arrivals select.
    QCOMPARE(picker.window->SelectedSwatch(), kNoSwatch);
    QCOMPARE(picker.surface(std::nullopt), QString());
}

// The frame is drawn into the surface's image and is not kept anywhere else, so a real repaint of
// the window, which draws the palette anew, loses it. The selection is held apart from the picture
// and survives.
void MainWindowTest::windowRepaintRemovesTheFrameButKeepsTheSelection()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->moveToSurface(QPointF(70, 40));
    QCOMPARE(picker.surface(39), QString());

    // Unmapped and mapped again: the window system exposes it anew.
    picker.window->hide();
    // Without this wait the old exposure could still be in force, and the wait after show() would
    // succeed before the window had been mapped again.
    WAIT_UNTIL_VERIFY(!picker.window->windowHandle()->isExposed());
    // Hiding alone changes nothing in the image; the frame goes only with the repaint that follows
    // the next exposure.
    QCOMPARE(picker.surface(39), QString());
    picker.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(picker.window.get()));
    // The repaint may come after the exposure is reported, so the picture is waited for.
    WAIT_UNTIL_COMPARE(picker.surface(std::nullopt), QString());
    QCOMPARE(picker.window->SelectedSwatch(), 39);
    QVERIFY(picker.window->TrackingEnabled());

    picker.pointer->moveToCopy();
    picker.pointer->click();
    QCOMPARE(ClipboardText(), QStringLiteral("rgb<0,0.75,0.75>"));

    // Uncovered while on the screen: the window system exposes it again, but
    // the toolkit's copy of the window is still good and nothing is redrawn.
    picker.pointer->moveToSurface(QPointF(100, 10));
    QExposeEvent uncovered(QRegion(0, 0, 132, 172));
    // sendEvent delivers the event before it returns, so the picture can be compared at once. The
    // frame is around 55: column 6, row 0.
    QCoreApplication::sendEvent(picker.window->windowHandle(), &uncovered);
    QCOMPARE(picker.surface(55), QString());
}

// The counterpart of the test before: painting that the window's own parts ask for must not count
// as a repaint of the window, or each change of the button's look would wipe out the frame.
void MainWindowTest::ownDrawingNeverRepaintsTheWindow()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->moveToSurface(QPointF(70, 40));

    // The surface and the button repaint themselves, the button changes its
    // look back and forth: the frame must survive all of it.
    picker.pic->repaint();
    picker.cmdCopy->SetBackColor(kCopyHoverColor);
    picker.cmdCopy->repaint();
    picker.cmdCopy->SetBackColor(kButtonFace);
    picker.window->update();
    // update() only schedules painting, so the event loop has to run for a while before the check
    // means anything.
    QTest::qWait(50);
    QCOMPARE(picker.surface(39), QString());
}

// The button goes from face to hover on a move, to pressed on a press, and back to hover on a move
// with the button still held. A release leaves the hover look, and only the palette brings back
// the face colour.
void MainWindowTest::copyButtonLooksFollowThePointer()
{
    Picker picker;
    QVERIFY(picker.pointer);
    Pointer &pointer = *picker.pointer;
    ColorButton &copy = *picker.cmdCopy;

    pointer.moveToCopy();
    QCOMPARE(copy.BackColor(), kCopyHoverColor);
    pointer.press(Qt::LeftButton);
    QCOMPARE(copy.BackColor(), kCopyPressedColor);
    // Counts from the window's corner: y = 160 is on the button, which begins at 148. The pressed
    // look therefore ends with the first move, even one that stays on the button.
    pointer.moveTo(QPointF(60, 160));
    QCOMPARE(copy.BackColor(), kCopyHoverColor);
    pointer.release(Qt::LeftButton);
    QCOMPARE(copy.BackColor(), kCopyHoverColor);

    // Only a move over the palette resets the hover look, tracking or not.
    pointer.moveToSurface(QPointF(200, 300)); // held by nobody: not over the palette
    pointer.moveToSurface(QPointF(60, 60));
    QCOMPARE(copy.BackColor(), kButtonFace);
    // Holds the selection, so the second round shows that the hover look is cleared with tracking
    // off as well.
    pointer.click();
    pointer.moveToCopy();
    QCOMPARE(copy.BackColor(), kCopyHoverColor);
    pointer.moveToSurface(QPointF(10, 10));
    QCOMPARE(copy.BackColor(), kButtonFace);

    // A press held on the button keeps its look while moves go to it; a move
    // over the palette after a press elsewhere leaves Pressed alone.
    pointer.moveToCopy();
    pointer.press(Qt::RightButton);
    QCOMPARE(copy.BackColor(), kCopyPressedColor);
    pointer.release(Qt::RightButton);
    // Sets the pressed look by hand, since a real press would keep the moves going to the button.
    // The palette may clear only the hover colour, so this one must still be there after the move.
    copy.SetBackColor(kCopyPressedColor);
    pointer.moveToSurface(QPointF(30, 30));
    QCOMPARE(copy.BackColor(), kCopyPressedColor);
}

// Styles paint push buttons in very different ways, and some could ignore a background colour.
// Each style installed on the machine is tried, so the set differs from one machine to another.
void MainWindowTest::copyButtonColourShowsInEveryStyle()
{
    for (const QString &name : QStyleFactory::keys()) {
        // setStyle() does not take ownership. The style is declared before the button so that it
        // is destroyed after it.
        std::unique_ptr<QStyle> style(QStyleFactory::create(name));
        ColorButton button(QStringLiteral("Copy"));
        button.setStyle(style.get());
        button.resize(133, 25);
        for (const RgbColor color : {kCopyHoverColor, kCopyPressedColor}) {
            button.SetBackColor(color);
            // grab() paints the button into a picture without showing it, so neither a window nor
            // the real pointer can disturb the colour.
            const QImage look = button.grab().toImage();
            // Away from the caption in the middle and from the frame.
            const QPoint probe(8, look.height() / 2);
            QVERIFY2(ColorAt(look, probe.x(), probe.y()) == color,
                     qPrintable(name + QStringLiteral(": ") +
                                Describe(ColorAt(look, probe.x(), probe.y()))));
        }
        button.SetBackColor(kButtonFace);
        QCOMPARE(button.BackColor(), kButtonFace);
    }
}

// The caption's ink: the device pixels of the button that differ from the
// same button drawn without a caption. The button is drawn whole, its last
// row too, which the window's edge cuts off.
QRect CaptionInk(ColorButton &button)
{
    const QImage with = button.grab().toImage();
    const QString caption = button.text();
    button.setText(QString());
    const QImage without = button.grab().toImage();
    button.setText(caption);
    QRect ink;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

void MainWindowTest::captionFitsTheVisibleFaceAtEveryFontSize_data()
{
    QTest::addColumn<int>("points");
    for (int points = 8; points <= 24; ++points)
        QTest::addRow("%d points", points) << points;
}

// Whatever size the desktop sets the font to, the whole caption lies inside
// the part of the button's face that the window shows: inside its frame and
// above the window's edge, which cuts the button's last row off.
void MainWindowTest::captionFitsTheVisibleFaceAtEveryFontSize()
{
    QFETCH(int, points);
    const QFont desktopFont = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    QFont font = desktopFont;
    font.setPointSize(points);
    QApplication::setFont(font);

    Picker picker;
    QVERIFY(picker.pointer);
    ColorButton &copy = *picker.cmdCopy;
    QCOMPARE(copy.font().pointSize(), points);
    const qreal ratio = copy.devicePixelRatioF();
    const QRect shown = copy.rect() & picker.window->rect().translated(-copy.pos());
    const auto smallestInk = [&copy] {
        QFont smallest = copy.font();
        smallest.setPointSize(8);
        copy.setFont(smallest);
        const QRect ink = CaptionInk(copy);
        copy.setFont(QFont());
        return ink;
    };

    // In every style, held down too, where some styles shift the caption.
    // The ink ends a device pixel short of the face on every side: a caption
    // cut off at the face's edge, or at the window's, has ink on that edge.
    for (const QString &name : QStyleFactory::keys()) {
        std::unique_ptr<QStyle> style(QStyleFactory::create(name));
        copy.setStyle(style.get());
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &copy);
        const QRect face = shown.adjusted(frame, frame, -frame, 0);
        const QRect deviceFace(
            QPoint(qCeil(face.left() * ratio), qCeil(face.top() * ratio)),
            QPoint(qCeil((face.right() + 1) * ratio) - 1, qCeil((face.bottom() + 1) * ratio) - 1));
        for (const bool down : {false, true}) {
            copy.setDown(down);
            const QRect smallest = smallestInk();
            QCOMPARE(copy.font().pointSize(), points);
            const QRect ink = CaptionInk(copy);
            const QString where = QStringLiteral("%1%2: caption's ink (%3, %4)-(%5, %6), face "
                                                 "(%7, %8)-(%9, %10)")
                                      .arg(name, down ? QStringLiteral(", down") : QString())
                                      .arg(ink.left())
                                      .arg(ink.top())
                                      .arg(ink.right())
                                      .arg(ink.bottom())
                                      .arg(deviceFace.left())
                                      .arg(deviceFace.top())
                                      .arg(deviceFace.right())
                                      .arg(deviceFace.bottom());
            QVERIFY2(!ink.isEmpty() && deviceFace.adjusted(1, 1, -1, -1).contains(ink),
                     qPrintable(where));
            // Shrunk only as far as it must: never below the smallest
            // desktop size.
            QVERIFY2(ink.height() >= smallest.height() && ink.width() >= smallest.width(),
                     qPrintable(where));
        }
        copy.setDown(false);
        copy.setStyle(nullptr);
    }
}

// The texts follow from the row: level 8 at the top, level 0 at the bottom. (70, 40) is in row 2,
// level 6, and 6 / 8 is 0.75. Greys, with three equal parts, are written as a single number.
void MainWindowTest::copiesWithEveryMouseButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("text");
    QTest::newRow("left, cyan 6") << Qt::LeftButton << QPointF(70, 40)
                                  << QStringLiteral("rgb<0,0.75,0.75>");
    QTest::newRow("right, black grey")
        << Qt::RightButton << QPointF(127, 143) << QStringLiteral("rgb 0");
    QTest::newRow("middle, magenta 8")
        << Qt::MiddleButton << QPointF(100, 10) << QStringLiteral("rgb<1,0,1>");
}

// Press and release are sent apart to show which of them copies.
void MainWindowTest::copiesWithEveryMouseButton()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPointF, at);
    QFETCH(QString, text);
    Picker picker;
    QVERIFY(picker.pointer);

    picker.pointer->moveToSurface(at);
    picker.pointer->moveToCopy();
    picker.pointer->press(button);
    QCOMPARE(ClipboardText(), QString::fromLatin1(kUntouched)); // the release copies
    picker.pointer->release(button);
    QCOMPARE(ClipboardText(), text);

    // Again on every release, even with the same text.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kUntouched));
    // The clipboard has been reset just before. Without that, a second release that copied nothing
    // would go unnoticed, since the text would be the same.
    picker.pointer->click(button);
    QCOMPARE(ClipboardText(), text);
}

void MainWindowTest::copiesWhenReleasedOutsideTheWindow()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->moveToSurface(QPointF(20, 120));
    picker.pointer->moveToCopy();
    picker.pointer->press();
    // The press on the button keeps later events going to it, so the release far outside still
    // reaches it and copies. The text is that of swatch 17, in row 7: level 1, or 1 / 8 = 0.125,
    // with half of that for green.
    picker.pointer->moveTo(QPointF(400, 600));
    QCOMPARE(picker.cmdCopy->BackColor(), kCopyHoverColor);
    picker.pointer->release();
    QCOMPARE(ClipboardText(), QStringLiteral("rgb<0.125,0.0625,0>"));
    QCOMPARE(picker.cmdCopy->BackColor(), kCopyHoverColor);
}

void MainWindowTest::copyBeforeSelectingLeavesTheClipboard()
{
    Picker picker;
    QVERIFY(picker.pointer);
    // Reach the button around the palette, never crossing it.
    picker.pointer->moveToCopy();
    // The button looks the same as with a selection, pressed and then hover. Only the copying is
    // left out.
    picker.pointer->press();
    QCOMPARE(picker.cmdCopy->BackColor(), kCopyPressedColor);
    picker.pointer->release();
    QCOMPARE(picker.cmdCopy->BackColor(), kCopyHoverColor);
    QCOMPARE(picker.window->SelectedSwatch(), kNoSwatch);
    QCOMPARE(ClipboardText(), QString::fromLatin1(kUntouched));
}

void MainWindowTest::keysCopyNothing()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->moveToSurface(QPointF(70, 40));
    QCOMPARE(picker.window->SelectedSwatch(), 39);

    // Focus starts on the palette. A push button with the focus normally takes Space as a click,
    // so the keys prove something only once the focus has arrived here.
    picker.cmdCopy->setFocus();
    WAIT_UNTIL_VERIFY(picker.cmdCopy->hasFocus());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(picker.cmdCopy, key);
    QTest::keyClick(picker.pic, Qt::Key_Space);
    QTest::keyClick(picker.window.get(), Qt::Key_C, Qt::ControlModifier);
    // A swatch is selected, so there was something to copy, and the text left alone is due to the
    // keys and not to an empty selection.
    QCOMPARE(ClipboardText(), QString::fromLatin1(kUntouched));
    QCOMPARE(picker.window->SelectedSwatch(), 39);
    QVERIFY(picker.window->TrackingEnabled());
}

void MainWindowTest::frozenSelectionIsWhatGetsCopied()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->moveToSurface(QPointF(20, 40));
    picker.pointer->click();
    // With tracking on, these moves would select 55, 9 and 68 in turn. The text must still be that
    // of swatch 12: orange at level 6, 0.75 red and half as much green.
    for (const QPointF other : {QPointF(100, 10), QPointF(5, 140), QPointF(127, 70)})
        picker.pointer->moveToSurface(other);
    picker.pointer->moveToCopy();
    picker.pointer->click();
    QCOMPARE(ClipboardText(), QStringLiteral("rgb<0.75,0.375,0>"));
}

void MainWindowTest::screenReadersGetNamesAndTheSelection()
{
    Picker picker;
    QVERIFY(picker.pointer);
    // A widget without an accessible interface gives a marker text, so the comparison fails with a
    // readable message instead of a crash on null.
    const auto text = [](QWidget *widget, QAccessible::Text which) {
        QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(which) : QStringLiteral("<not accessible>");
    };

    QCOMPARE(text(picker.window.get(), QAccessible::Name), QStringLiteral("Swatchling"));
    QVERIFY(!text(picker.window.get(), QAccessible::Description).isEmpty());
    QCOMPARE(text(picker.pic, QAccessible::Name), QStringLiteral("Palette"));
    QCOMPARE(text(picker.pic, QAccessible::Description), QStringLiteral("No swatch selected"));
    QCOMPARE(text(picker.cmdCopy, QAccessible::Name), QStringLiteral("Copy"));
    QVERIFY(!text(picker.cmdCopy, QAccessible::Description).isEmpty());

    picker.pointer->moveToSurface(QPointF(70, 40));
    QCOMPARE(text(picker.pic, QAccessible::Description),
             QStringLiteral("Cyan, level 6: rgb<0,0.75,0.75>"));
    picker.pointer->moveToSurface(QPointF(127, 143));
    QCOMPARE(text(picker.pic, QAccessible::Description), QStringLiteral("Grey, level 0: rgb 0"));

    // Frozen, the description stays with the selection and says it is held.
    picker.pointer->moveToSurface(QPointF(20, 24));
    // Holds swatch 11, in row 1: level 7, or 7 / 8 = 0.875. The move after it would otherwise
    // change the description to that of swatch 61.
    picker.pointer->click();
    picker.pointer->moveToSurface(QPointF(100, 100));
    QCOMPARE(text(picker.pic, QAccessible::Description),
             QStringLiteral("Orange, level 7: rgb<0.875,0.4375,0> (held)"));

    // Nothing visible changes: the caption is still the window's title.
    QCOMPARE(picker.window->windowTitle(), QStringLiteral("Swatchling"));
    QCOMPARE(picker.cmdCopy->text(), QStringLiteral("Copy"));
}

void MainWindowTest::screenReadersGetRolesAndNoIdleAction()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->moveToSurface(QPointF(70, 40));
    const auto role = [](QWidget *widget) {
        QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->role() : QAccessible::NoRole;
    };
    QCOMPARE(role(picker.window.get()), QAccessible::Window);
    QCOMPARE(role(picker.pic), QAccessible::Canvas);
    QCOMPARE(role(picker.cmdCopy), QAccessible::PushButton);

    // Every action the button offers does what its name says, and none of
    // them copies: only a mouse release does.
    QAccessibleActionInterface *const actions =
        QAccessible::queryAccessibleInterface(picker.cmdCopy)->actionInterface();
    QVERIFY(actions);
    const QStringList names = actions->actionNames();
    // A push button usually offers a press action too. It must be missing here, because a screen
    // reader would offer it and the user would find that nothing is copied.
    QCOMPARE(names, QStringList{QAccessibleActionInterface::setFocusAction()});
    for (const QString &name : names)
        actions->doAction(name);
    WAIT_UNTIL_VERIFY(picker.cmdCopy->hasFocus());
    QCOMPARE(ClipboardText(), QString::fromLatin1(kUntouched));
}

// The description follows the selection, says when it is held, and comes
// back without the mark when the hold is released.
void MainWindowTest::descriptionFollowsTheSelectionAndItsHold()
{
    Picker picker;
    QVERIFY(picker.pointer);
    // Fetched once and used for all the steps. It belongs to Qt's accessibility cache and must not
    // be deleted, and its text is asked for again after each step.
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(picker.pic);

    enum class Step { Move, Click };
    // The position is used by moves only. A click happens where the pointer already is, so its
    // position stays (0, 0) and appears only in the failure message.
    struct Case {
        Step step;
        QPointF at;
        const char *description;
    };
    // The steps run on one window and build on each other, so their order matters. (79.4, 33) is
    // still swatch 39, as 79.4 rounds to 79, and (129, 145) is off the grid and keeps level 5.
    // After the hold is freed at (5, 5), the old description stays until the next move.
    const Case cases[] = {
        {Step::Move, {70, 40}, "Cyan, level 6: rgb<0,0.75,0.75>"},
        {Step::Move, {79.4, 33}, "Cyan, level 6: rgb<0,0.75,0.75>"},
        {Step::Move, {70, 60}, "Cyan, level 5: rgb<0,0.625,0.625>"},
        {Step::Move, {129, 145}, "Cyan, level 5: rgb<0,0.625,0.625>"},
        {Step::Click, {}, "Cyan, level 5: rgb<0,0.625,0.625> (held)"},
        {Step::Move, {5, 5}, "Cyan, level 5: rgb<0,0.625,0.625> (held)"},
        {Step::Click, {}, "Cyan, level 5: rgb<0,0.625,0.625>"},
        {Step::Move, {126, 142}, "Grey, level 0: rgb 0"},
        {Step::Click, {}, "Grey, level 0: rgb 0 (held)"},
        {Step::Click, {}, "Grey, level 0: rgb 0"},
    };
    for (const Case &c : cases) {
        if (c.step == Step::Move)
            picker.pointer->moveToSurface(c.at);
        else
            picker.pointer->click();
        const QString actual = accessible->text(QAccessible::Description);
        // A plain comparison would not say which step failed, as they all share this line. The
        // message names the step and its position.
        QVERIFY2(actual == QLatin1String(c.description),
                 qPrintable(QStringLiteral("after %1 (%2, %3): %4")
                                .arg(c.step == Step::Move ? "move to" : "click at")
                                .arg(c.at.x())
                                .arg(c.at.y())
                                .arg(actual)));
    }
}

// The hold does not depend on a selection: it can be set first, and the description reports both
// facts side by side.
void MainWindowTest::heldWithNothingSelectedSaysSo()
{
    Picker picker;
    QVERIFY(picker.pointer);
    picker.pointer->click();
    QCOMPARE(QAccessible::queryAccessibleInterface(picker.pic)->text(QAccessible::Description),
             QStringLiteral("No swatch selected (held)"));
    QCOMPARE(picker.window->SelectedSwatch(), kNoSwatch);
}

// Supplies main(), which creates the application object before any test runs. The class is
// declared in a source file, so moc's output is included below, where the class is already known.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

// The window's rules, against a window system of the test's own: whatever is
// asked of the window, in whatever order, it ends in the normal state at its
// size; it opens centred on the work area, frame included.
#include "window_rules.h"

#include "wait_until.h"
#include "ws/fake/fake_window_system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <array>
#include <optional>

using namespace swatchling;

namespace {

constexpr QSize kFixedSize(132, 172);

// What a window manager, a compositor or another client may ask.
enum class Request { FullScreen, Maximise, Minimise, Resize };
constexpr std::array<Request, 4> kRequests = {Request::FullScreen, Request::Maximise,
                                              Request::Minimise, Request::Resize};

const char *NameOf(Request request)
{
    switch (request) {
    case Request::FullScreen:
        return "full screen";
    case Request::Maximise:
        return "maximise";
    case Request::Minimise:
        return "minimise";
    case Request::Resize:
        return "resize";
    }
    return "";
}

void Ask(QWindow &window, Request request)
{
    switch (request) {
    case Request::FullScreen:
        window.setWindowStates(window.windowStates() | Qt::WindowFullScreen);
        break;
    case Request::Maximise:
        window.setWindowStates(window.windowStates() | Qt::WindowMaximized);
        break;
    case Request::Minimise:
        window.setWindowStates(window.windowStates() | Qt::WindowMinimized);
        break;
    case Request::Resize:
        window.resize(400, 300);
        break;
    }
}

// How each window system takes the window back, and, where states take
// effect once drawn, whether the window is at a larger state's size there or
// at its own (as where the toolkit holds a fixed window to its size: Qt 6.4
// on Wayland).
enum class Kind { Toolkit, ResizesWhereItIs, LargerInTheState, AtItsSizeInTheState };

bool IsLarger(Qt::WindowStates states)
{
    return states & (Qt::WindowFullScreen | Qt::WindowMaximized);
}

// On the screen beside the first, which the window fills with no frame: a
// larger state leaves it at its own size there.
bool MoveToTheScreenItFills(QWindow &window)
{
    QScreen *filled = QGuiApplication::screens().value(1);
    if (!filled || filled->availableGeometry().size() != kFixedSize)
        return false;
    window.setFlag(Qt::FramelessWindowHint);
    window.setPosition(filled->geometry().topLeft());
    return QTest::qWaitFor([&] { return window.screen() == filled; });
}

// A window as the program's is when it is first shown, with the rules kept.
struct RuledWindow {
    FakeWindowSystem windowSystem;
    QWindow window;
    const Kind kind;
    int shownAnew = 0;

    explicit RuledWindow(Kind windowKind = Kind::Toolkit) : kind(windowKind)
    {
        windowSystem.resizesWhereItIs = windowKind == Kind::ResizesWhereItIs;
        windowSystem.statesWhenDrawn =
            windowKind == Kind::LargerInTheState || windowKind == Kind::AtItsSizeInTheState;
        window.resize(kFixedSize);
    }
    // Shown and exposed, where the kind of window needs it, on the screen it
    // fills.
    bool Show()
    {
        KeepWindowRules(windowSystem, window, kFixedSize, [this] { ++shownAnew; });
        window.show();
        return QTest::qWaitForWindowExposed(&window) &&
               (kind != Kind::AtItsSizeInTheState || MoveToTheScreenItFills(window));
    }
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class WindowRulesTest : public QObject {
    Q_OBJECT

private slots:
    void endsNormalAtItsSizeWhateverTheOrder_data();
    void endsNormalAtItsSizeWhateverTheOrder();
    void undoesAForeignSizeWhereItIs();
    void atItsSizeAfterANewScreenOrScale_data();
    void atItsSizeAfterANewScreenOrScale();
    void opensCentredOnTheWorkArea_data();
    void opensCentredOnTheWorkArea();
    void shownAnewAtItsSize_data();
    void shownAnewAtItsSize();
    void leavesAStateWhereItIsOnceDrawnInIt_data();
    void leavesAStateWhereItIsOnceDrawnInIt();
    void takesItsSizeOnceTheWindowSystemAnswers();
    void asksForItsFrameOnceItExists();
    void drawnBeforeItsFirstExposeAndAfterAnUnmap();
};

void WindowRulesTest::endsNormalAtItsSizeWhateverTheOrder_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QList<int>>("order"); // indices into kRequests

    std::array<int, kRequests.size()> order{0, 1, 2, 3};
    do {
        for (const auto &[kind, name] :
             {std::pair{Kind::Toolkit, "toolkit"},
              std::pair{Kind::ResizesWhereItIs, "resizes where it is"},
              std::pair{Kind::LargerInTheState, "larger in the state"},
              std::pair{Kind::AtItsSizeInTheState, "its size in the state"}}) {
            QString row = QString::fromLatin1(name) + QLatin1String(":");
            for (const int i : order)
                row += QLatin1Char(' ') + QLatin1String(NameOf(kRequests[std::size_t(i)]));
            QTest::newRow(row.toLatin1().constData())
                << kind << QList<int>(order.begin(), order.end());
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

void WindowRulesTest::endsNormalAtItsSizeWhateverTheOrder()
{
    QFETCH(Kind, kind);
    QFETCH(QList<int>, order);

    RuledWindow ruled(kind);
    QVERIFY(ruled.Show());
    QCOMPARE(ruled.shownAnew, 1);
    for (const int i : order) {
        Ask(ruled.window, kRequests[std::size_t(i)]);
        WAIT_UNTIL_VERIFY(!IsLarger(ruled.window.windowStates()));
    }
    // A minimised window is left so until the person brings it back.
    if (ruled.window.windowStates() & Qt::WindowMinimized)
        ruled.window.showNormal();

    WAIT_UNTIL_COMPARE(ruled.window.size(), kFixedSize);
    QCOMPARE(ruled.window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QVERIFY(ruled.window.isVisible());
    WAIT_UNTIL_VERIFY(ruled.window.isExposed());
    // Shown again by the rules, it never went away for the person.
    QCOMPARE(ruled.shownAnew, 1);
}

void WindowRulesTest::undoesAForeignSizeWhereItIs()
{
    RuledWindow ruled(Kind::ResizesWhereItIs);
    QVERIFY(ruled.Show());
    const QPoint placed = ruled.window.position();
    Ask(ruled.window, Request::Resize);

    WAIT_UNTIL_COMPARE(ruled.window.size(), kFixedSize);
    QCOMPARE(ruled.windowSystem.resizes, QList<QSize>{kFixedSize});
    QCOMPARE(ruled.window.position(), placed);
}

// Keeps every resize of the window from the filters installed before it, as
// the rules are: a size that changed untold.
class ResizesUntold : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Resize; }
};

// How the toolkit tells of a new screen or scale.
enum class Told { Screen, DevicePixelRatio };
Q_DECLARE_METATYPE(Told)

void WindowRulesTest::atItsSizeAfterANewScreenOrScale_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Told>("told");
    const std::pair<Told, const char *> tellings[] = {
        {Told::Screen, "new screen"},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        {Told::DevicePixelRatio, "new device pixel ratio"},
#endif
    };
    for (const auto &[told, name] : tellings) {
        QTest::addRow("%s, toolkit", name) << Kind::Toolkit << told;
        QTest::addRow("%s, resizes where it is", name) << Kind::ResizesWhereItIs << told;
    }
}

// A monitor removed under a window on X11: the toolkit moves the window to
// another screen, of another device pixel ratio, and the X window keeps its
// device pixels, so that its size in the toolkit's pixels is no longer its
// own, with no resize told. Told of the new screen or ratio, the window asks
// for its size.
void WindowRulesTest::atItsSizeAfterANewScreenOrScale()
{
    QFETCH(Kind, kind);
    QFETCH(Told, told);
    RuledWindow ruled(kind);
    QVERIFY(ruled.Show());

    ResizesUntold untold;
    ruled.window.installEventFilter(&untold);
    ruled.window.resize(kFixedSize * 2);
    QCoreApplication::processEvents();
    ruled.window.removeEventFilter(&untold);
    QCOMPARE(ruled.window.size(), kFixedSize * 2);

    if (told == Told::Screen) {
        emit ruled.window.screenChanged(ruled.window.screen());
    } else {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        QEvent changed(QEvent::DevicePixelRatioChange);
        QCoreApplication::sendEvent(&ruled.window, &changed);
#endif
    }
    WAIT_UNTIL_COMPARE(ruled.window.size(), kFixedSize);
    if (kind == Kind::ResizesWhereItIs)
        QCOMPARE(ruled.windowSystem.resizes, QList<QSize>{kFixedSize});
}

void WindowRulesTest::opensCentredOnTheWorkArea_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<bool>("frameToldBeforehand");
    QTest::addColumn<QPoint>("client"); // where the client area ends up

    // The screen is 1024 x 768; the frame 4, 24, 4, 4: 140 x 200 in all.
    QTest::newRow("panel below") << QRect(0, 0, 1024, 728) << true << QPoint(446, 288);
    QTest::newRow("panel above") << QRect(0, 32, 1024, 736) << true << QPoint(446, 324);
    QTest::newRow("panel on the left") << QRect(48, 0, 976, 768) << true << QPoint(470, 308);
    QTest::newRow("frame told once mapped") << QRect(0, 0, 1024, 728) << false << QPoint(446, 288);
}

void WindowRulesTest::opensCentredOnTheWorkArea()
{
    QFETCH(QRect, workArea);
    QFETCH(bool, frameToldBeforehand);
    QFETCH(QPoint, client);

    const Frame frame{QMargins(4, 24, 4, 4)};
    RuledWindow ruled;
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    ruled.windowSystem.workArea = workArea;
    ruled.windowSystem.expectedFrame =
        frameToldBeforehand ? std::optional(frame) : std::optional<Frame>();
    ruled.windowSystem.frame = frame;
    QVERIFY(ruled.Show());

    WAIT_UNTIL_COMPARE(ruled.window.position(), client);
    QCOMPARE(ruled.window.size(), kFixedSize);
}

// The size of a window each time it is shown: the size a Wayland toplevel
// shown anew commits first, and the size a compositor places it at.
class SizeAtEveryShow : public QObject {
public:
    QList<QSize> sizes;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            sizes.append(static_cast<QWindow *>(watched)->size());
        return false;
    }
};

void WindowRulesTest::shownAnewAtItsSize_data()
{
    QTest::addColumn<int>("request");
    QTest::newRow("full screen") << int(Request::FullScreen);
    QTest::newRow("maximise") << int(Request::Maximise);
}

// Where the window leaves a larger state by being shown anew (the toolkit
// held it to its size there), it is shown at its own size, not at the larger
// state's. The program's window is a widget's, and the toolkit shows a
// widget's window at the widget's size, which the larger state changed too.
void WindowRulesTest::shownAnewAtItsSize()
{
    QFETCH(int, request);
    FakeWindowSystem windowSystem;
    windowSystem.statesWhenDrawn = true;
    QWidget widget;
    widget.setFixedSize(kFixedSize);
    widget.winId();
    QWindow &window = *widget.windowHandle();
    KeepWindowRules(windowSystem, window, kFixedSize, [] {});
    SizeAtEveryShow shows;
    window.installEventFilter(&shows);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(MoveToTheScreenItFills(window));

    Ask(window, Request(request));
    WAIT_UNTIL_COMPARE(shows.sizes.size(), 2);
    WAIT_UNTIL_COMPARE(window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QCOMPARE(shows.sizes, QList<QSize>({kFixedSize, kFixedSize}));
    QCOMPARE(window.size(), kFixedSize);
}

// A widget that keeps the size it was drawn at each time.
class DrawnSizes : public QWidget {
public:
    QList<QSize> sizes;

protected:
    void paintEvent(QPaintEvent *) override { sizes.append(size()); }
};

void WindowRulesTest::leavesAStateWhereItIsOnceDrawnInIt_data()
{
    shownAnewAtItsSize_data();
}

// Where the toolkit draws the window at a larger state's size, the window is
// drawn there before it asks to leave the state, and leaves it where it is,
// never hidden.
void WindowRulesTest::leavesAStateWhereItIsOnceDrawnInIt()
{
    QFETCH(int, request);
    FakeWindowSystem windowSystem;
    windowSystem.statesWhenDrawn = true;
    DrawnSizes widget;
    widget.setFixedSize(kFixedSize);
    widget.winId();
    QWindow &window = *widget.windowHandle();
    KeepWindowRules(windowSystem, window, kFixedSize, [] {});
    SizeAtEveryShow shows;
    window.installEventFilter(&shows);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint placed = window.position();
    // How many drawings there were when the window system told of the state,
    // and the sizes drawn by the time the window asked to leave it.
    struct DrawnOnceInTheState : QObject {
        explicit DrawnOnceInTheState(const QList<QSize> &sizes) : drawn(sizes) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::WindowStateChange && !atState &&
                IsLarger(static_cast<QWindow *>(watched)->windowStates()))
                atState = drawn.size();
            return false;
        }
        const QList<QSize> &drawn;
        std::optional<qsizetype> atState;
    } drawnOnce(widget.sizes);
    window.installEventFilter(&drawnOnce);
    std::optional<QList<QSize>> drawnWhenLeaving;
    connect(&window, &QWindow::windowStateChanged, &window, [&](Qt::WindowState state) {
        if (state == Qt::WindowNoState && drawnOnce.atState && !drawnWhenLeaving)
            drawnWhenLeaving = widget.sizes;
    });

    Ask(window, Request(request));
    WAIT_UNTIL_COMPARE(window.size(), kFixedSize);
    QCOMPARE(window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QVERIFY(drawnWhenLeaving);
    QVERIFY2(drawnWhenLeaving->size() > *drawnOnce.atState &&
                 drawnWhenLeaving->last() != kFixedSize,
             "asked to leave the state before it was drawn in it at the state's size");
    QCOMPARE(shows.sizes.size(), 1);
    QCOMPARE(window.position(), placed);
    QVERIFY(window.isVisible());
}

// Asked to leave a larger state, the window keeps the state's size until the
// window system answers that it has left it.
void WindowRulesTest::takesItsSizeOnceTheWindowSystemAnswers()
{
    // Holds back the window system's first answer with the normal state, the
    // window still at the state's size, as a compositor's answer comes later.
    struct AnswerHeldBack : QObject {
        bool held = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *window = static_cast<QWindow *>(watched);
            if (event->type() != QEvent::WindowStateChange || IsLarger(window->windowStates()) ||
                held)
                return false;
            held = true;
            window->resize(stateSize);
            return true;
        }
        const QSize stateSize{400, 300};
    };
    RuledWindow ruled(Kind::LargerInTheState);
    QVERIFY(ruled.Show());
    AnswerHeldBack answer;
    ruled.window.installEventFilter(&answer);

    Ask(ruled.window, Request::Maximise);
    WAIT_UNTIL_VERIFY(answer.held);
    // Events in hand taken in, the rules' own deferred steps among them.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(ruled.window.size(), answer.stateSize);

    QWindowStateChangeEvent answered(Qt::WindowMaximized);
    QCoreApplication::sendEvent(&ruled.window, &answered);
    WAIT_UNTIL_COMPARE(ruled.window.size(), kFixedSize);
    QCOMPARE(ruled.window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
}

void WindowRulesTest::asksForItsFrameOnceItExists()
{
    RuledWindow ruled(Kind::LargerInTheState);
    QVERIFY(ruled.Show());
    ruled.window.showFullScreen();
    WAIT_UNTIL_COMPARE(ruled.window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
    WAIT_UNTIL_VERIFY(ruled.window.isExposed());

    QCOMPARE(ruled.windowSystem.frameRequests, 1);
    QCOMPARE(ruled.windowSystem.destructionWatches, 1);
}

// The first drawing is ready when the first expose comes, and a window the
// person unmapped and mapped again is drawn anew.
void WindowRulesTest::drawnBeforeItsFirstExposeAndAfterAnUnmap()
{
    struct DrawnAtFirstExpose : QObject {
        explicit DrawnAtFirstExpose(const int &count) : drawn(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Expose && !atFirstExpose)
                atFirstExpose = drawn;
            return false;
        }
        const int &drawn;
        std::optional<int> atFirstExpose;
    };
    RuledWindow ruled;
    DrawnAtFirstExpose seen(ruled.shownAnew);
    KeepWindowRules(ruled.windowSystem, ruled.window, kFixedSize, [&ruled] { ++ruled.shownAnew; });
    // Filters installed last see an event first: this one before the rules.
    ruled.window.installEventFilter(&seen);
    ruled.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruled.window));
    QCOMPARE(seen.atFirstExpose, std::optional(1));
    QCOMPARE(ruled.shownAnew, 1);

    ruled.window.hide();
    WAIT_UNTIL_VERIFY(!ruled.window.isExposed());
    ruled.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruled.window));
    QCOMPARE(ruled.shownAnew, 2);
}

QTEST_MAIN(WindowRulesTest)
#include "window_rules_test.moc"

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

// How each window system takes the window back.
enum class Kind { Toolkit, ResizesWhereItIs, Reshows };

// A window as the program's is when it is first shown, with the rules kept.
struct RuledWindow {
    FakeWindowSystem windowSystem;
    QWindow window;
    int shownAnew = 0;

    explicit RuledWindow(Kind kind = Kind::Toolkit)
    {
        windowSystem.resizesWhereItIs = kind == Kind::ResizesWhereItIs;
        windowSystem.reshow = kind == Kind::Reshows;
        window.resize(kFixedSize);
    }
    void Show()
    {
        KeepWindowRules(windowSystem, window, kFixedSize, [this] { ++shownAnew; });
        window.show();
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
    void asksForItsFrameOnceItExists();
    void drawnBeforeItsFirstExposeAndAfterAnUnmap();
};

void WindowRulesTest::endsNormalAtItsSizeWhateverTheOrder_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QList<int>>("order"); // indices into kRequests

    std::array<int, kRequests.size()> order{0, 1, 2, 3};
    do {
        for (const auto &[kind, name] : {std::pair{Kind::Toolkit, "toolkit"},
                                         std::pair{Kind::ResizesWhereItIs, "resizes where it is"},
                                         std::pair{Kind::Reshows, "shown anew"}}) {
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
    ruled.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruled.window));
    QCOMPARE(ruled.shownAnew, 1);
    for (const int i : order) {
        Ask(ruled.window, kRequests[std::size_t(i)]);
        WAIT_UNTIL_VERIFY(
            !(ruled.window.windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized)));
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
    ruled.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruled.window));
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
    ruled.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruled.window));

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
    ruled.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruled.window));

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

// Where the window leaves a larger state by being shown anew, it is shown at
// its own size, not at the larger state's. The program's window is a
// widget's, and the toolkit shows a widget's window at the widget's size,
// which the larger state changed too.
void WindowRulesTest::shownAnewAtItsSize()
{
    QFETCH(int, request);
    FakeWindowSystem windowSystem;
    windowSystem.reshow = true;
    QWidget widget;
    widget.setFixedSize(kFixedSize);
    widget.winId();
    QWindow &window = *widget.windowHandle();
    KeepWindowRules(windowSystem, window, kFixedSize, [] {});
    SizeAtEveryShow shows;
    window.installEventFilter(&shows);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Ask(window, Request(request));
    WAIT_UNTIL_COMPARE(shows.sizes.size(), 2);
    WAIT_UNTIL_COMPARE(window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QCOMPARE(shows.sizes, QList<QSize>({kFixedSize, kFixedSize}));
    QCOMPARE(window.size(), kFixedSize);
}

void WindowRulesTest::asksForItsFrameOnceItExists()
{
    RuledWindow ruled(Kind::Reshows);
    ruled.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&ruled.window));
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

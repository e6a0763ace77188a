// The end's bound: how long the toolkit's clean-up may take on each kind of
// window system, and a clean-up that hangs ended all the same, with the event
// loop's status.
#include "end/end_bound.h"

#include "ws/fake/fake_window_system.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

using namespace swatchling;
using namespace std::chrono_literals;

namespace {

constexpr int kLoopStatus = 3;
constexpr std::string_view kCleanUpRan = "clean-up ran";

// The child: the event loop has ended with kLoopStatus, and the clean-up
// hangs after saying it ran.
[[noreturn]] void EndWithAHungCleanUp(ToolkitEnd end)
{
    FakeWindowSystem windowSystem;
    windowSystem.end = end;
    BoundTheEnd(windowSystem, kLoopStatus);
    std::fputs(kCleanUpRan.data(), stdout);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(1h);
}

} // namespace

Q_DECLARE_METATYPE(ToolkitEnd)

class EndBoundTest : public QObject {
    Q_OBJECT

private slots:
    void boundsTheCleanUpByWhatItDoes();
    void endsAHungCleanUpWithTheLoopsStatus_data();
    void endsAHungCleanUpWithTheLoopsStatus();
};

void EndBoundTest::boundsTheCleanUpByWhatItDoes()
{
    // Where it may hang and nothing is left to do, at once.
    QVERIFY(!EndBound(ToolkitEnd::MayHang));
    // Qt's X11 platform waits up to five seconds for a clipboard manager's
    // answer: the bound leaves it that.
    const auto handingOver = EndBound(ToolkitEnd::HandsClipboardOver);
    QVERIFY(handingOver && *handingOver > 5s);
    const auto nothingLeft = EndBound(ToolkitEnd::NothingLeft);
    QVERIFY(nothingLeft && *nothingLeft > 0s && *nothingLeft < *handingOver);
}

void EndBoundTest::endsAHungCleanUpWithTheLoopsStatus_data()
{
    QTest::addColumn<ToolkitEnd>("end");
    QTest::addColumn<bool>("cleanUpRuns");
    QTest::newRow("may hang: at once") << ToolkitEnd::MayHang << false;
    QTest::newRow("nothing left: within the bound") << ToolkitEnd::NothingLeft << true;
}

void EndBoundTest::endsAHungCleanUpWithTheLoopsStatus()
{
    QFETCH(ToolkitEnd, end);
    QFETCH(bool, cleanUpRuns);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--end"), QString::number(static_cast<int>(end))});
    QVERIFY(child.waitForStarted());
    const bool ended = child.waitForFinished(30'000);
    if (!ended)
        child.kill();
    QVERIFY2(ended, "a hung clean-up kept the process from ending");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), kLoopStatus);
    QCOMPARE(child.readAllStandardOutput().contains(kCleanUpRan.data()), cleanUpRuns);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--end") == 0)
        EndWithAHungCleanUp(static_cast<ToolkitEnd>(std::atoi(argv[2])));
    QCoreApplication application(argc, argv);
    EndBoundTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "end_bound_test.moc"

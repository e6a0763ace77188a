// The display platform the program hands Qt, for each answer a Wayland
// compositor of the test's own gives, with and without an X display.
#include "stand_in_compositor.h"
#include "start/platform_choice.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

using namespace swatchling;
using namespace swatchling::testing;

Q_DECLARE_METATYPE(Behaviour)
Q_DECLARE_METATYPE(ToolkitArguments)

class PlatformChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void choosesThePlatform_data();
    void choosesThePlatform();
    void leavesAHandedOverSocketToQt();
};

void PlatformChoiceTest::choosesThePlatform_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<bool>("frames");                // the compositor offers to draw frames
    QTest::addColumn<QByteArray>("display");         // DISPLAY; empty for unset
    QTest::addColumn<ToolkitArguments>("arguments"); // -platform, -display
    QTest::addColumn<QByteArray>("platform");        // QT_QPA_PLATFORM before; empty for unset
    QTest::addColumn<QByteArray>("sessionType");
    // The order counts: Qt tries the platforms from left to right, so "xcb;wayland" turns to
    // Wayland only when X11 cannot start.
    QTest::addColumn<QByteArray>("expected"); // QT_QPA_PLATFORM after; empty for unset

    const ToolkitArguments none;
    const QByteArray wayland("wayland");
    QTest::newRow("frames drawn: Wayland first")
        << Behaviour::Answer << true << QByteArray(":5") << none << QByteArray() << wayland
        << QByteArray("wayland;xcb");
    QTest::newRow("no frames, an X server: X11 first")
        << Behaviour::Answer << false << QByteArray(":5") << none << QByteArray() << wayland
        << QByteArray("xcb;wayland");
    // DISPLAY is unset, so only the -display argument tells of an X server; without it this row
    // would be the same as the next one, which expects "wayland;xcb".
    QTest::newRow("no frames, the X server named by -display")
        << Behaviour::Answer << false << QByteArray() << ToolkitArguments{{}, ":5"} << QByteArray()
        << wayland << QByteArray("xcb;wayland");
    QTest::newRow("no frames, no X server: Wayland first")
        << Behaviour::Answer << false << QByteArray() << none << QByteArray() << wayland
        << QByteArray("wayland;xcb");
    // Qt's Wayland platform would hang on these, or end the process.
    QTest::newRow("silence: X11 alone") << Behaviour::Silent << false << QByteArray(":5") << none
                                        << QByteArray() << wayland << QByteArray("xcb");
    QTest::newRow("garbage: X11 alone") << Behaviour::Garbage << false << QByteArray(":5") << none
                                        << QByteArray() << wayland << QByteArray("xcb");
    QTest::newRow("announcements without end: X11 alone")
        << Behaviour::Endless << false << QByteArray(":5") << none << QByteArray() << wayland
        << QByteArray("xcb");
    QTest::newRow("WAYLAND_DISPLAY alone makes a Wayland session")
        << Behaviour::Answer << true << QByteArray(":5") << none << QByteArray() << QByteArray()
        << QByteArray("wayland;xcb");
    QTest::newRow("an X11 platform asked for is left alone")
        << Behaviour::Silent << false << QByteArray(":5") << none << QByteArray("xcb") << wayland
        << QByteArray("xcb");
    QTest::newRow("-platform is left alone")
        << Behaviour::Silent << false << QByteArray(":5") << ToolkitArguments{"offscreen", {}}
        << QByteArray() << wayland << QByteArray();
    // With QT_QPA_PLATFORM unset, the same answer and display give "xcb;wayland", as in the second
    // row. A platform the user named is kept as it is, with no fallback added.
    QTest::newRow("Wayland asked for, and it answers")
        << Behaviour::Answer << false << QByteArray(":5") << none << QByteArray("wayland")
        << wayland << QByteArray("wayland");
}

void PlatformChoiceTest::choosesThePlatform()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(bool, frames);
    QFETCH(QByteArray, display);
    QFETCH(ToolkitArguments, arguments);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, expected);
    // The table writes unset as empty, so an empty value has to remove the variable; qputenv would
    // leave it defined.
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wayland-test"));
    std::vector<std::string> interfaces = {"wl_compositor", "wl_shm", "xdg_wm_base"};
    if (frames)
        interfaces.push_back("zxdg_decoration_manager_v1");
    StandInCompositor compositor(path.toStdString(), behaviour, interfaces);
    std::thread server([&compositor] { compositor.Serve(); });
    // A connection handed over in this variable would not be asked, and the row's compositor would
    // never be reached.
    qunsetenv("WAYLAND_SOCKET");
    qputenv("WAYLAND_DISPLAY", QFile::encodeName(path));
    set("DISPLAY", display);
    set("QT_QPA_PLATFORM", platform);
    set("XDG_SESSION_TYPE", sessionType);
    // Built once the environment is ready, then updated by the call: in the first row
    // QT_QPA_PLATFORM starts unset, and both it and `facts.platforms` end as "wayland;xcb".
    PlatformFacts facts(arguments);
    PreferNativePlatform(facts);
    // Stopping and joining come before the first check, because a failing QCOMPARE returns at
    // once, and destroying a std::thread that is still joinable terminates the program.
    compositor.Stop();
    server.join();
    // Needed beside the comparison of values, which cannot tell an unset variable from an empty
    // one.
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !expected.isEmpty());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
    // What Qt tries, as the rest of the start is told.
    QCOMPARE(facts.platforms, arguments.platform.isEmpty() ? expected : arguments.platform);
}

// The handed-over connection is not questioned, so whether frames are drawn stays unknown; Wayland
// still comes first, although DISPLAY names an X server.
void PlatformChoiceTest::leavesAHandedOverSocketToQt()
{
    int pair[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const QByteArray socket = QByteArray::number(pair[0]);
    qputenv("WAYLAND_SOCKET", socket);
    qputenv("DISPLAY", ":5");
    qputenv("XDG_SESSION_TYPE", "wayland");
    qunsetenv("QT_QPA_PLATFORM");
    PlatformFacts facts({});
    PreferNativePlatform(facts);
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland;xcb"));
    QCOMPARE(facts.platforms, QByteArray("wayland;xcb"));
    QCOMPARE(qgetenv("WAYLAND_SOCKET"), socket);
    char byte;
    // Peeks without waiting: EAGAIN means the other end is open and has sent nothing, while a
    // closed one would give 0 and a written byte 1.
    QVERIFY(::recv(pair[1], &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN);
    ::close(pair[0]);
    ::close(pair[1]);
    // The descriptor of that number is closed now, so later code must not find it in the
    // environment.
    qunsetenv("WAYLAND_SOCKET");
}

QTEST_APPLESS_MAIN(PlatformChoiceTest)
#include "platform_choice_test.moc"

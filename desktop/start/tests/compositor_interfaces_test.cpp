// The questions put to a Wayland compositor, before Qt starts and at the end,
// against a stand-in compositor on a socket of the test's own: real ones
// that answer whole, in pieces cut anywhere or slowly, and broken or hostile
// ones.
#include "stand_in_compositor.h"
#include "start/compositor_interfaces.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace swatchling;
using namespace swatchling::testing;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(Behaviour)
Q_DECLARE_METATYPE(Delivery)

namespace {

const QStringList kPlain = {QStringLiteral("wl_compositor"), QStringLiteral("xdg_wm_base"),
                            QStringLiteral("wl_seat"), QStringLiteral("wl_output")};

std::vector<std::string> Names(const QStringList &interfaces)
{
    std::vector<std::string> names;
    for (const QString &name : interfaces)
        names.push_back(name.toStdString());
    return names;
}

// What a call writes to stderr, read back from a file put in its place.
class CapturedStderr {
public:
    CapturedStderr()
    {
        // Without the file, nothing written to stderr could be read back.
        if (!file_.open())
            qFatal("no temporary file to capture stderr in: %s", qPrintable(file_.errorString()));
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    QByteArray Release()
    {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        file_.seek(0);
        return file_.readAll();
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace

class CompositorInterfacesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void asksTheCompositor_data();
    void asksTheCompositor();
    void asksAboutDataControl_data();
    void asksAboutDataControl();
    void noCompositorToAsk_data();
    void noCompositorToAsk();
    void leavesAHandedOverSocketAlone();
};

void CompositorInterfacesTest::init()
{
    qunsetenv("WAYLAND_SOCKET");
    qunsetenv("WAYLAND_DEBUG");
}

void CompositorInterfacesTest::asksTheCompositor_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<int>("expected");    // 1 frames, 0 none, -1 could not ask
    QTest::addColumn<QString>("failure"); // what the message says then

    const QStringList decoration =
        kPlain + QStringList{QStringLiteral("zxdg_decoration_manager_v1")};
    const Delivery whole;
    QTest::newRow("no frames (weston, mutter)")
        << Behaviour::Answer << kPlain << whole << 0 << QString();
    QTest::newRow("xdg-decoration (KWin, sway)")
        << Behaviour::Answer << decoration << whole << 1 << QString();
    QTest::newRow("KDE's own decoration manager")
        << Behaviour::Answer
        << (QStringList{QStringLiteral("org_kde_kwin_server_decoration_manager")} + kPlain) << whole
        << 1 << QString();
    QTest::newRow("a byte at a time")
        << Behaviour::Answer << decoration << Delivery{1, 0ms} << 1 << QString();
    // Pieces, each cut mid-message, each in a read of its own: each pause is
    // one more wait for the scheduler, and on a loaded machine (two cores,
    // four tests at a time, load above 20) 45 pauses of 30 ms used up the
    // 2 s the whole answer may take. Their sum stays far below it (so in the
    // data-control rows too).
    QTest::newRow("cut mid-message, with pauses")
        << Behaviour::Answer << decoration << Delivery{45, 10ms} << 1 << QString();
    QTest::newRow("cut mid-message, no frames")
        << Behaviour::Answer << kPlain << Delivery{22, 10ms} << 0 << QString();
    QTest::newRow("a longer name is another interface")
        << Behaviour::Answer
        << (kPlain + QStringList{QStringLiteral("zxdg_decoration_manager_v12")})
        << Delivery{30, 5ms} << 0 << QString();
    QTest::newRow("after the answer nothing counts")
        << Behaviour::GlobalAfterDone << kPlain << whole << 0 << QString();
    QTest::newRow("hung up mid-message") << Behaviour::Answer << decoration << Delivery{0, 0ms, 50}
                                         << -1 << QStringLiteral("closed the connection");
    QTest::newRow("an error instead")
        << Behaviour::ErrorInstead << decoration << whole << -1 << QStringLiteral("protocol error");
    QTest::newRow("garbage") << Behaviour::Garbage << kPlain << whole << -1 << QString();
    QTest::newRow("closed at once") << Behaviour::CloseAtOnce << kPlain << whole << -1
                                    << QStringLiteral("closed the connection");
    QTest::newRow("silence") << Behaviour::Silent << kPlain << whole << -1
                             << QStringLiteral("did not answer within");
    QTest::newRow("a byte every 0.4 s") << Behaviour::Answer << decoration << Delivery{1, 400ms}
                                        << -1 << QStringLiteral("did not answer within");
    QTest::newRow("announcements without end")
        << Behaviour::Endless << kPlain << whole << -1 << QStringLiteral("announced more than");
}

void CompositorInterfacesTest::asksTheCompositor()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QStringList, interfaces);
    QFETCH(Delivery, delivery);
    QFETCH(int, expected);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("wayland-test")).toStdString();
    qputenv("WAYLAND_DISPLAY", QByteArray::fromStdString(path));
    StandInCompositor compositor(path, behaviour, Names(interfaces), delivery);
    std::thread server([&compositor] { compositor.Serve(); });
    CapturedStderr captured;
    const CompositorInterfaces answer = ListCompositorInterfaces();
    const QByteArray logged = captured.Release();
    compositor.Stop();
    server.join();

    QCOMPARE(answer.DrawsFrames().has_value() ? int(*answer.DrawsFrames()) : -1, expected);
    if (expected < 0) {
        QVERIFY(!answer.failure.empty());
        QVERIFY2(QString::fromStdString(answer.failure).contains(failure), answer.failure.c_str());
    }
    // The client library's own complaints are not the program's message.
    QVERIFY2(logged.isEmpty(), logged.constData());
    // One connection, closed by the program when it was done with it.
    const Seen &seen = compositor.seen();
    QCOMPARE(seen.connections, 1);
    if (behaviour != Behaviour::CloseAtOnce && behaviour != Behaviour::ErrorInstead &&
        delivery.hangUpAfter == Delivery{}.hangUpAfter)
        QCOMPARE(seen.hangUps, 1);
    // Where it is a real server: the list asked for, and a sync to end it.
    if (behaviour == Behaviour::Answer || behaviour == Behaviour::GlobalAfterDone) {
        QCOMPARE(seen.registries, 1);
        QCOMPARE(seen.syncs, 1);
    }
}

void CompositorInterfacesTest::asksAboutDataControl_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QStringList>("interfaces");
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<int>("expected"); // 1 offered, 0 not, -1 could not ask

    const QString wlroots = QStringLiteral("zwlr_data_control_manager_v1");
    const Delivery whole;
    QTest::newRow("none (mutter, weston)") << Behaviour::Answer << kPlain << whole << 0;
    QTest::newRow("wlroots' (sway, KWin)")
        << Behaviour::Answer << (kPlain + QStringList{wlroots}) << whole << 1;
    QTest::newRow("the standard one, first")
        << Behaviour::Answer
        << (QStringList{QStringLiteral("ext_data_control_manager_v1")} + kPlain) << whole << 1;
    QTest::newRow("frames are not data control")
        << Behaviour::Answer << (kPlain + QStringList{QStringLiteral("zxdg_decoration_manager_v1")})
        << whole << 0;
    QTest::newRow("a longer name is another interface")
        << Behaviour::Answer << (kPlain + QStringList{wlroots + QLatin1Char('2')}) << whole << 0;
    QTest::newRow("cut mid-message, with pauses")
        << Behaviour::Answer << (kPlain + QStringList{wlroots}) << Delivery{45, 10ms} << 1;
    QTest::newRow("hung up mid-message")
        << Behaviour::Answer << (kPlain + QStringList{wlroots}) << Delivery{0, 0ms, 50} << -1;
    QTest::newRow("closed at once") << Behaviour::CloseAtOnce << kPlain << whole << -1;
    QTest::newRow("silence") << Behaviour::Silent << kPlain << whole << -1;
    QTest::newRow("announcements without end") << Behaviour::Endless << kPlain << whole << -1;
}

// The question the end asks, to know whether the clipboard needs a keeper:
// the same list, the same deadline, and as quiet.
void CompositorInterfacesTest::asksAboutDataControl()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QStringList, interfaces);
    QFETCH(Delivery, delivery);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("wayland-test")).toStdString();
    qputenv("WAYLAND_DISPLAY", QByteArray::fromStdString(path));
    StandInCompositor compositor(path, behaviour, Names(interfaces), delivery);
    std::thread server([&compositor] { compositor.Serve(); });
    CapturedStderr captured;
    const std::optional<bool> offered = ListCompositorInterfaces().OffersDataControl();
    const QByteArray logged = captured.Release();
    compositor.Stop();
    server.join();

    QCOMPARE(offered.has_value() ? int(*offered) : -1, expected);
    QVERIFY2(logged.isEmpty(), logged.constData());
    QCOMPARE(compositor.seen().connections, 1);
}

void CompositorInterfacesTest::noCompositorToAsk_data()
{
    QTest::addColumn<QByteArray>("display"); // WAYLAND_DISPLAY; "-" for unset
    QTest::addColumn<bool>("runtimeDir");    // XDG_RUNTIME_DIR set to an empty folder
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("name"); // as WaylandDisplayName gives it; %1 the folder

    QTest::newRow("no socket by that name")
        << QByteArray("wayland-test") << true << QStringLiteral("does not exist")
        << QStringLiteral("'wayland-test' (%1/wayland-test)");
    QTest::newRow("the default socket, not there")
        << QByteArray("-") << true << QStringLiteral("does not exist")
        << QStringLiteral("'wayland-0' (%1/wayland-0)");
    QTest::newRow("a name but no runtime folder")
        << QByteArray("wayland-test") << false << QStringLiteral("XDG_RUNTIME_DIR is not set")
        << QStringLiteral("'wayland-test'");
    QTest::newRow("a full path that is not there")
        << QByteArray("/nonexistent/wayland-9") << true << QStringLiteral("does not exist")
        << QStringLiteral("'/nonexistent/wayland-9'");
}

void CompositorInterfacesTest::noCompositorToAsk()
{
    QFETCH(QByteArray, display);
    QFETCH(bool, runtimeDir);
    QFETCH(QString, failure);
    QFETCH(QString, name);
    QTemporaryDir empty;
    const QByteArray savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (display == "-")
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", display);
    if (runtimeDir)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(empty.path()));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    CapturedStderr captured;
    const CompositorInterfaces answer = ListCompositorInterfaces();
    const QByteArray logged = captured.Release();
    const QString described = QString::fromStdString(WaylandDisplayName());
    qputenv("XDG_RUNTIME_DIR", savedRuntimeDir);

    QCOMPARE(answer.DrawsFrames(), std::nullopt);
    QVERIFY2(QString::fromStdString(answer.failure).contains(failure), answer.failure.c_str());
    QVERIFY2(logged.isEmpty(), logged.constData());
    QCOMPARE(described, name.contains(QLatin1String("%1")) ? name.arg(empty.path()) : name);
}

void CompositorInterfacesTest::leavesAHandedOverSocketAlone()
{
    // A compositor that hands a connection over in WAYLAND_SOCKET: asking
    // would use it up, and Qt would find the variable gone.
    int pair[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    qputenv("WAYLAND_SOCKET", QByteArray::number(pair[0]));
    const CompositorInterfaces answer = ListCompositorInterfaces();
    QCOMPARE(answer.DrawsFrames(), std::nullopt);
    QCOMPARE(qgetenv("WAYLAND_SOCKET"), QByteArray::number(pair[0]));
    QVERIFY(::fcntl(pair[0], F_GETFD) != -1);
    // Nothing was written on it.
    char byte;
    QVERIFY(::recv(pair[1], &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN);
    ::close(pair[0]);
    ::close(pair[1]);
}

QTEST_GUILESS_MAIN(CompositorInterfacesTest)
#include "compositor_interfaces_test.moc"

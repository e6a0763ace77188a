// The question put to a Wayland compositor before Qt starts, against a stand-in
// compositor on a socket of the test's own that answers a scripted byte
// stream, however it is cut up.
#include "compositor_frames.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace swatchling;

namespace {

using Bytes = std::vector<char>;

void PutWord(Bytes &out, std::uint32_t word)
{
    const auto *bytes = reinterpret_cast<const char *>(&word);
    out.insert(out.end(), bytes, bytes + sizeof(word));
}

// wl_registry (object 2) global: name, interface, version.
Bytes Global(std::uint32_t name, const std::string &interface)
{
    Bytes arguments;
    PutWord(arguments, name);
    PutWord(arguments, static_cast<std::uint32_t>(interface.size() + 1));
    arguments.insert(arguments.end(), interface.begin(), interface.end());
    arguments.resize((arguments.size() + 1 + 3) / 4 * 4, '\0');
    PutWord(arguments, 1);
    Bytes message;
    PutWord(message, 2);
    PutWord(message, static_cast<std::uint32_t>(8 + arguments.size()) << 16 | 0);
    message.insert(message.end(), arguments.begin(), arguments.end());
    return message;
}

// wl_callback (object 3) done, or wl_display (object 1) error.
Bytes Event(std::uint32_t object)
{
    Bytes message;
    PutWord(message, object);
    PutWord(message, 12u << 16 | 0);
    PutWord(message, 0);
    return message;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Listens on a socket in a folder of its own, takes one client, reads its
// two requests and writes the answer in pieces of the given size.
class StandInCompositor {
public:
    StandInCompositor(Bytes answer, std::size_t piece)
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(dir_.filePath(QStringLiteral("wayland-test")));
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        ::bind(listener_, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
        ::listen(listener_, 1);
        server_ = std::thread([this, answer = std::move(answer), piece] {
            const int client = ::accept(listener_, nullptr, nullptr);
            char requests[24];
            std::size_t got = 0;
            while (got < sizeof(requests)) {
                const ssize_t n = ::read(client, requests + got, sizeof(requests) - got);
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            received_ = Bytes(requests, requests + got);
            for (std::size_t at = 0; at < answer.size(); at += piece)
                ::send(client, answer.data() + at, std::min(piece, answer.size() - at),
                       MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~StandInCompositor()
    {
        server_.join();
        ::close(listener_);
    }

    std::string runtimeDir() const { return dir_.path().toStdString(); }
    const Bytes &received() const { return received_; }

private:
    QTemporaryDir dir_;
    int listener_ = -1;
    std::thread server_;
    Bytes received_;
};

} // namespace

class CompositorFramesTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheInterfaces_data();
    void readsTheInterfaces();
    void noSocketNoAnswer();
};

void CompositorFramesTest::readsTheInterfaces_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("expected"); // 1 frames, 0 none, -1 no answer

    const auto bytes = [](const Bytes &all) {
        return QByteArray(all.data(), qsizetype(all.size()));
    };
    const Bytes plain =
        Join({Global(1, "wl_compositor"), Global(2, "xdg_wm_base"), Global(3, "wl_seat")});
    QTest::newRow("no frames (weston, mutter)") << bytes(Join({plain, Event(3)})) << 4096 << 0;
    QTest::newRow("xdg-decoration (KWin, sway)")
        << bytes(Join({plain, Global(9, "zxdg_decoration_manager_v1"), Event(3)})) << 4096 << 1;
    QTest::newRow("KDE's own decoration manager")
        << bytes(Join({Global(4, "org_kde_kwin_server_decoration_manager"), plain, Event(3)}))
        << 4096 << 1;
    QTest::newRow("a byte at a time")
        << bytes(Join({plain, Global(9, "zxdg_decoration_manager_v1"), Event(3)})) << 1 << 1;
    QTest::newRow("a longer name is another interface")
        << bytes(Join({plain, Global(9, "zxdg_decoration_manager_v12"), Event(3)})) << 7 << 0;
    QTest::newRow("after the answer nothing counts")
        << bytes(Join({plain, Event(3), Global(9, "zxdg_decoration_manager_v1")})) << 4096 << 0;
    QTest::newRow("hung up before answering") << bytes(plain) << 4096 << -1;
    QTest::newRow("an error instead") << bytes(Join({Event(1), Event(3)})) << 4096 << -1;
}

void CompositorFramesTest::readsTheInterfaces()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, piece);
    QFETCH(int, expected);
    std::optional<bool> result;
    Bytes received;
    {
        StandInCompositor compositor(Bytes(answer.begin(), answer.end()),
                                     static_cast<std::size_t>(piece));
        result = CompositorDrawsFrames("wayland-test", compositor.runtimeDir());
        // Hang up first: the stand-in may still be writing.
        received = compositor.received();
    }
    QCOMPARE(result.has_value() ? int(*result) : -1, expected);
    // wl_display.get_registry(2), then wl_display.sync(3).
    const std::uint32_t requests[] = {1, 12u << 16 | 1, 2, 1, 12u << 16 | 0, 3};
    QCOMPARE(received.size(), sizeof(requests));
    QVERIFY(std::memcmp(received.data(), requests, sizeof(requests)) == 0);
}

void CompositorFramesTest::noSocketNoAnswer()
{
    QTemporaryDir empty;
    QCOMPARE(CompositorDrawsFrames("wayland-test", empty.path().toStdString()), std::nullopt);
    QCOMPARE(CompositorDrawsFrames("", ""), std::nullopt);
}

QTEST_GUILESS_MAIN(CompositorFramesTest)
#include "compositor_frames_test.moc"

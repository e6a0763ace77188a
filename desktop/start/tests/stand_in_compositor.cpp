#include "stand_in_compositor.h"

#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <list>
#include <random>
#include <stdexcept>
#include <utility>

namespace swatchling::testing {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kFrameDrawer = "zxdg_decoration_manager_v1";
// Endless: this many new interfaces every millisecond, the oldest removed so
// that no more than kLiveGlobals stay. The client gives up after 1000
// announcements: a few ticks bring them, however seldom a loaded machine lets
// the timer run (at 20 a tick, 50 ticks took more than the client's 2 s).
constexpr int kGlobalsPerTick = 200;
constexpr std::size_t kLiveGlobals = 200;
// Endless: the client's first request alone reaches the server, the one
// that asks for the list (wl_display.get_registry: the object, the size and
// opcode, the new id); the sync after it, whose answer would end the list,
// is never read.
constexpr std::size_t kFirstRequestSize = 12;

void Silence(const char *, va_list) {}

void Bind(wl_client *client, void *data, std::uint32_t version, std::uint32_t id)
{
    wl_resource_create(client, static_cast<const wl_interface *>(data), static_cast<int>(version),
                       id);
}

} // namespace

struct StandInCompositor::State {
    struct Connection {
        int client = -1;     // the socket to the client under test
        int relay = -1;      // the end of the server library's socket pair, if any
        std::string pending; // written by the server, not yet handed on
        std::size_t handedOn = 0;
        std::size_t passedToServer = 0;
        Clock::time_point nextPiece;
        bool serverClosed = false;
    };

    Behaviour behaviour;
    Delivery delivery;
    Seen seen;
    wl_display *display = nullptr;
    std::list<wl_interface> interfaces; // stable addresses for the globals
    std::list<std::string> names;
    std::deque<wl_global *> endless;
    wl_event_source *ticker = nullptr;
    std::uint64_t endlessCount = 0;
    std::list<Connection> connections;
    int listener = -1;
    std::array<int, 2> stopPipe{-1, -1};
    wl_listener resourceCreated{};

    const wl_interface *Interface(const std::string &name)
    {
        names.push_back(name);
        interfaces.push_back(wl_interface{names.back().c_str(), 1, 0, nullptr, 0, nullptr});
        return &interfaces.back();
    }

    void AddGlobal(const std::string &name)
    {
        const wl_interface *interface = Interface(name);
        wl_global_create(display, interface, 1, const_cast<wl_interface *>(interface), Bind);
    }

    static int Tick(void *data)
    {
        auto *state = static_cast<State *>(data);
        for (int i = 0; i < kGlobalsPerTick; ++i) {
            const wl_interface *interface =
                state->Interface("swatchling_test_" + std::to_string(state->endlessCount++));
            state->endless.push_back(wl_global_create(state->display, interface, 1,
                                                      const_cast<wl_interface *>(interface), Bind));
            if (state->endless.size() > kLiveGlobals) {
                wl_global_destroy(state->endless.front());
                state->endless.pop_front();
            }
        }
        wl_event_source_timer_update(state->ticker, 1);
        return 0;
    }

    static void AfterDone(void *data) { static_cast<State *>(data)->AddGlobal(kFrameDrawer); }

    static void OnResourceCreated(wl_listener *listener, void *data)
    {
        State *state = wl_container_of(listener, state, resourceCreated);
        auto *resource = static_cast<wl_resource *>(data);
        const std::string_view kind = wl_resource_get_class(resource);
        wl_client *client = wl_resource_get_client(resource);
        if (kind == "wl_registry") {
            ++state->seen.registries;
            if (state->behaviour == Behaviour::ErrorInstead)
                wl_resource_post_error(wl_client_get_object(client, 1),
                                       WL_DISPLAY_ERROR_IMPLEMENTATION, "no list today");
        } else if (kind == "wl_callback") {
            ++state->seen.syncs;
            if (state->behaviour == Behaviour::GlobalAfterDone)
                wl_event_loop_add_idle(wl_display_get_event_loop(state->display), AfterDone, state);
        }
    }

    void Accept()
    {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        ++seen.connections;
        if (behaviour == Behaviour::CloseAtOnce ||
            (behaviour == Behaviour::AnswerOnce && seen.connections > 1)) {
            ::close(client);
            return;
        }
        Connection connection;
        connection.client = client;
        if (behaviour == Behaviour::Garbage) {
            std::minstd_rand bytes(15);
            for (int i = 0; i < 512; ++i)
                connection.pending.push_back(static_cast<char>(bytes()));
        } else if (behaviour != Behaviour::Silent) {
            int pair[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
                ::close(client);
                return;
            }
            wl_client *served = wl_client_create(display, pair[0]);
            wl_client_add_resource_created_listener(served, &resourceCreated);
            connection.relay = pair[1];
        }
        connections.push_back(std::move(connection));
    }

    static void Close(Connection &connection)
    {
        for (int *fd : {&connection.client, &connection.relay})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
    }

    // Reads what is left from the client without waiting, and counts its
    // hang-up where it has hung up.
    void CountHangUp(Connection &connection)
    {
        std::array<char, 4096> buffer;
        ssize_t got = 0;
        while (connection.client >= 0 &&
               (got = ::recv(connection.client, buffer.data(), buffer.size(), MSG_DONTWAIT)) > 0) {
        }
        if (connection.client >= 0 && got == 0) {
            ++seen.hangUps;
            Close(connection);
        }
    }

    // Hands on what the server wrote, a piece at a time.
    void HandOn(Connection &connection, Clock::time_point now)
    {
        if (connection.client < 0 || connection.pending.empty() || now < connection.nextPiece)
            return;
        std::size_t size = delivery.piece == 0
                               ? connection.pending.size()
                               : std::min(delivery.piece, connection.pending.size());
        size = std::min(size, delivery.hangUpAfter - connection.handedOn);
        const ssize_t sent =
            size == 0 ? 0
                      : ::send(connection.client, connection.pending.data(), size, MSG_NOSIGNAL);
        if (sent > 0) {
            connection.pending.erase(0, static_cast<std::size_t>(sent));
            connection.handedOn += static_cast<std::size_t>(sent);
        }
        connection.nextPiece = now + delivery.pause;
        // The client may hang up with the end of the answer still to come
        // (the server's delete_id after the sync's answer).
        if (sent < 0)
            ++seen.hangUps;
        if (sent < 0 || connection.handedOn >= delivery.hangUpAfter)
            Close(connection);
    }
};

StandInCompositor::StandInCompositor(const std::string &path, Behaviour behaviour,
                                     std::vector<std::string> interfaces, Delivery delivery)
    : state_(std::make_unique<State>())
{
    State &state = *state_;
    state.behaviour = behaviour;
    state.delivery = delivery;
    // The server library's complaints about the clients it serves (the
    // program hanging up) are no part of what the tests look at.
    wl_log_set_handler_server(Silence);
    state.display = wl_display_create();
    state.resourceCreated.notify = State::OnResourceCreated;
    for (const std::string &name : interfaces)
        state.AddGlobal(name);
    if (behaviour == Behaviour::Endless) {
        state.ticker =
            wl_event_loop_add_timer(wl_display_get_event_loop(state.display), State::Tick, &state);
        wl_event_source_timer_update(state.ticker, 1);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.data(), path.size());
    state.listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state.listener < 0 ||
        ::bind(state.listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) !=
            0 ||
        ::listen(state.listener, 8) != 0 || ::pipe2(state.stopPipe.data(), O_CLOEXEC) != 0)
        throw std::runtime_error("cannot listen on " + path);
}

StandInCompositor::~StandInCompositor()
{
    State &state = *state_;
    for (State::Connection &connection : state.connections)
        State::Close(connection);
    if (state.ticker)
        wl_event_source_remove(state.ticker);
    wl_display_destroy_clients(state.display);
    wl_display_destroy(state.display);
    for (const int fd : {state.listener, state.stopPipe[0], state.stopPipe[1]})
        if (fd >= 0)
            ::close(fd);
}

void StandInCompositor::Stop()
{
    const char byte = 0;
    (void)!::write(state_->stopPipe[1], &byte, 1);
}

const Seen &StandInCompositor::seen() const
{
    return state_->seen;
}

void StandInCompositor::Serve()
{
    State &state = *state_;
    wl_event_loop *loop = wl_display_get_event_loop(state.display);
    for (;;) {
        std::vector<pollfd> fds = {{state.stopPipe[0], POLLIN, 0},
                                   {state.listener, POLLIN, 0},
                                   {wl_event_loop_get_fd(loop), POLLIN, 0}};
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (const State::Connection &connection : state.connections) {
            fds.push_back({connection.client, POLLIN, 0});
            fds.push_back({connection.relay, POLLIN, 0});
            if (connection.client >= 0 && !connection.pending.empty()) {
                const auto wait =
                    std::chrono::ceil<std::chrono::milliseconds>(connection.nextPiece - now)
                        .count();
                timeout = timeout < 0 ? std::max<int>(0, static_cast<int>(wait))
                                      : std::min(timeout, std::max<int>(0, static_cast<int>(wait)));
            }
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;
        if (fds[2].revents)
            wl_event_loop_dispatch(loop, 0);
        std::size_t at = 3;
        for (State::Connection &connection : state.connections) {
            const short fromClient = fds[at++].revents;
            const short fromServer = fds[at++].revents;
            std::array<char, 4096> buffer;
            if (fromClient && connection.client >= 0) {
                const ssize_t got = ::read(connection.client, buffer.data(), buffer.size());
                if (got <= 0) {
                    ++state.seen.hangUps;
                    State::Close(connection);
                } else if (connection.relay >= 0) {
                    std::size_t pass = static_cast<std::size_t>(got);
                    if (state.behaviour == Behaviour::Endless)
                        pass = std::min(pass, kFirstRequestSize - connection.passedToServer);
                    connection.passedToServer += pass;
                    if (pass > 0)
                        (void)!::write(connection.relay, buffer.data(), pass);
                }
            }
            if (fromServer && connection.relay >= 0) {
                const ssize_t got = ::read(connection.relay, buffer.data(), buffer.size());
                if (got > 0) {
                    connection.pending.append(buffer.data(), static_cast<std::size_t>(got));
                } else {
                    connection.serverClosed = true;
                    ::close(std::exchange(connection.relay, -1));
                }
            }
        }
        // Only now: the connections above are those polled.
        if (fds[1].revents & POLLIN)
            state.Accept();
        // What the client sent reaches the server before its answer is read.
        wl_event_loop_dispatch(loop, 0);
        wl_display_flush_clients(state.display);
        const Clock::time_point later = Clock::now();
        for (State::Connection &connection : state.connections) {
            state.HandOn(connection, later);
            if (connection.serverClosed && connection.pending.empty())
                State::Close(connection);
        }
        state.connections.remove_if(
            [](const State::Connection &connection) { return connection.client < 0; });
        // Stopped only now: a client that hung up just before is counted,
        // also where its last requests came in the same round as its end
        // (a client library that gives up at once on what it reads).
        if (fds[0].revents) {
            for (State::Connection &connection : state.connections)
                state.CountHangUp(connection);
            return;
        }
    }
}

} // namespace swatchling::testing

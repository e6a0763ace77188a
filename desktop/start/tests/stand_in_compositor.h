// A Wayland compositor of the tests' own, made with the server library: it
// announces the interfaces it is given, and can misbehave the ways a broken
// or hostile compositor does. What it writes can be handed on in pieces cut
// anywhere, with pauses between them, as a busy socket delivers it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace swatchling::testing {

enum class Behaviour : std::uint8_t {
    Answer,          // the interfaces, then the answer to a sync
    ErrorInstead,    // a protocol error as soon as the list is asked for
    GlobalAfterDone, // one more interface, a frame drawer, after the answer
    Endless,         // new interfaces announced without end
    Garbage,         // bytes that are no Wayland message, then silence
    CloseAtOnce,     // hangs up as soon as it has accepted
    Silent,          // accepts and reads, never answers
    AnswerOnce,      // answers the first connection, hangs up on every later one
};

struct Delivery {
    std::size_t piece = 0; // bytes a write at most; 0 for all there are
    std::chrono::milliseconds pause{0};
    // Hangs up once this many bytes are handed on.
    std::size_t hangUpAfter = static_cast<std::size_t>(-1);
};

struct Seen {
    int connections = 0;
    int registries = 0;
    int syncs = 0;
    int hangUps = 0; // connections the client closed
};

class StandInCompositor {
public:
    // Listens on the socket at path (a full path).
    StandInCompositor(const std::string &path, Behaviour behaviour,
                      std::vector<std::string> interfaces, Delivery delivery = {});
    ~StandInCompositor();
    StandInCompositor(const StandInCompositor &) = delete;
    StandInCompositor &operator=(const StandInCompositor &) = delete;

    // Serves every client until Stop is called, from another thread or a
    // signal handler.
    void Serve();
    void Stop();

    // What it has seen; read after Serve has returned.
    const Seen &seen() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace swatchling::testing

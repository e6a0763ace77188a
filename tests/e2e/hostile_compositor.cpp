// A Wayland compositor that misbehaves, for the start-up tests:
//
//   hostile_compositor BEHAVIOUR SOCKET_PATH
//
// BEHAVIOUR is one of garbage, close, silent, trickle (the answer a byte
// every 0.4 s), endless (announcements without end), error, once (answers
// the first connection, hangs up on every later one). It prints "listening"
// once clients can connect, and serves until SIGTERM or SIGINT. A test tells
// it is up by that line: any connection of its own would count as a client,
// and the socket's file is there before the socket listens.
#include "stand_in_compositor.h"

#include <csignal>
#include <cstdio>
#include <map>
#include <string>

using namespace swatchling::testing;
using namespace std::chrono_literals;

namespace {

StandInCompositor *running = nullptr;

void StopRunning(int)
{
    running->Stop();
}

struct Misbehaviour {
    Behaviour behaviour;
    Delivery delivery;
};

const std::map<std::string, Misbehaviour> kMisbehaviours = {
    {"garbage", {Behaviour::Garbage, {}}}, {"close", {Behaviour::CloseAtOnce, {}}},
    {"silent", {Behaviour::Silent, {}}},   {"trickle", {Behaviour::Answer, {1, 400ms}}},
    {"endless", {Behaviour::Endless, {}}}, {"error", {Behaviour::ErrorInstead, {}}},
    {"once", {Behaviour::AnswerOnce, {}}},
};

} // namespace

int main(int argc, char *argv[])
{
    const auto found = argc == 3 ? kMisbehaviours.find(argv[1]) : kMisbehaviours.end();
    if (found == kMisbehaviours.end()) {
        std::fprintf(stderr, "usage: hostile_compositor "
                             "garbage|close|silent|trickle|endless|error|once SOCKET_PATH\n");
        return 2;
    }
    StandInCompositor compositor(argv[2], found->second.behaviour,
                                 {"wl_compositor", "wl_shm", "xdg_wm_base", "wl_seat"},
                                 found->second.delivery);
    running = &compositor;
    std::signal(SIGTERM, StopRunning);
    std::signal(SIGINT, StopRunning);
    std::printf("listening\n");
    std::fflush(stdout);
    compositor.Serve();
    return 0;
}

// What every exchange over an X connection needs: replies freed the way xcb
// allocates them, and atoms by name.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace swatchling {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Whether asking for an atom that no client has named yet makes it.
enum class AtomIfMissing : std::uint8_t { Make, None };

// The atom of a name; XCB_ATOM_NONE where the server does not answer, or,
// with AtomIfMissing::None, where it has no such atom.
inline xcb_atom_t Atom(xcb_connection_t *connection, std::string_view name,
                       AtomIfMissing missing = AtomIfMissing::Make)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, missing == AtomIfMissing::None ? 1 : 0,
                                              static_cast<std::uint16_t>(name.size()), name.data()),
                              nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Atoms by name, asked together: one round trip for all of them, where
// asking one at a time would put a round trip before each use.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t *connection,
                                const std::array<std::string_view, N> &names)
{
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(names[i].size()),
                                     names[i].data());
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atoms;
}

} // namespace swatchling

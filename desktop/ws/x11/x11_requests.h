// What every exchange over an X connection needs: replies freed the way xcb
// allocates them, and atoms by name.
#pragma once

#include <xcb/xcb.h>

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

} // namespace swatchling

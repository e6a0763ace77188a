// The copied text kept on an X display's clipboard after the program's end:
//   swatchling-clipboard-keeper DISPLAY   (the text on standard input)
// It takes the clipboard on that display and serves the text as
// UTF8_STRING, STRING and TEXT, with TARGETS and TIMESTAMP, until another
// client takes the clipboard or the display goes; then it ends. A requestor
// that vanishes before its answer, or asks with no property (as clients
// older than ICCCM 2 do), costs it nothing: an X error is only an event
// here. It never takes the clipboard with a text it could not read whole.
//
// Exit status: 0 when the clipboard went to another client or the display
// went away after it served; otherwise what kept it from taking over.
#include "ws/x11/x11_requests.h"

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using swatchling::Reply;

enum Status : int {
    kServedThenEnded = 0,
    kUsage = 2,
    kNoDisplay = 3,
    kUnreadableText = 4,
    kClipboardNotTaken = 5,
};

// A colour literal is a few dozen bytes; anything near this is not one, and
// this bound keeps every reply inside one X request without INCR.
constexpr std::size_t kLongestText = 64 * 1024;

// The whole of standard input, or none where it cannot be read or is longer
// than a colour text can be.
std::optional<std::string> ReadText()
{
    std::string text;
    std::array<char, 4096> chunk{};
    for (;;) {
        // Never more than one byte past the bound, which is then refused.
        const std::size_t wanted = std::min(chunk.size(), kLongestText + 1 - text.size());
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), wanted);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        text.append(chunk.data(), static_cast<std::size_t>(got));
        if (text.size() > kLongestText)
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    return text;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF).
bool WellFormedUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t value = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1Fu, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0Fu, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3Fu);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The text in ISO 8859-1, as STRING is; none where a character lies beyond it.
std::optional<std::string> Latin1(std::string_view utf8)
{
    std::string latin1;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            latin1.push_back(static_cast<char>(lead));
        } else if (lead == 0xC2 || lead == 0xC3) {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            latin1.push_back(static_cast<char>(((lead & 0x03u) << 6) | (next & 0x3Fu)));
        } else {
            return std::nullopt;
        }
    }
    return latin1;
}

class Keeper {
public:
    Keeper(xcb_connection_t *connection, xcb_screen_t *screen, std::string utf8)
        : connection_(connection), screen_(screen), utf8_(std::move(utf8)), latin1_(Latin1(utf8_))
    {
    }

    int Run()
    {
        if (!TakeClipboard())
            return kClipboardNotTaken;
        while (Reply<xcb_generic_event_t> event{xcb_wait_for_event(connection_)}) {
            switch (event->response_type & 0x7F) {
            case 0: // an error, such as BadWindow for a requestor already gone
                break;
            case XCB_SELECTION_REQUEST:
                Answer(*reinterpret_cast<xcb_selection_request_event_t *>(event.get()));
                break;
            case XCB_SELECTION_CLEAR:
                if (reinterpret_cast<xcb_selection_clear_event_t *>(event.get())->selection ==
                    clipboard_)
                    return kServedThenEnded;
                break;
            default:
                break;
            }
        }
        return kServedThenEnded; // the display went away
    }

private:
    xcb_atom_t Atom(std::string_view name) { return swatchling::Atom(connection_, name); }

    // Takes the clipboard at a time the server gave, as ICCCM asks: the time
    // of a property change on the keeper's own window.
    bool TakeClipboard()
    {
        clipboard_ = Atom("CLIPBOARD");
        targets_ = Atom("TARGETS");
        timestamp_ = Atom("TIMESTAMP");
        utf8String_ = Atom("UTF8_STRING");
        text_ = Atom("TEXT");
        const xcb_atom_t stamp = Atom("_SWATCHLING_KEEPER");
        if (clipboard_ == XCB_ATOM_NONE || targets_ == XCB_ATOM_NONE ||
            timestamp_ == XCB_ATOM_NONE || utf8String_ == XCB_ATOM_NONE || text_ == XCB_ATOM_NONE ||
            stamp == XCB_ATOM_NONE)
            return false;

        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, -1, -1, 1, 1,
                          0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, stamp, XCB_ATOM_STRING, 8,
                            0, nullptr);
        xcb_flush(connection_);
        while (Reply<xcb_generic_event_t> event{xcb_wait_for_event(connection_)}) {
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                continue;
            ownedSince_ = reinterpret_cast<xcb_property_notify_event_t *>(event.get())->time;
            break;
        }
        if (ownedSince_ == XCB_CURRENT_TIME)
            return false;
        xcb_set_selection_owner(connection_, window_, clipboard_, ownedSince_);
        const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
        return owner && owner->owner == window_;
    }

    // Sets the answer on the requestor's window; false where the target is
    // not one the keeper serves.
    bool Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target)
    {
        const auto put = [&](xcb_atom_t type, std::uint8_t format, std::size_t count,
                             const void *data) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, type,
                                format, static_cast<std::uint32_t>(count), data);
            return true;
        };
        if (target == targets_) {
            std::vector<xcb_atom_t> offered{targets_, timestamp_, utf8String_, text_};
            if (latin1_)
                offered.push_back(XCB_ATOM_STRING);
            return put(XCB_ATOM_ATOM, 32, offered.size(), offered.data());
        }
        if (target == timestamp_)
            return put(XCB_ATOM_INTEGER, 32, 1, &ownedSince_);
        if (target == utf8String_ || (target == text_ && !latin1_))
            return put(utf8String_, 8, utf8_.size(), utf8_.data());
        if ((target == XCB_ATOM_STRING || target == text_) && latin1_)
            return put(XCB_ATOM_STRING, 8, latin1_->size(), latin1_->data());
        return false;
    }

    void Answer(const xcb_selection_request_event_t &request)
    {
        // A requestor that names no property is one from before ICCCM 2: the
        // target's name serves as the property.
        const xcb_atom_t property =
            request.property == XCB_ATOM_NONE ? request.target : request.property;
        const bool inTime = request.time == XCB_CURRENT_TIME || request.time >= ownedSince_;
        const bool served = request.selection == clipboard_ && request.owner == window_ && inTime &&
                            Put(request.requestor, property, request.target);

        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = served ? property : xcb_atom_t{XCB_ATOM_NONE};
        // An event is sent as 32 bytes whatever its type.
        std::array<char, 32> bytes{};
        std::memcpy(bytes.data(), &notify, std::min(sizeof notify, bytes.size()));
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, bytes.data());
        xcb_flush(connection_);
    }

    xcb_connection_t *connection_;
    xcb_screen_t *screen_;
    std::string utf8_;
    std::optional<std::string> latin1_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t timestamp_ = XCB_ATOM_NONE;
    xcb_atom_t utf8String_ = XCB_ATOM_NONE;
    xcb_atom_t text_ = XCB_ATOM_NONE;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return kUsage;
    std::optional<std::string> text = ReadText();
    if (!text || !WellFormedUtf8(*text))
        return kUnreadableText;
    int screenNumber = 0;
    xcb_connection_t *const connection = xcb_connect(argv[1], &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return kNoDisplay;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return kNoDisplay;
    }
    const int status = Keeper(connection, screens.data, std::move(*text)).Run();
    // A server that sees a connection close drops the requests it has not
    // read yet. The answer to a paste that met another client's copy is
    // often the last thing sent: one round trip, so that it is carried out
    // before the end.
    const Reply<xcb_get_input_focus_reply_t> carriedOut(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return status;
}

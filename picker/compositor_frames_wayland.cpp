// The compositor's list of interfaces, read with the few messages of the
// Wayland wire protocol that it takes: a registry and a sync, then the
// registry's announcements until the sync's answer.
#include "compositor_frames.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace swatchling {

namespace {

// Interfaces through which a compositor offers to draw the frames.
constexpr std::array<std::string_view, 2> kFrameInterfaces = {
    "zxdg_decoration_manager_v1",
    "org_kde_kwin_server_decoration_manager",
};

constexpr std::uint32_t kDisplay = 1;
constexpr std::uint32_t kRegistry = 2;
constexpr std::uint32_t kCallback = 3;
constexpr std::uint16_t kGetRegistry = 1; // wl_display requests
constexpr std::uint16_t kSync = 0;
constexpr std::uint16_t kGlobal = 0; // wl_registry event
constexpr std::uint16_t kDone = 0;   // wl_callback event
constexpr std::uint16_t kError = 0;  // wl_display event
constexpr int kAnswerWaitMs = 500;

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Messages are 32-bit words in the machine's own byte order: the object, then
// the size in bytes (high half) and the opcode (low half), then arguments.
void PutMessage(std::vector<std::uint32_t> &out, std::uint32_t object, std::uint16_t opcode,
                std::uint32_t newId)
{
    constexpr std::uint32_t kSize = 12;
    out.insert(out.end(), {object, kSize << 16 | opcode, newId});
}

bool SendAll(int fd, const std::vector<std::uint32_t> &words)
{
    const auto *bytes = reinterpret_cast<const char *>(words.data());
    std::size_t left = words.size() * sizeof(std::uint32_t);
    while (left > 0) {
        const ssize_t sent = ::send(fd, bytes, left, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        left -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

std::optional<bool> CompositorDrawsFrames(std::string_view socket, std::string_view runtimeDir)
{
    std::string path;
    if (socket.starts_with('/'))
        path = socket;
    else if (!runtimeDir.empty())
        path = std::string(runtimeDir) + '/' + std::string(socket.empty() ? "wayland-0" : socket);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());

    const Socket connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.fd() < 0 ||
        ::connect(connection.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) !=
            0)
        return std::nullopt;

    std::vector<std::uint32_t> request;
    PutMessage(request, kDisplay, kGetRegistry, kRegistry);
    PutMessage(request, kDisplay, kSync, kCallback);
    if (!SendAll(connection.fd(), request))
        return std::nullopt;

    bool drawsFrames = false;
    std::vector<char> buffer;
    for (;;) {
        // Whole messages first; then more bytes.
        while (buffer.size() >= 8) {
            std::uint32_t header[2];
            std::memcpy(header, buffer.data(), sizeof(header));
            const std::uint32_t size = header[1] >> 16;
            const auto opcode = static_cast<std::uint16_t>(header[1] & 0xffff);
            if (size < 8 || size % 4 != 0)
                return std::nullopt;
            if (buffer.size() < size)
                break;
            if (header[0] == kCallback && opcode == kDone)
                return drawsFrames;
            if (header[0] == kDisplay && opcode == kError)
                return std::nullopt;
            // global(name: uint, interface: string, version: uint); a string
            // is its length with the final NUL, then its bytes padded to 4.
            if (header[0] == kRegistry && opcode == kGlobal && size >= 16) {
                std::uint32_t length;
                std::memcpy(&length, buffer.data() + 12, sizeof(length));
                if (length > 0 && length <= size - 16) {
                    const std::string_view name(buffer.data() + 16, length - 1);
                    for (const std::string_view frames : kFrameInterfaces)
                        drawsFrames = drawsFrames || name == frames;
                }
            }
            buffer.erase(buffer.begin(), buffer.begin() + size);
        }
        pollfd ready{connection.fd(), POLLIN, 0};
        if (::poll(&ready, 1, kAnswerWaitMs) <= 0)
            return std::nullopt;
        std::array<char, 4096> chunk;
        const ssize_t got = ::recv(connection.fd(), chunk.data(), chunk.size(), 0);
        if (got <= 0)
            return std::nullopt;
        buffer.insert(buffer.end(), chunk.data(), chunk.data() + got);
    }
}

} // namespace swatchling

#include "os/address_space.h"

#include "start/toolkit_start.h"

#include <QString>

#include <sys/resource.h>

#include <cstdint>

namespace swatchling {

namespace {

// The toolkit, its display libraries and their threads reserve about
// 300 MiB of address space on start (most of it unused heap arenas and
// stacks), and start from about 200 MiB up; the bound leaves room for
// plugins and fonts that need more.
constexpr std::uint64_t kLeastAddressSpace = std::uint64_t(512) << 20;

} // namespace

void RequireAddressSpace()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= kLeastAddressSpace)
        return;
    ExitStartFailed(QStringLiteral("the address-space limit (ulimit -v) of %1 KiB is below the "
                                   "%2 KiB the window needs to start")
                        .arg(limit.rlim_cur >> 10)
                        .arg(kLeastAddressSpace >> 10));
}

} // namespace swatchling

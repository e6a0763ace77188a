// What a Windows process needs none of: the system sets no limit on its
// address space, sends it no end signals (it is asked to end through its
// window), starts it without numbered standard streams, and keeps the
// clipboard itself once its owner has gone, so no helper is started.
#include "os/address_space.h"
#include "os/end_signals.h"
#include "os/helper_process.h"
#include "os/standard_streams.h"

#include <cerrno>

namespace swatchling {

void RequireAddressSpace() {}

void QuitOnEndSignals() {}

void OpenClosedStandardStreams() {}

StartedHelper StartedHelper::Start(const HelperProgram &, const QByteArray &)
{
    return {-1, ENOSYS};
}

std::optional<int> StartedHelper::EndedStatus()
{
    return std::nullopt;
}

} // namespace swatchling

#include "compositor_frames.h"

#include "compositor_interfaces.h"

#include <array>
#include <string_view>
#include <utility>

namespace swatchling {

namespace {

// Interfaces through which a compositor offers to draw the frames.
constexpr std::array<std::string_view, 2> kFrameInterfaces = {
    "zxdg_decoration_manager_v1",
    "org_kde_kwin_server_decoration_manager",
};

} // namespace

CompositorAnswer AskCompositorAboutFrames()
{
    CompositorInterfaces listed = ListCompositorInterfaces();
    return {listed.OffersAny(kFrameInterfaces), std::move(listed.failure)};
}

} // namespace swatchling

// Whether the Wayland compositor draws window frames itself (server-side
// decorations), asked of it directly before the toolkit starts.
#pragma once

#include <optional>
#include <string>

namespace swatchling {

struct CompositorAnswer {
    // True when it offers to draw frames; nothing when it could not be asked.
    std::optional<bool> drawsFrames;
    // Where it could not be asked, what failed, as the end of a sentence
    // ("did not answer within 2 s").
    std::string failure;
};

// Reads the compositor's list of interfaces (compositor_interfaces.h) and
// looks in it for one through which the compositor draws frames.
CompositorAnswer AskCompositorAboutFrames();

} // namespace swatchling

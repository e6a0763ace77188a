// Platforms whose processes start without the numbered standard streams.
#include "standard_streams.h"

namespace swatchling {

void OpenClosedStandardStreams() {}

} // namespace swatchling

// Where the system sets no limit on a process's address space (Windows),
// nothing is needed.
#include "address_space.h"

namespace swatchling {

void RequireAddressSpace() {}

} // namespace swatchling

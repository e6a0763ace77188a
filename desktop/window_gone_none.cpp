// Window systems where only the program itself destroys its windows.
#include "window_gone.h"

namespace swatchling {

void CloseWhenDestroyed(QWindow &) {}

} // namespace swatchling

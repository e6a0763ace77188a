// Compiles where picker/ is compiled: desktop's public headers are there.
#include "window_rules.h"

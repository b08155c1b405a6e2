// PVAPI32.so's load: the process-wide state is made when the library is
// loaded (the workstation id, the registry base, the instance table) and
// freed, instances first, when it is unloaded.
#include "Library.h"

namespace {

struct Load {
    Load() { pvapi::Library(); }
} const g_load;

} // namespace

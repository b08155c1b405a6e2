// Start-up of KVDBQ32.so: the locale settings are read once, at load.
#include "DbqLocale.h"

namespace {

__attribute__((constructor)) void LibraryLoaded()
{
    dbq::LoadLocale();
}

} // namespace

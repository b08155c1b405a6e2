/*
 * Counts live routers in one atomic, so they may be created and destroyed on different threads,
 * and keeps the hook flag and the last error, storing a null text as empty.
 */
#include "yrouter.h"

#include "languagelibrary.h"

#include <atomic>

namespace {
std::atomic<int32_t> g_liveRouters{0};
}

YRouter::YRouter() { ++g_liveRouters; }

YRouter::~YRouter() { --g_liveRouters; }

void YRouter::SetBlockingHook(bool on)
{
    if (on)
        flags_ |= kBlockingHookFlag;
    else
        flags_ &= ~uint32_t(kBlockingHookFlag);
}

void YRouter::SetError(const char* text, int32_t errorClass)
{
    errorText_.Assign(text ? text : "");
    errorClass_ = errorClass;
}

int32_t YRouter::LiveCount() { return g_liveRouters; }

std::string YRouter::LibraryPath(const char* fileName) { return LanguageLibrary::DriverFolder() + fileName; }

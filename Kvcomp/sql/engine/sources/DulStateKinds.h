// How the engine's answers group: a request still under way, and one that
// failed (a cached entry in that state is dropped).
#pragma once

#include "DataEngineReturnStatus.h"

inline bool IsPendingState(DataEngineReturnStatus state)
{
    return state == StillExecuting || state == NeedsConnection || state == MoreRows;
}

inline bool IsFailedState(DataEngineReturnStatus state)
{
    return state == InvalidHandle || state == Error || state == ConnectCancelled;
}

// DataEngineReturnStatus: the outcome of every data-engine operation. The
// numbers are fixed: callers compare against them and result sets store them.
#pragma once

#include <cstdint>

enum DataEngineReturnStatus : std::int32_t {
    StillExecuting = 1,
    NeedsConnection = 2,
    MoreRows = 3,
    Success = 4,
    InvalidHandle = 5,
    Error = 6,
    SuccessWithInfo = 7,
    NeedData = 8,
    NoDataFound = 10,
    ConnectCancelled = 11,
    HandedOut = 12,
    BatchJobNotFound = 14,
    RowExists = 15,
    RowNotFound = 16,
    NotFound = 17,
    Cancelled = 18,
};

// 4 and 7 count alike as success.
inline bool DulSucceeded(DataEngineReturnStatus status)
{
    return status == Success || status == SuccessWithInfo;
}

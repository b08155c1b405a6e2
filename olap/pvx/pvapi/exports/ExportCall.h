// The frame of every export: find the instance by its handle, refuse a call
// on one that is waiting (made from an event during that wait), build and
// run one request, and forget the request when the export returns.
#pragma once

#include "Instance.h"
#include "pvapi32.h"

#include <string>
#include <string_view>
#include <vector>

namespace pvapi {

// A caller's text argument; a null pointer is the empty text.
inline std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

class ExportCall {
public:
    explicit ExportCall(PVAPI_HANDLE handle);
    ~ExportCall();
    ExportCall(const ExportCall&) = delete;
    ExportCall& operator=(const ExportCall&) = delete;

    // Not a handle of the table.
    bool Unknown() const { return instance_ == nullptr; }
    // The instance is waiting for its server in an outer call.
    bool Busy() const { return instance_ != nullptr && !entered_; }
    TC_PVAPIInstance* operator->() const { return instance_; }

    // One request and its reply checked: a result code; 1, with nothing
    // sent, when a field holds DC1, ETX or STX.
    int Request(const std::string& code, const std::vector<std::string>& fields, char kind, bool statusExpected,
                int fieldCount, const std::vector<std::string_view>& binaries = {}, bool composite = false);

private:
    TC_PVAPIInstance* instance_;
    bool entered_ = false;
};

} // namespace pvapi

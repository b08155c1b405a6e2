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
    // 10000 for an unknown handle, 1 for a busy instance, else 0.
    int Refused() const { return Unknown() ? PVAPI_NO_INSTANCE : Busy() ? PVAPI_SEND_FAILED : PVAPI_OK; }

    // One request and its reply checked: a result code; 1, with nothing
    // sent, when a field holds DC1, ETX or STX.
    int Request(const std::string& code, const std::vector<std::string>& fields, char kind, bool statusExpected,
                int fieldCount, const std::vector<std::string_view>& binaries = {}, bool composite = false);
    // A composite request of one binary item and no text item.
    int BinaryRequest(const std::string& code, std::string_view bytes, char kind, bool statusExpected, int fieldCount);

    // records as one handed-out block, each block a record points to
    // (pointers(record) lists them) attached to it; its address.
    template <class Record, class Pointers>
    Record* HandOut(const std::vector<Record>& records, Pointers pointers)
    {
        const std::string_view bytes(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
        void* block = instance_->Blocks().HandOut(bytes);
        for (const Record& record : records)
            for (void* attached : pointers(record))
                if (attached != nullptr)
                    instance_->Blocks().Attach(block, attached);
        return static_cast<Record*>(block);
    }

private:
    TC_PVAPIInstance* instance_;
    bool entered_ = false;
};

// The shapes most of the other exports share: a request answered by its
// status or result alone; one answered by a flag ("1" sets it); one whose
// fields after the first are names put into slots of slotSize bytes.
int32_t ResultRequest(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields,
                      bool statusExpected);
int32_t FlagRequest(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields,
                    bool statusExpected, uint8_t* flag);
int32_t SlotsRequest(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields,
                     bool statusExpected, size_t slotSize, char** block, int32_t* count);

} // namespace pvapi

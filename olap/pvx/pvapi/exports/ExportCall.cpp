/*
 * Gives exports a scope object that looks up the handle, marks the instance busy and resets it on
 * leaving, plus three ready-made exports built on it. A call checks Refused first, then Request
 * builds and runs one request, and the reply fields must be used while the ExportCall object still
 * lives. Handed-out blocks survive it, which is how results reach the caller.
 */
#include "ExportCall.h"

#include "Library.h"
#include "RecordReaders.h"
#include "WireBytes.h"

namespace pvapi {

ExportCall::ExportCall(PVAPI_HANDLE handle) : instance_(Library().instances.Find(handle))
{
    // entered_ is set only by the call that raised busy. A nested call on the same instance finds
    // busy set and leaves entered_ false, so its destructor cannot wipe the outer call's request
    // or lower its flag.
    if (instance_ != nullptr && !instance_->busy) {
        instance_->busy = true;
        entered_ = true;
    }
}

ExportCall::~ExportCall()
{
    if (!entered_)
        return;
    // The state is cleared while the instance is still marked busy, and the flag is lowered last.
    instance_->ResetInstance();
    instance_->busy = false;
}

int ExportCall::Request(const std::string& code, const std::vector<std::string>& fields, char kind,
                        bool statusExpected, int fieldCount, const std::vector<std::string_view>& binaries,
                        bool composite)
{
    // A false return means a field held a control character, so nothing was sent.
    if (!instance_->BuildRequest(code, fields, binaries, composite))
        return PVAPI_SEND_FAILED;
    return instance_->RunRequest(code, kind, statusExpected, fieldCount);
}

int ExportCall::BinaryRequest(const std::string& code, std::string_view bytes, char kind, bool statusExpected,
                              int fieldCount)
{
    instance_->BuildBinaryRequest(bytes);
    return instance_->RunRequest(code, kind, statusExpected, fieldCount);
}

int32_t ResultRequest(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields,
                      bool statusExpected)
{
    ExportCall call(handle);
    // PVAPI_OK is 0, so any other value ends the export here.
    if (const int refused = call.Refused())
        return refused;
    return call.Request(code, fields, kSTX, statusExpected, 0);
}

int32_t FlagRequest(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields,
                    bool statusExpected, uint8_t* flag)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    int result = call.Request(code, fields, kSTX, statusExpected, 1);
    // The count of 1 was checked by Request, so field 0 exists, but it must also be text. A binary
    // item is answered like a wrong count.
    if (result == PVAPI_OK && call->Fields()[0].binary)
        result = PVAPI_FIELD_COUNT;
    if (result == PVAPI_OK && flag != nullptr)
        *flag = IsYes(call->Fields()) ? 1 : 0;
    return result;
}

int32_t SlotsRequest(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields,
                     bool statusExpected, size_t slotSize, char** block, int32_t* count)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // The number of names is not known beforehand, so -1 lets any field count through and
    // SlotsBlock judges the fields.
    int result = call.Request(code, fields, kSTX, statusExpected, -1);
    std::string slots;
    int32_t names = 0;
    if (result == PVAPI_OK)
        result = SlotsBlock(call->Fields(), 1, slotSize, slots, names);
    // Both outputs are written only past this point, so a failure leaves the caller's variables as
    // they were.
    if (result != PVAPI_OK)
        return result;
    // With a null block pointer no memory is handed out, and a caller can ask for the count alone.
    if (block != nullptr)
        *block = static_cast<char*>(call->Blocks().HandOut(slots));
    if (count != nullptr)
        *count = names;
    return PVAPI_OK;
}

} // namespace pvapi

// The exports over the logged-in user's stored binary objects (BLOBs): their
// names by type, loading, saving and deleting one, and deleting a type.
#include "ExportCall.h"
#include "ExportReplies.h"
#include "FieldText.h"

using namespace pvapi;

namespace {

// The kind of a text reply; of the exports here only PVAPIGetBlob expects a '?' list instead.
constexpr char kBlobText = '\x02';

std::string Name(const char* name)
{
    return name != nullptr ? ReadRecord(name, PVAPI_BLOB_NAME_SIZE) : std::string();
}

// A delete's reply echoes its kind in field 0 and a status in field 1.
int32_t Delete(PVAPI_HANDLE handle, const std::vector<std::string>& fields)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    // No status is expected because field 0 holds the echoed kind. Deleting one BLOB sends "0" and
    // succeeds on "0", "1"; taking field 0 as the status would reject that reply.
    const int result = call.Request("DB", fields, kBlobText, false, 2);
    if (result != PVAPI_OK)
        return result;
    const ReplyFields& reply = call->Fields();
    // A wrong echo, another status or a binary status all give PVAPI_BAD_VALUE. The count of 2
    // checked by Request makes both indexes valid.
    return reply[0].text == fields[0] && reply[1].text == "1" && !reply[1].binary ? PVAPI_OK : PVAPI_BAD_VALUE;
}

} // namespace

extern "C" {

int32_t PVAPIGetBlobNames(PVAPI_HANDLE handle, int16_t type, int16_t* count, char** names)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    int result = call.Request("BN", {std::to_string(type)}, kBlobText, false, -1);
    std::string slots;
    int16_t found = 0;
    if (result == PVAPI_OK)
        result = BlobNameSlots(call->Fields(), slots, found);
    // On failure neither count nor names is written.
    if (result != PVAPI_OK)
        return result;
    if (count != nullptr)
        *count = found;
    // A reply without fields gives a null pointer, where HandOut would have made a one-byte block
    // for the empty text.
    if (names != nullptr)
        *names = call->Fields().empty() ? nullptr : static_cast<char*>(call->Blocks().HandOut(slots));
    return PVAPI_OK;
}

int32_t PVAPIGetBlob(PVAPI_HANDLE handle, int16_t type, const char* name, int32_t* length, void** data)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    // Two items are required even when nothing is found, and the status is left in place to be
    // read below.
    const int result = call.Request("GB", {std::to_string(type), Name(name)}, '?', false, 2);
    if (result != PVAPI_OK)
        return result;
    const ReplyFields& reply = call->Fields();
    // A BLOB that is not found is no error: the result is PVAPI_OK with length 0 and null data. An
    // empty BLOB that exists also has length 0, but its data pointer is not null.
    const bool found = !reply[0].binary && reply[0].text == "1" && reply[1].binary;
    if (length != nullptr)
        *length = found ? static_cast<int32_t>(reply[1].bytes.size()) : 0;
    // The block was registered while the reply was checked, so the pointer stays valid after this
    // call's fields are cleared.
    if (data != nullptr)
        *data = found ? reply[1].block : nullptr;
    return PVAPI_OK;
}

int32_t PVAPISaveBlob(PVAPI_HANDLE handle, int16_t type, const char* name, int32_t length, const void* data)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    // A negative length must be stopped before the cast to size_t would make it huge. Null data is
    // accepted with length 0 and stores an empty item.
    if (call.Busy() || length < 0 || (data == nullptr && length > 0))
        return PVAPI_SEND_FAILED;
    const std::string_view bytes(static_cast<const char*>(data), data != nullptr ? static_cast<size_t>(length) : 0);
    // The view points at the caller's memory, which is copied into the request before it is sent.
    return call.Request("SB", {std::to_string(type), Name(name)}, kBlobText, true, 0, {bytes}, true);
}

int32_t PVAPIDeleteBlob(PVAPI_HANDLE handle, int16_t type, const char* name)
{
    // Kind "0" deletes one named BLOB, and kind "1" below deletes a whole type with the name left
    // empty. Delete compares this first field with the echo.
    return Delete(handle, {"0", std::to_string(type), Name(name)});
}

int32_t PVAPIDeleteBLOBType(PVAPI_HANDLE handle, int16_t type)
{
    return Delete(handle, {"1", std::to_string(type), ""});
}

} // extern "C"

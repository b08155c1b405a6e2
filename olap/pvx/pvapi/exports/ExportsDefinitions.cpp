// The exports that load and save model and lookup definitions.
#include "ExportCall.h"
#include "FieldText.h"

using namespace pvapi;

namespace {

// The definition's bytes (handed out), its name and text written into the
// caller's buffers at most to their documented sizes; null on any failure.
void* LoadDefinition(PVAPI_HANDLE handle, const char* kind, const char* group, char* name, char* text, int32_t* size)
{
    ExportCall call(handle);
    // The return value is a pointer, so an unknown handle, a busy instance and a failed load all
    // look alike to the caller.
    if (call.Unknown() || call.Busy())
        return nullptr;
    // name is both input and output: it is read here before the reply's name is written over it.
    const std::vector<std::string> fields{kind, ReadRecord(name, PVAPI_DEFN_NAME_SIZE), Text(group)};
    // The status is removed before counting, so the server sends four items: "1", the name, the
    // text and the binary data.
    if (call.Request("LL", fields, '?', true, 3) != PVAPI_OK)
        return nullptr;
    const ReplyFields& reply = call->Fields();
    // The kinds are checked before anything is written, so a malformed reply leaves name, text and
    // size unchanged.
    if (reply[0].binary || reply[1].binary || !reply[2].binary)
        return nullptr;
    WriteToArea(name, PVAPI_DEFN_NAME_SIZE, reply[0].text);
    WriteToArea(text, PVAPI_DEFN_TEXT_SIZE, reply[1].text);
    if (size != nullptr)
        *size = static_cast<int32_t>(reply[2].bytes.size());
    // The block belongs to the instance and not to this call, so the pointer stays valid after the
    // fields are cleared.
    return reply[2].block;
}

// The 16-bit length limits a saved definition to 65535 bytes.
int32_t SaveDefinition(PVAPI_HANDLE handle, const char* kind, const char* entry, const char* group, const char* third,
                       uint16_t length, const void* data)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    // Null data is accepted only with length 0, which sends an empty binary item.
    if (call.Busy() || (data == nullptr && length > 0))
        return PVAPI_SEND_FAILED;
    const std::string_view bytes(static_cast<const char*>(data), data != nullptr ? length : 0);
    // The group goes before the entry on the wire, although the parameters come the other way
    // round. Null texts are sent as empty fields, which keeps the positions fixed.
    return call.Request("SA", {kind, Text(group), Text(entry), Text(third)}, '\x02', true, 0, {bytes}, true);
}

} // namespace

extern "C" {

void* LoadModelDefn(PVAPI_HANDLE handle, const char* group, char* name, char* text, int32_t* size)
{
    // Kind "1" stands for models and "2" for lookups, in loading and saving alike.
    return LoadDefinition(handle, "1", group, name, text, size);
}

void* LoadLookupDefn(PVAPI_HANDLE handle, const char* group, char* name, char* text, int32_t* size)
{
    return LoadDefinition(handle, "2", group, name, text, size);
}

int32_t SaveModelDefn(PVAPI_HANDLE handle, const char* entry, const char* group, const char* third, uint16_t length,
                      const void* data)
{
    return SaveDefinition(handle, "1", entry, group, third, length, data);
}

int32_t SaveLookupDefn(PVAPI_HANDLE handle, const char* entry, const char* group, const char* third, uint16_t length,
                       const void* data)
{
    return SaveDefinition(handle, "2", entry, group, third, length, data);
}

} // extern "C"

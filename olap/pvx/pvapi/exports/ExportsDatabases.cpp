// The exports over databases and connections: the names of all databases,
// renaming one, their information read and stored, new connections,
// deleting a database's system, and synchronising the server.
#include "DatabaseRecords.h"
#include "ExportCall.h"
#include "FieldText.h"
#include "RecordReaders.h"
#include "WireBytes.h"

#include <array>

using namespace pvapi;

extern "C" {

int32_t PVAPIGetAllDatabases(PVAPI_HANDLE handle, char** names, int32_t* count)
{
    // The names come back as one block of equal slots, so name i starts at i times
    // PVAPI_DATABASE_NAME_SIZE.
    return SlotsRequest(handle, "AA", {}, false, PVAPI_DATABASE_NAME_SIZE, names, count);
}

int32_t PVAPIRenameDatabase(PVAPI_HANDLE handle, const char* first, const char* second)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // Both names are read with the database name size as their limit, and the reply must hold
    // exactly one field, the flag.
    const int result = call.Request("ND", {ReadRecord(first, PVAPI_DATABASE_NAME_SIZE),
                                           ReadRecord(second, PVAPI_DATABASE_NAME_SIZE)},
                                    kSTX, false, 1);
    // A well-formed reply that is not a yes becomes PVAPI_BAD_VALUE; transport and reply errors
    // keep their own codes.
    return result == PVAPI_OK && !IsYes(call->Fields()) ? PVAPI_BAD_VALUE : result;
}

int32_t PVAPILoadDatabaseInfo(PVAPI_HANDLE handle, PVAPI_DBINFO_T** records, int32_t* count)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    int result = call.Request("DA", {}, kSTX, false, -1);
    std::vector<PVAPI_DBINFO_T> read;
    if (result == PVAPI_OK)
        result = ReadDatabaseInfo(call->Fields(), read);
    // Records that cannot be read end the call before either output is written.
    if (result != PVAPI_OK)
        return result;
    // The empty pointer list means that nothing is attached to the block. With no records the
    // caller still gets a non-null one-byte block, so the count has to be checked before reading.
    if (records != nullptr)
        *records = call.HandOut(read, [](const PVAPI_DBINFO_T&) { return std::array<void*, 0>{}; });
    if (count != nullptr)
        *count = static_cast<int32_t>(read.size());
    return PVAPI_OK;
}

int32_t PVAPIStoreDatabaseInfo(PVAPI_HANDLE handle, PVAPI_DBINFO_T record)
{
    // The record arrives by value, and the slot table turns it into text fields, which must be
    // free of control characters like those of any other request.
    return ResultRequest(handle, "SI", SlotFields(&record, DatabaseInfoSlots()), true);
}

int32_t PVAPIStoreNewConnections(PVAPI_HANDLE handle, const char* text, int32_t length, int32_t value)
{
    const std::vector<std::string> lines = TextLines(text, length);
    // The line count goes ahead of the lines. With value 5 and the lines "a" and "b" the fields
    // are "5", "2", "a", "b".
    std::vector<std::string> fields{std::to_string(value), std::to_string(lines.size())};
    fields.insert(fields.end(), lines.begin(), lines.end());
    return ResultRequest(handle, "SC", fields, true);
}

int32_t PVAPIDeleteSystem(PVAPI_HANDLE handle, const char* database)
{
    return ResultRequest(handle, "DY", {ReadRecord(database, PVAPI_DATABASE_NAME_SIZE)}, true);
}

int32_t Synchronize(PVAPI_HANDLE handle)
{
    // The request has no fields, and the reply must be a lone status "1".
    const int32_t result = ResultRequest(handle, "SS", {}, true);
    // Only success and an unknown or unconnected instance keep their codes; a busy instance and
    // all other failures become -1.
    return result == PVAPI_NO_INSTANCE || result == PVAPI_OK ? result : -1;
}

} // extern "C"

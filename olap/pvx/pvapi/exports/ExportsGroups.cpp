// The exports over view groups: creating one and setting its properties,
// reading one, the lists of groups, owners and shared groups, uniqueness,
// sharing, deleting, renaming, a group's first database and importing a
// group's exported stream.
#include "ExportCall.h"
#include "FieldText.h"
#include "GroupRecords.h"
#include "WireBytes.h"

#include <array>

using namespace pvapi;

namespace {

// Turns each group export into one coded request over the handle's instance, and the reply into a
// result code and the caller's out parameters. Most requests name a group by the pair GroupKey
// builds, the owner's user id first and the group name second. Creating and changing share
// SendGroup, the two record lists share GroupList, and flag, slot and plain result replies go to
// the common request helpers. The remaining exports open an ExportCall themselves, and there
// Refused() has to be asked before anything is sent. Where the reply is read here, out parameters
// are written only after it was read without error.
std::vector<std::string> GroupKey(const char* userId, const char* group)
{
    return {ReadRecord(userId, PVAPI_USER_ID_SIZE), ReadRecord(group, PVAPI_GROUP_NAME_SIZE)};
}

// Names the one block a group record points at, so that HandOut can tie it to the records and free
// it with them.
std::array<void*, 1> GroupObject(const PVAPI_GROUP_T& group)
{
    return {group.object};
}

// "CG": kind "1" creates the group, "0" sets its properties.
int32_t SendGroup(PVAPI_HANDLE handle, const char* kind, const PVAPI_GROUP_T& group)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // A negative length must stop here: cast to size_t below, -1 would become a huge size. A null
    // object with length 0 passes and becomes an empty view.
    if (group.objectLength < 0 || (group.object == nullptr && group.objectLength > 0))
        return PVAPI_SEND_FAILED;
    const std::string_view object(static_cast<const char*>(group.object),
                                  group.object != nullptr ? static_cast<size_t>(group.objectLength) : 0);
    std::vector<std::string> fields{kind};
    // The kind has to stay in front; the group's members follow in the order GroupSendSlots()
    // lists them.
    for (std::string& field : SlotFields(&group, GroupSendSlots()))
        fields.push_back(std::move(field));
    // The object travels beside the text fields as an item of its own, so its bytes need not be
    // text.
    return call.Request("CG", fields, kSTX, true, 0, {object}, true);
}

// The reader turns the reply's fields into groups and returns a result code, so one body serves
// "94" and "GC", whose replies are read by different functions.
template <class Reader>
int32_t GroupList(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields,
                  Reader reader, PVAPI_GROUP_T** records, int32_t* count)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    int result = call.Request(code, fields, '?', true, -1);
    std::vector<PVAPI_GROUP_T> groups;
    // The reader runs only on a good reply. Its own error is returned just like a failed request,
    // before records or count is touched.
    if (result == PVAPI_OK)
        result = reader(call->Fields(), groups);
    if (result != PVAPI_OK)
        return result;
    // Each out pointer is optional on its own: with records null nothing is handed out here, yet
    // count still gets the number.
    if (records != nullptr)
        *records = call.HandOut(groups, GroupObject);
    if (count != nullptr)
        *count = static_cast<int32_t>(groups.size());
    return PVAPI_OK;
}

} // namespace

extern "C" {

int32_t PVAPICreateNewGroup(PVAPI_HANDLE handle, PVAPI_GROUP_T group)
{
    return SendGroup(handle, "1", group);
}

int32_t PVAPISetGroupProps(PVAPI_HANDLE handle, PVAPI_GROUP_T group)
{
    return SendGroup(handle, "0", group);
}

int32_t PVAPIGetGroupProps(PVAPI_HANDLE handle, const char* userId, const char* group, PVAPI_GROUP_T** record)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    int result = call.Request("GP", GroupKey(userId, group), '?', true, 8);
    // A vector of one, because HandOut takes a vector. If the request or the reading fails, it is
    // dropped and *record stays as the caller left it.
    std::vector<PVAPI_GROUP_T> read(1);
    if (result == PVAPI_OK)
        result = ReadGroup(call->Fields(), read[0]);
    if (result == PVAPI_OK && record != nullptr)
        *record = call.HandOut(read, GroupObject);
    return result;
}

int32_t PVAPIGetVMGroupList(PVAPI_HANDLE handle, const char* userId, const char* secondUserId, uint8_t value8,
                            int32_t value32, PVAPI_GROUP_T** records, int32_t* count)
{
    // std::to_string promotes the uint8_t to int, so a value8 of 7 is sent as the digit "7" and
    // not as the byte 7.
    const std::vector<std::string> fields{ReadRecord(userId, PVAPI_USER_ID_SIZE),
                                          ReadRecord(secondUserId, PVAPI_USER_ID_SIZE), std::to_string(value8),
                                          std::to_string(value32)};
    return GroupList(handle, "94", fields, ReadGroupList, records, count);
}

int32_t PVAPIGetCorpRepGroups(PVAPI_HANDLE handle, const char* userId, PVAPI_GROUP_T** records, int32_t* count)
{
    return GroupList(handle, "GC", {ReadRecord(userId, PVAPI_USER_ID_SIZE)}, ReadSharedGroups, records, count);
}

int32_t PVAPIGetGroupIsShared(PVAPI_HANDLE handle, const char* userId, const char* group, uint8_t* flag)
{
    return FlagRequest(handle, "GS", GroupKey(userId, group), false, flag);
}

int32_t PVAPIVerifyUniqueGroup(PVAPI_HANDLE handle, const char* group, const char* userId, uint8_t* flag)
{
    // This signature has the group before the user id, while the key needs the user id first, so
    // the two arguments change places here.
    return FlagRequest(handle, "VU", GroupKey(userId, group), true, flag);
}

int32_t PVAPIDeleteGroup(PVAPI_HANDLE handle, const char* userId, const char* group)
{
    return ResultRequest(handle, "DP", GroupKey(userId, group), false);
}

int32_t PVAPIRenameGroup(PVAPI_HANDLE handle, PVAPI_GROUP_T oldGroup, PVAPI_GROUP_T newGroup)
{
    // Only owner and name are read from the two records, old pair first; their other members, the
    // object included, play no part in a rename. The sizes come from the member arrays, so they
    // follow the struct if it changes.
    const std::vector<std::string> fields{ReadRecord(oldGroup.owner, sizeof oldGroup.owner),
                                          ReadRecord(oldGroup.name, sizeof oldGroup.name),
                                          ReadRecord(newGroup.owner, sizeof newGroup.owner),
                                          ReadRecord(newGroup.name, sizeof newGroup.name)};
    return ResultRequest(handle, "RG", fields, true);
}

int32_t PVAPIGetGroupOwners(PVAPI_HANDLE handle, const char* userId, char** names, int32_t* count)
{
    // The width given is that of a user id because the answers are owners; PVAPIGetGroups gives
    // the group name's width for the same reason.
    return SlotsRequest(handle, "GO", {ReadRecord(userId, PVAPI_USER_ID_SIZE)}, true, PVAPI_USER_ID_SIZE, names,
                        count);
}

int32_t PVAPIGetGroups(PVAPI_HANDLE handle, const char* userId, char** names, int32_t* count)
{
    return SlotsRequest(handle, "GG", {ReadRecord(userId, PVAPI_USER_ID_SIZE)}, true, PVAPI_GROUP_NAME_SIZE, names,
                        count);
}

int32_t PVAPIGetFirstDBInGroup(PVAPI_HANDLE handle, const char* userId, const char* group, char* name)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    int result = call.Request("FD", GroupKey(userId, group), kSTX, true, 1);
    // One field was asked for, so index 0 exists after PVAPI_OK. A binary item there cannot be a
    // name and is reported as a malformed reply.
    if (result == PVAPI_OK && call->Fields()[0].binary)
        result = PVAPI_FIELD_COUNT;
    // No length comes in with name, so the caller's area must hold PVAPI_DATABASE_NAME_SIZE bytes.
    // It is not touched on failure.
    if (result == PVAPI_OK)
        WriteToArea(name, PVAPI_DATABASE_NAME_SIZE, call->Fields()[0].text);
    return result;
}

int32_t PVAPIImportGroupStream(PVAPI_HANDLE handle, int32_t length, const void* data)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // The same rule as in SendGroup: null is accepted only with length 0.
    if (length < 0 || (data == nullptr && length > 0))
        return PVAPI_SEND_FAILED;
    const std::string_view bytes(static_cast<const char*>(data), data != nullptr ? static_cast<size_t>(length) : 0);
    // The stream goes out whole as the request's binary content; no user id or group name is sent
    // with it.
    return call.BinaryRequest("IT", bytes, kSTX, true, 0);
}

} // extern "C"

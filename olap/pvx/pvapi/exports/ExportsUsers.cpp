// The exports over users, password records and group membership. Password
// records carry passwords in clear by contract: they are handed to the
// caller and never logged or shown.
#include "ExportCall.h"
#include "FieldText.h"
#include "RecordReaders.h"
#include "UserRecords.h"

using namespace pvapi;

namespace {

// Sends the requests on users, password records and group membership, each under a two-letter code
// with its fields as text. Three helpers cover the common replies: EchoRequest for a repeated kind
// with a status, ListMembers for name and number pairs, and NumberRequest for a single number.
// Where a code serves several exports, its first field picks the action. Each request follows the
// same path: refuse an unknown or busy instance, send, read the reply, and fill the out parameters
// only if all of that succeeded.
constexpr char kUserText = '\x02';

// A request whose reply echoes its kind with a status ("DI", "UG").
int32_t EchoRequest(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    const int result = call.Request(code, fields, kUserText, false, 2);
    // The first field is the kind the reply must repeat, so fields may not be empty and the kind
    // has to stand first in it.
    return result == PVAPI_OK ? CheckEcho(call->Fields(), fields[0]) : result;
}

// Hands out the records as plain bytes and attaches nothing to them. It therefore suits only
// records that can be copied bytewise and point at no blocks of their own, unlike those with an
// object.
template <class Record>
Record* HandOutRecords(ExportCall& call, const std::vector<Record>& records)
{
    const std::string_view bytes(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
    return static_cast<Record*>(call->Blocks().HandOut(bytes));
}

// The kind decides what number means: with "0" it is a user and the reply lists that user's
// groups, with "1" it is a group and the reply lists its users.
int32_t ListMembers(PVAPI_HANDLE handle, const char* kind, int32_t number, PVAPI_NAMENUMBER_T** block,
                    int32_t* count)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    int result = call.Request("LU", {kind, std::to_string(number)}, kUserText, false, -1);
    NameNumbers members;
    if (result == PVAPI_OK)
        result = ReadMembers(call->Fields(), members);
    // Leaving here keeps block and count as the caller set them, whether the request or the
    // reading failed.
    if (result != PVAPI_OK)
        return result;
    if (block != nullptr)
        *block = HandOutRecords(call, members);
    if (count != nullptr)
        *count = static_cast<int32_t>(members.size());
    return PVAPI_OK;
}

// A request answered with one number: 0 when it fits its field; zeroIsRefusal
// makes a number of 0 10002.
int32_t NumberRequest(PVAPI_HANDLE handle, const std::string& code, const std::vector<std::string>& fields,
                      bool zeroIsRefusal, int32_t* number)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    int result = call.Request(code, fields, kUserText, false, 1);
    long long value = 0;
    if (result == PVAPI_OK)
        result = ReadSingleNumber(call->Fields(), 4, value);
    // PVAPISetPassRecord asks for this check, so 0 becomes PVAPI_BAD_VALUE there. PVAPIGetUserid
    // does not, and hands a 0 on to its caller with PVAPI_OK.
    if (result == PVAPI_OK && zeroIsRefusal && value == 0)
        result = PVAPI_BAD_VALUE;
    // Passing null for number is allowed; the result code then still tells whether the request was
    // accepted.
    if (result == PVAPI_OK && number != nullptr)
        *number = static_cast<int32_t>(value);
    return result;
}

// Keeps the database name's width in one place for the exports that take the name as a bare
// pointer; UserId does the same for user ids.
std::string Database(const char* name)
{
    return ReadRecord(name, PVAPI_DATABASE_NAME_SIZE);
}

std::string UserId(const char* name)
{
    return ReadRecord(name, PVAPI_USER_ID_SIZE);
}

} // namespace

extern "C" {

int32_t PVAPIValidateUser(PVAPI_HANDLE handle, const char* userId, const char* password, PVAPI_PASSRECORD_T* record)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    int result = call.Request("VS", {UserId(userId), ReadRecord(password, PVAPI_PASSWORD_SIZE)}, kUserText, true, 6);
    // Read into a local record first, so a reply that fails halfway cannot leave the caller's
    // record partly filled.
    PVAPI_PASSRECORD_T read{};
    if (result == PVAPI_OK)
        result = ReadValidation(call->Fields(), read);
    // The record is copied into the caller's own storage, so there is no block to free here,
    // unlike with PVAPIGetPassRecord.
    if (result == PVAPI_OK && record != nullptr)
        *record = read;
    return result;
}

int32_t PVAPISetPassRecord(PVAPI_HANDLE handle, PVAPI_PASSRECORD_T record, int32_t* number)
{
    // The record number goes first. The texts are read by the size of their arrays in the record.
    const std::vector<std::string> fields{std::to_string(record.recordNumber),
                                          ReadRecord(record.database, sizeof record.database),
                                          ReadRecord(record.userId, sizeof record.userId),
                                          ReadRecord(record.password, sizeof record.password),
                                          std::to_string(record.value232), std::to_string(record.value236)};
    return NumberRequest(handle, "SR", fields, true, number);
}

int32_t PVAPIGetPassRecord(PVAPI_HANDLE handle, int32_t number, const char* database, PVAPI_PASSRECORD_T** record)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    int result = call.Request("PR", {std::to_string(number), Database(database)}, kUserText, true, 4);
    std::vector<PVAPI_PASSRECORD_T> read(1);
    // Number and database are filled in from the arguments, and ReadPassword then completes the
    // same record from the reply.
    read[0].recordNumber = number;
    WriteToArea(read[0].database, sizeof read[0].database, Database(database));
    if (result == PVAPI_OK)
        result = ReadPassword(call->Fields(), read[0]);
    if (result == PVAPI_OK && record != nullptr)
        *record = HandOutRecords(call, read);
    return result;
}

int32_t PVAPIDeletePassRecord(PVAPI_HANDLE handle, int32_t number, const char* database)
{
    // "DI" has four places: kind, number, second number and database, with an empty text where a
    // kind has no use for one. Deleting record 5 of the database SALES sends "1", "5", "",
    // "SALES".
    return EchoRequest(handle, "DI", {"1", std::to_string(number), "", Database(database)});
}

int32_t PVAPIDeleteWiredID(PVAPI_HANDLE handle, int32_t number)
{
    return EchoRequest(handle, "DI", {"0", std::to_string(number), "", ""});
}

int32_t PVAPIDeleteFromGroup(PVAPI_HANDLE handle, int32_t user, int32_t group)
{
    // The only "DI" kind that fills both numbers; the user comes first and the group second, so
    // swapping them would name a different membership.
    return EchoRequest(handle, "DI", {"2", std::to_string(user), std::to_string(group), ""});
}

int32_t PVAPIDeleteDatabase(PVAPI_HANDLE handle, const char* database)
{
    // A whole database is named by its text alone, so both number places stay empty.
    return EchoRequest(handle, "DI", {"3", "", "", Database(database)});
}

int32_t PVAPIAddToGroup(PVAPI_HANDLE handle, int32_t user, int32_t group, int16_t access)
{
    // "UG" takes the same four fields for both of its kinds: "1" puts the user into the group with
    // this access, "0" changes the access of a membership.
    return EchoRequest(handle, "UG", {"1", std::to_string(user), std::to_string(group), std::to_string(access)});
}

int32_t PVAPIModGroupAccess(PVAPI_HANDLE handle, int32_t user, int32_t group, int16_t access)
{
    return EchoRequest(handle, "UG", {"0", std::to_string(user), std::to_string(group), std::to_string(access)});
}

int32_t PVAPIGetUserid(PVAPI_HANDLE handle, const char* userId, int32_t* number)
{
    return NumberRequest(handle, "GI", {UserId(userId)}, false, number);
}

int32_t PVAPIGetUsersAndGroups(PVAPI_HANDLE handle, PVAPI_NAMENUMBER_T** users, int32_t* userCount,
                               PVAPI_NAMENUMBER_T** groups, int32_t* groupCount)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    int result = call.Request("AB", {}, kUserText, false, -1);
    // One reply holds users and groups together, and a single reader splits it into the two lists.
    NameNumbers u, g;
    if (result == PVAPI_OK)
        result = ReadUsersAndGroups(call->Fields(), u, g);
    if (result != PVAPI_OK)
        return result;
    // Users and groups become two separate blocks, each to be freed on its own. A caller who wants
    // only one list can pass null for the other.
    if (users != nullptr)
        *users = HandOutRecords(call, u);
    if (userCount != nullptr)
        *userCount = static_cast<int32_t>(u.size());
    if (groups != nullptr)
        *groups = HandOutRecords(call, g);
    if (groupCount != nullptr)
        *groupCount = static_cast<int32_t>(g.size());
    return PVAPI_OK;
}

int32_t PVAPIGetUsersGroups(PVAPI_HANDLE handle, int32_t user, PVAPI_NAMENUMBER_T** groups, int32_t* count)
{
    return ListMembers(handle, "0", user, groups, count);
}

int32_t PVAPIGetGroupsUsers(PVAPI_HANDLE handle, int32_t group, PVAPI_NAMENUMBER_T** users, int32_t* count)
{
    return ListMembers(handle, "1", group, users, count);
}

int32_t PVAPIDeleteUser(PVAPI_HANDLE handle, const char* userId, int32_t number)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    // The request asks for no reply fields, so its result code is the whole answer. User id and
    // number are both sent to name the user.
    return call.Request("DU", {UserId(userId), std::to_string(number)}, kUserText, true, 0);
}

} // extern "C"

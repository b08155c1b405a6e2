// The exports over user records: adding and changing a user (with the
// password, never logged or shown), updating a user's permission record,
// reading a user by number and a user's databases with their password
// records.
#include "ExportCall.h"
#include "FieldText.h"
#include "RecordReaders.h"
#include "UserRecords.h"
#include "WireBytes.h"

#include <array>

using namespace pvapi;

namespace {

// "SU" with its kind: the user's members and password, the object as a
// binary item; the reply's number, 0 meaning refused (10002).
int32_t SendUser(PVAPI_HANDLE handle, const char* kind, const PVAPI_USER_T& user, const std::string& password,
                 int32_t* number)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // Checked before the cast to size_t, which would make a huge size of a negative length. A null
    // object is fine as long as its length is 0.
    if (user.objectLength < 0 || (user.object == nullptr && user.objectLength > 0))
        return PVAPI_SEND_FAILED;
    const std::string_view object(static_cast<const char*>(user.object),
                                  user.object != nullptr ? static_cast<size_t>(user.objectLength) : 0);
    // The fields are recognised by their place, so this order must stay, and a kind that has no
    // password to send still fills the place with an empty one.
    const std::vector<std::string> fields{kind,
                                          ReadRecord(user.userId, sizeof user.userId),
                                          std::to_string(user.number),
                                          password,
                                          ReadRecord(user.text35, sizeof user.text35),
                                          std::to_string(user.value96),
                                          std::to_string(user.value98)};
    int result = call.Request("SU", fields, kSTX, false, 1, {object}, true);
    long long value = 0;
    // The number is read as a long long and checked against its field's width first, so the cast
    // to int32_t further down works on a value already tested.
    if (result == PVAPI_OK)
        result = ReadSingleNumber(call->Fields(), 4, value);
    // A reply of 17 gives PVAPI_OK and 17 in *number. A reply of 0 gives PVAPI_BAD_VALUE and
    // leaves *number alone, even though the request itself went through.
    if (result == PVAPI_OK && value == 0)
        result = PVAPI_BAD_VALUE;
    if (result == PVAPI_OK && number != nullptr)
        *number = static_cast<int32_t>(value);
    return result;
}

// For records that own no further blocks: the empty array tells HandOut that there is nothing to
// tie to them.
template <class Record>
Record* HandOutPlain(ExportCall& call, const std::vector<Record>& records)
{
    return call.HandOut(records, [](const Record&) { return std::array<void*, 0>{}; });
}

} // namespace

extern "C" {

int32_t PVAPIAddUser(PVAPI_HANDLE handle, PVAPI_USER_T user, const char* password, int32_t* number)
{
    // The kind alone tells the server what to do with the same set of fields: "1" adds a user, "0"
    // changes one, "2" and "3" update the permission record.
    return SendUser(handle, "1", user, ReadRecord(password, PVAPI_PASSWORD_SIZE), number);
}

int32_t PVAPIModUser(PVAPI_HANDLE handle, PVAPI_USER_T user, const char* password, int32_t* number)
{
    return SendUser(handle, "0", user, ReadRecord(password, PVAPI_PASSWORD_SIZE), number);
}

int32_t PVAPIUpdatePermRecord(PVAPI_HANDLE handle, PVAPI_USER_T user, uint8_t flag)
{
    // The flag has no field of its own but travels as the kind, "3" for any value other than 0 and
    // "2" for 0. The null pointer drops the number in the reply, though a 0 there still counts as
    // a refusal.
    return SendUser(handle, flag != 0 ? "3" : "2", user, "", nullptr);
}

int32_t PVAPIGetUserData(PVAPI_HANDLE handle, int32_t number, PVAPI_USER_T** record)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    int result = call.Request("GU", {std::to_string(number)}, '?', true, 5);
    std::vector<PVAPI_USER_T> read(1);
    // The reader gets the number asked for along with the reply's fields, and fills the single
    // record.
    if (result == PVAPI_OK)
        result = ReadUserData(call->Fields(), number, read[0]);
    // The user's object is a block of its own; naming it here lets it be freed together with the
    // record.
    if (result == PVAPI_OK && record != nullptr)
        *record = call.HandOut(read, [](const PVAPI_USER_T& user) { return std::array<void*, 1>{user.object}; });
    return result;
}

int32_t PVAPIGetAllUserDatabases(PVAPI_HANDLE handle, int32_t number, PVAPI_PASSRECORD_T** records,
                                 int32_t* recordCount, PVAPI_NAMENUMBER_T** names, int32_t* nameCount)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    int result = call.Request("UD", {std::to_string(number)}, kSTX, false, -1);
    // One reply carries both lists. Both must be read without error before anything is handed out,
    // so the caller never gets one list and a failure for the other.
    NameNumbers pairs;
    std::vector<PVAPI_PASSRECORD_T> passwords;
    if (result == PVAPI_OK)
        result = ReadUserDatabases(call->Fields(), pairs, passwords);
    if (result != PVAPI_OK)
        return result;
    // The two lists become separate blocks, and the caller gives each back on its own. Their
    // lengths need not agree, hence the two counts.
    if (records != nullptr)
        *records = HandOutPlain(call, passwords);
    if (recordCount != nullptr)
        *recordCount = static_cast<int32_t>(passwords.size());
    if (names != nullptr)
        *names = HandOutPlain(call, pairs);
    if (nameCount != nullptr)
        *nameCount = static_cast<int32_t>(pairs.size());
    return PVAPI_OK;
}

} // extern "C"

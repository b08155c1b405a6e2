/*
 * Decodes user, group and password replies into records. The readers build their result in local
 * variables and hand it over only on success, so a failed call leaves the caller's data as it was.
 * Lists arrive as a count followed by that many fixed-width groups, and a position passed by
 * reference carries the reading from one list to the next. Fields left over after the last list
 * are an error, just like missing ones.
 */
#include "UserRecords.h"

#include "FieldText.h"
#include "RecordReaders.h"
#include "RecordSlots.h"

#include <cstring>

namespace pvapi {

namespace {

// A count at `at` whose items of `width` fields all follow it.
int ReadCount(const ReplyFields& fields, size_t at, size_t width, size_t& count)
{
    long long value = 0;
    // The test on at comes first, so the subtraction cannot wrap. Dividing the fields left by the
    // width avoids an overflowing product: with 7 fields, the count at 0 and width 2, at most 3
    // items are accepted.
    if (at >= fields.size() || fields[at].binary || !ReadInteger(fields[at].text, value) || value < 0 ||
        static_cast<unsigned long long>(value) > (fields.size() - at - 1) / width)
        return PVAPI_FIELD_COUNT;
    count = static_cast<size_t>(value);
    return PVAPI_OK;
}

// Reads a count and its name and number pairs, leaving at on the field after them. After a failure
// neither at nor pairs is meaningful, since the failing pair is appended too; callers therefore
// pass a local list.
int ReadPairs(const ReplyFields& fields, size_t& at, NameNumbers& pairs)
{
    size_t count = 0;
    int result = ReadCount(fields, at++, 2, count);
    for (size_t i = 0; result == PVAPI_OK && i < count; ++i, at += 2) {
        PVAPI_NAMENUMBER_T pair{};
        long long number = 0;
        // ReadWidth rejects a binary number field itself, but the name has to be checked here.
        result = fields[at].binary ? PVAPI_FIELD_COUNT : ReadWidth(fields[at + 1], 4, number);
        WriteToArea(pair.name, sizeof pair.name, fields[at].text);
        pair.number = static_cast<int32_t>(number);
        pairs.push_back(pair);
    }
    return result;
}

bool AnyBinary(const ReplyFields& fields)
{
    for (const ReplyField& field : fields)
        if (field.binary)
            return true;
    return false;
}

// The texts and numbers a password record shares with both replies.
int ReadRecordFields(const ReplyField& user, const ReplyField& password, const ReplyField& first,
                     const ReplyField& second, PVAPI_PASSRECORD_T& record)
{
    long long a = 0, b = 0;
    // Both numbers are checked before anything is written, so a failure leaves the record as it
    // was. The texts are not checked for being binary; the callers do that first.
    int result = ReadWidth(first, 4, a);
    if (result == PVAPI_OK)
        result = ReadWidth(second, 4, b);
    if (result != PVAPI_OK)
        return result;
    WriteToArea(record.userId, sizeof record.userId, user.text);
    WriteToArea(record.password, sizeof record.password, password.text);
    record.value232 = static_cast<int32_t>(a);
    record.value236 = static_cast<int32_t>(b);
    return PVAPI_OK;
}

} // namespace

int ReadUsersAndGroups(const ReplyFields& fields, NameNumbers& users, NameNumbers& groups)
{
    size_t at = 0;
    NameNumbers u, g;
    int result = ReadPairs(fields, at, u);
    if (result == PVAPI_OK)
        result = ReadPairs(fields, at, g);
    // For example "1", "ann", "7", "0" is one user and no groups; a fifth field would make the
    // reply fail.
    if (result == PVAPI_OK && at != fields.size())
        result = PVAPI_FIELD_COUNT;
    if (result != PVAPI_OK)
        return result;
    users = std::move(u);
    groups = std::move(g);
    return PVAPI_OK;
}

int ReadMembers(const ReplyFields& fields, NameNumbers& members)
{
    size_t at = 1;
    NameNumbers read;
    // Field 0 has to be present as text, but its value is not used; the count is expected in field
    // 1.
    int result = fields.empty() || fields[0].binary ? PVAPI_FIELD_COUNT : ReadPairs(fields, at, read);
    if (result == PVAPI_OK && at != fields.size())
        result = PVAPI_FIELD_COUNT;
    if (result == PVAPI_OK)
        members = std::move(read);
    return result;
}

int ReadValidation(const ReplyFields& fields, PVAPI_PASSRECORD_T& record)
{
    if (fields.size() != 6 || AnyBinary(fields))
        return PVAPI_FIELD_COUNT;
    // Starts from a zeroed record, so members this reply does not carry come out as zero. The
    // fields are the record number, user, password, database and two numbers.
    PVAPI_PASSRECORD_T read{};
    long long number = 0;
    int result = ReadWidth(fields[0], 4, number);
    if (result == PVAPI_OK)
        result = ReadRecordFields(fields[1], fields[2], fields[4], fields[5], read);
    if (result != PVAPI_OK)
        return result;
    read.recordNumber = static_cast<int32_t>(number);
    WriteToArea(read.database, sizeof read.database, fields[3].text);
    record = read;
    return PVAPI_OK;
}

int ReadPassword(const ReplyFields& fields, PVAPI_PASSRECORD_T& record)
{
    if (fields.size() != 4 || AnyBinary(fields))
        return PVAPI_FIELD_COUNT;
    // Starts from the caller's record, unlike ReadValidation, because this reply has no record
    // number or database and those members must keep their values.
    PVAPI_PASSRECORD_T read = record;
    const int result = ReadRecordFields(fields[0], fields[1], fields[2], fields[3], read);
    if (result == PVAPI_OK)
        record = read;
    return result;
}

int ReadUserDatabases(const ReplyFields& fields, NameNumbers& names, std::vector<PVAPI_PASSRECORD_T>& records)
{
    if (AnyBinary(fields))
        return PVAPI_FIELD_COUNT;
    size_t at = 0, count = 0;
    NameNumbers pairs;
    int result = ReadPairs(fields, at, pairs);
    if (result == PVAPI_OK)
        result = ReadCount(fields, at++, 5, count);
    // When a step above failed, count is still 0 and this allocates nothing; otherwise ReadCount
    // has bounded it by the fields really received.
    std::vector<PVAPI_PASSRECORD_T> read(count);
    for (size_t i = 0; result == PVAPI_OK && i < count; ++i, at += 5) {
        // Each group of five holds the database, user, password and two numbers, so the shared
        // part begins at at + 1.
        result = ReadRecordFields(fields[at + 1], fields[at + 2], fields[at + 3], fields[at + 4], read[i]);
        WriteToArea(read[i].database, sizeof read[i].database, fields[at].text);
    }
    if (result == PVAPI_OK && at != fields.size())
        result = PVAPI_FIELD_COUNT;
    if (result != PVAPI_OK)
        return result;
    names = std::move(pairs);
    records = std::move(read);
    return PVAPI_OK;
}

int ReadUserData(const ReplyFields& fields, int32_t number, PVAPI_USER_T& user)
{
    // One slot for each of the first four fields, in wire order. The fifth field is the binary
    // object and is handled apart, as ReadSlots refuses binary fields.
    static const Slots slots{{SlotKind::Text, offsetof(PVAPI_USER_T, userId), 31},
                             {SlotKind::Text, offsetof(PVAPI_USER_T, text35), 61},
                             {SlotKind::Signed, offsetof(PVAPI_USER_T, value96), 2},
                             {SlotKind::Unsigned, offsetof(PVAPI_USER_T, value98), 1}};
    if (fields.size() != 5 || !fields[4].binary)
        return PVAPI_FIELD_COUNT;
    PVAPI_USER_T read{};
    const int result = ReadSlots(fields.data(), slots, &read, sizeof read);
    if (result != PVAPI_OK)
        return result;
    read.number = number;
    // The record points at the block noted in the field and does not copy the bytes, so that block
    // has to outlive the record's use. An empty object gives a null pointer and length 0.
    read.object = fields[4].bytes.empty() ? nullptr : fields[4].block;
    read.objectLength = static_cast<int32_t>(fields[4].bytes.size());
    user = read;
    return PVAPI_OK;
}

int ReadSingleNumber(const ReplyFields& fields, int bytes, long long& value)
{
    if (fields.size() != 1)
        return PVAPI_FIELD_COUNT;
    return ReadWidth(fields[0], bytes, value);
}

} // namespace pvapi

// The other exports' record readers on any fields: the bytes cut at DC1 into
// fields (a field starting with 0x01 is a binary item), then read by each
// reader (names, users, views, groups, databases, lists), every text read
// ending inside its slot.
#include "DatabaseRecords.h"
#include "GroupRecords.h"
#include "ListRecords.h"
#include "RecordReaders.h"
#include "UserRecords.h"
#include "ViewRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

pvapi::ReplyFields FieldsOf(const uint8_t* data, size_t size)
{
    // Starting with one empty field keeps back() valid from the first byte. Empty input gives one
    // empty field, and n separators give n + 1 fields.
    pvapi::ReplyFields fields(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == 0x11)
            fields.emplace_back();
        else if (c == 0x01 && fields.back().text.empty() && !fields.back().binary)
            fields.back().binary = true;
        else if (fields.back().binary)
            fields.back().bytes += c;
        else
            fields.back().text += c;
    }
    return fields;
}

// Every text slot of a record read ends inside its slot.
void CheckEnded(const char* text, size_t size)
{
    // A zero last byte settles it at once; otherwise a NUL anywhere in the slot is enough. The
    // size must be at least 1. The trap stops the process, which the fuzzer reports as a crash.
    if (text[size - 1] != 0 && std::memchr(text, 0, size) == nullptr)
        __builtin_trap();
}

void ReadViewsAndGroups(const pvapi::ReplyFields& fields)
{
    PVAPI_VIEW_T view{};
    pvapi::ReadView(fields, view);
    std::vector<PVAPI_VIEW_T> views;
    // Views are checked only when the whole list was read, whereas the groups below are checked
    // whatever their readers returned.
    if (pvapi::ReadViewList(fields, views) == 0)
        for (const PVAPI_VIEW_T& v : views)
            CheckEnded(v.text257, sizeof v.text257);
    std::vector<PVAPI_ITEM_T> items;
    pvapi::ReadViewItems(fields, items);
    PVAPI_GROUP_T group{};
    pvapi::ReadGroup(fields, group);
    std::vector<PVAPI_GROUP_T> groups;
    pvapi::ReadGroupList(fields, groups);
    // Gets the same vector that ReadGroupList has just used, so it also runs on a vector that may
    // already hold groups.
    pvapi::ReadSharedGroups(fields, groups);
    for (const PVAPI_GROUP_T& g : groups)
        CheckEnded(g.text69, sizeof g.text69);
}

void ReadUsersListsAndDatabases(const pvapi::ReplyFields& fields)
{
    pvapi::NameNumbers names;
    std::vector<PVAPI_PASSRECORD_T> passwords;
    pvapi::ReadUserDatabases(fields, names, passwords);
    for (const PVAPI_PASSRECORD_T& p : passwords)
        CheckEnded(p.database, sizeof p.database);
    // Zeroed first, so the check below also holds when the reader fails without writing the text.
    PVAPI_USER_T user{};
    pvapi::ReadUserData(fields, 1, user);
    CheckEnded(user.text35, sizeof user.text35);
    std::vector<PVAPI_DBINFO_T> databases;
    pvapi::ReadDatabaseInfo(fields, databases);
    std::vector<pvapi::ListEntry> lists;
    if (pvapi::ReadLists(fields, lists) == 0)
        for (const pvapi::ListEntry& entry : lists)
            CheckEnded(entry.members.text308, sizeof entry.members.text308);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const pvapi::ReplyFields fields = FieldsOf(data, size);
    for (size_t slot : {21u, 31u, 36u, 51u}) {
        std::string block;
        int32_t count = 0;
        // On success the block must be exactly count slots long: 3 names in slots of 21 bytes make
        // 63.
        if (pvapi::SlotsBlock(fields, 1, slot, block, count) == 0 && block.size() != slot * static_cast<size_t>(count))
            __builtin_trap();
    }
    pvapi::NameNumbers users, groups;
    pvapi::ReadUsersAndGroups(fields, users, groups);
    pvapi::ReadMembers(fields, users);
    PVAPI_PASSRECORD_T record{};
    pvapi::ReadValidation(fields, record);
    pvapi::ReadPassword(fields, record);
    // Stricter than CheckEnded: the last byte itself must be zero, even if the text ends earlier.
    // Both readers fill the same record, so this covers what either left there.
    if (record.userId[sizeof record.userId - 1] != 0 || record.password[sizeof record.password - 1] != 0)
        __builtin_trap();
    ReadViewsAndGroups(fields);
    ReadUsersListsAndDatabases(fields);
    pvapi::IsYes(fields);
    pvapi::CheckEcho(fields, "1");
    // Tries each field, text or binary, at every width. The values are dropped, since only a crash
    // or a trap counts here.
    for (const pvapi::ReplyField& field : fields)
        for (int bytes : {1, 2, 4}) {
            long long value = 0;
            pvapi::ReadWidth(field, bytes, value);
        }
    return 0;
}

// The exports over member and date lists: filling them by name, saving a
// member list with its names or a date list with its numbers, deleting one.
#include "ExportCall.h"
#include "FieldText.h"
#include "ListRecords.h"
#include "WireBytes.h"

using namespace pvapi;

namespace {

// "SL" opens with the kind, the list's name and two values, then the
// members both kinds share.
std::vector<std::string> ListFields(const char* kind, const void* record, const char* name, uint8_t value1,
                                    uint8_t value2)
{
    // The kind is "1" for a member list and "0" for a date list. The two values are promoted to
    // int by std::to_string and go out as decimal digits.
    std::vector<std::string> fields{kind, ReadRecord(name, PVAPI_LIST_NAME_SIZE), std::to_string(value1),
                                    std::to_string(value2)};
    // The record comes untyped and is read through one slot table for both kinds, so
    // PVAPI_MEMBERLIST_T and PVAPI_DATELIST_T must keep the members named in that table at the
    // same places.
    for (std::string& field : SlotFields(record, ListSendSlots()))
        fields.push_back(std::move(field));
    return fields;
}

// The entries one after the other, each its kind and its record; a member
// list's names handed out first, its record pointing at them.
std::string EntryBytes(ExportCall& call, std::vector<ListEntry>& entries, std::vector<void*>& attached)
{
    std::string bytes;
    for (ListEntry& entry : entries) {
        // Kind and record are packed without padding, and the record's size depends on the kind. A
        // reader of the block therefore has to look at the kind before it can step to the next
        // entry, and cannot index the block as an array.
        bytes.append(reinterpret_cast<const char*>(&entry.kind), sizeof entry.kind);
        if (entry.kind == PVAPI_LIST_DATES) {
            bytes.append(reinterpret_cast<const char*>(&entry.dates), sizeof entry.dates);
            continue;
        }
        // The names must be handed out before the record is appended: the append copies the
        // record's bytes, so a pointer set later would not reach the block.
        entry.members.names = static_cast<char*>(call->Blocks().HandOut(entry.names));
        entry.members.namesLength = static_cast<int32_t>(entry.names.size());
        // The names cannot be tied to the entries' block yet, since that block does not exist
        // until these bytes are complete; the caller does it from this list.
        attached.push_back(entry.members.names);
        bytes.append(reinterpret_cast<const char*>(&entry.members), sizeof entry.members);
    }
    return bytes;
}

} // namespace

extern "C" {

int32_t PVAPIFillLists(PVAPI_HANDLE handle, const char* userId, const char* secondUserId, const char* text,
                       int32_t length, void** entries, int32_t* count)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    const std::vector<std::string> lines = TextLines(text, length);
    // The number of lines goes ahead of the lines, so the text lines "A" and "B" give the two user
    // ids, then "2", "A", "B".
    std::vector<std::string> fields{ReadRecord(userId, PVAPI_USER_ID_SIZE),
                                    ReadRecord(secondUserId, PVAPI_USER_ID_SIZE), std::to_string(lines.size())};
    fields.insert(fields.end(), lines.begin(), lines.end());
    int result = call.Request("FL", fields, kSTX, true, -1);
    std::vector<ListEntry> read;
    if (result == PVAPI_OK)
        result = ReadLists(call->Fields(), read);
    if (result != PVAPI_OK)
        return result;
    std::vector<void*> names;
    // EntryBytes fills names while it builds the bytes, so the loop below has to come after this
    // line. Attaching makes one PVAPIFree of the entries give back every names block too.
    void* block = call->Blocks().HandOut(EntryBytes(call, read, names));
    for (void* attached : names)
        call->Blocks().Attach(block, attached);
    if (entries != nullptr)
        *entries = block;
    // The entries carry no end mark, so the caller needs this count to know where to stop.
    if (count != nullptr)
        *count = static_cast<int32_t>(read.size());
    return PVAPI_OK;
}

int32_t PVAPISaveMemberList(PVAPI_HANDLE handle, PVAPI_MEMBERLIST_T list, const char* name, uint8_t value1,
                            uint8_t value2)
{
    ExportCall call(handle);
    if (const int refused = call.Refused())
        return refused;
    // The names are read by length, so a negative length, or a length without a pointer, is
    // refused before TextLines sees it.
    if (list.namesLength < 0 || (list.names == nullptr && list.namesLength > 0))
        return PVAPI_SEND_FAILED;
    std::vector<std::string> fields = ListFields("1", &list, name, value1, value2);
    // The member names come last, one field each, after the members both kinds share. No count of
    // lines is added here, unlike in "FL".
    for (std::string& member : TextLines(list.names, list.namesLength))
        fields.push_back(std::move(member));
    return call.Request("SL", fields, kSTX, true, 0);
}

int32_t PVAPISaveDateList(PVAPI_HANDLE handle, PVAPI_DATELIST_T list, const char* name, uint8_t value1,
                          uint8_t value2)
{
    std::vector<std::string> fields = ListFields("0", &list, name, value1, value2);
    // Places 0 to 2 and 7 to 9 are sent, in that order; 3 to 6 are not. The braces in int16_t{}
    // turn a wider element type into a compile error instead of a silently cut number.
    for (size_t place : {0, 1, 2, 7, 8, 9})
        fields.push_back(std::to_string(int16_t{list.values339[place]}));
    return ResultRequest(handle, "SL", fields, true);
}

int32_t PVAPIDeleteList(PVAPI_HANDLE handle, const char* name, const char* secondName, const char* userId)
{
    return ResultRequest(handle, "DL",
                         {ReadRecord(name, PVAPI_LIST_NAME_SIZE), ReadRecord(secondName, PVAPI_LIST_NAME_SIZE),
                          ReadRecord(userId, PVAPI_USER_ID_SIZE)},
                         true);
}

} // extern "C"

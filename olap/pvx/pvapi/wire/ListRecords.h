// Member and date lists read from a "FL" reply and written for "SL": the
// members both kinds share, the date list's numbers in the places each
// reply field names, and a member list's names.
#pragma once

#include "RecordSlots.h"
#include "ReplyBody.h"
#include "pvapi32.h"

#include <string>
#include <vector>

namespace pvapi {

// One list of a reply: its kind, its record, a member list's names block.
struct ListEntry {
    int32_t kind = 0; // PVAPI_LIST_MEMBERS or PVAPI_LIST_DATES
    PVAPI_MEMBERLIST_T members{};
    PVAPI_DATELIST_T dates{};
    std::string names; // each name followed by CR LF
};

// The shared members in the order a "SL" request sends them.
const Slots& ListSendSlots();

// Field 0 dropped, then entries: a first field other than "0" opens a date
// list of 21 fields, "0" a member list of 8 fields and the names its field
// 7 counts. 10006 when an entry is cut short or its count is no count.
int ReadLists(const ReplyFields& fields, std::vector<ListEntry>& entries);

} // namespace pvapi

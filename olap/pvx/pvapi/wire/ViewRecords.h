// Views read from their replies and written for their requests: the view
// record's members as reply fields, the server's 286-byte layout (address
// slot sent as 0), the view list and the view-group items.
#pragma once

#include "RecordSlots.h"
#include "ReplyBody.h"
#include "pvapi32.h"

#include <string>
#include <vector>

namespace pvapi {

// The view record's members in the order a "GV" reply gives them.
const Slots& ViewSlots();
// The view-list filter's fifteen members in layout order.
const Slots& ViewFilterSlots();

// The record as the server's 286 bytes, its address slot 0.
std::string ViewWireBytes(const PVAPI_VIEW_T& view);
// A record from 286 bytes: each text cut to its slot, no object.
PVAPI_VIEW_T ViewFromWire(const char* bytes);

// "GV": fifteen members, then the object (a binary item, its handed-out
// block the record's object). 0, 10006 or 10002; the record changes only on 0.
int ReadView(const ReplyFields& fields, PVAPI_VIEW_T& view);
// "VL": the count, the records in one binary item, then one object per
// record in order (fewer leave the last records without). 10006 when the
// count is no count, the records item is not count records long, or more
// objects follow than records.
int ReadViewList(const ReplyFields& fields, std::vector<PVAPI_VIEW_T>& views);
// "92": after field 0, binary items only, each one item record.
int ReadViewItems(const ReplyFields& fields, std::vector<PVAPI_ITEM_T>& items);

} // namespace pvapi

// Database information read from its reply and written for its request:
// the record's five members as fields, and the "DA" list of seven fields a
// database.
#pragma once

#include "RecordSlots.h"
#include "ReplyBody.h"
#include "pvapi32.h"

#include <vector>

namespace pvapi {

// Name, a 16-bit number and three texts, in layout order.
const Slots& DatabaseInfoSlots();
// A count, then seven fields a database (the last two not read). 10006 when
// the count is no count or the databases do not fill the fields after it.
int ReadDatabaseInfo(const ReplyFields& fields, std::vector<PVAPI_DBINFO_T>& records);

} // namespace pvapi

// View groups read from their replies and written for their requests: a
// group's seven members and its object, one group, a list of groups of
// eight fields, and the owner, name and object triples of shared groups.
#pragma once

#include "RecordSlots.h"
#include "ReplyBody.h"
#include "pvapi32.h"

#include <vector>

namespace pvapi {

// The members in the order a "GP" reply gives them (owner first).
const Slots& GroupReplySlots();
// The members in the order a "CG" request sends them (name first).
const Slots& GroupSendSlots();

// "GP": seven members and the object (a binary item; empty: none).
int ReadGroup(const ReplyFields& fields, PVAPI_GROUP_T& group);
// "94": a count, then eight fields a group. 10006 when the count is no
// count or the groups do not fill the fields after it.
int ReadGroupList(const ReplyFields& fields, std::vector<PVAPI_GROUP_T>& groups);
// "GC": field 0 dropped, then (owner, name, object) triples.
int ReadSharedGroups(const ReplyFields& fields, std::vector<PVAPI_GROUP_T>& groups);

} // namespace pvapi

// Readers of the records the client API hands back: each name is read inside
// its field, terminated or not; a null list is empty whatever its count.
// They take any bytes, so they stand apart from the calls.
#pragma once

#include "EssbaseMember.h"
#include "EssbaseSubstitutionVariable.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace EssRecords {
CString FieldText(const char* field, std::size_t size);
// Application and database of each 18-byte login pair.
std::vector<std::pair<CString, CString>> LoginPairs(const void* list, std::uint16_t count);
// The name that fills each record of size bytes.
void Names(const void* list, std::uint16_t count, std::size_t size, CStringArray& names);
// Name and value of each 386-byte variable entry.
void Variables(const void* list, std::uint16_t count, EssbaseSubstitutionVariableList& variables);
// Name and generation of each 83-byte time-series entry, with an empty alias.
void TimeSeriesMembers(const void* list, std::uint16_t count, EssbaseMemberList& members);
// Whether the first dimension record, when there is one, carries the time tag.
bool IsTimeDimension(const void* list, std::uint16_t count);
} // namespace EssRecords

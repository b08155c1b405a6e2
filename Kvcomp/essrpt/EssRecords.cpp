/*
 * Copies fixed-size records from the client API into the module's own lists. Each list reader
 * walks the block by its record size, and FieldText cuts each name at its terminator or at the end
 * of its field. Nothing here frees the block; that stays with the caller.
 */
#include "EssRecords.h"

#include "EssApi.h"

#include <cstring>

namespace EssRecords {

namespace {

std::uint16_t Word(const char* at)
{
    // Copied bytewise because the word may lie at an odd address: with 83-byte entries, two
    // neighbours cannot both have it on an even one.
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

} // namespace

CString FieldText(const char* field, std::size_t size)
{
    // A name that fills its field has no terminator, and strnlen then gives the field size instead
    // of reading into the next field.
    return CString(field, static_cast<int>(strnlen(field, size)));
}

std::vector<std::pair<CString, CString>> LoginPairs(const void* list, std::uint16_t count)
{
    std::vector<std::pair<CString, CString>> pairs;
    const char* record = static_cast<const char*>(list);
    for (std::uint16_t i = 0; record != nullptr && i < count; ++i, record += EssLayout::kLoginPair)
        pairs.emplace_back(FieldText(record, EssLayout::kAppName),
                           FieldText(record + EssLayout::kAppName, EssLayout::kDbName));
    return pairs;
}

void Names(const void* list, std::uint16_t count, std::size_t size, CStringArray& names)
{
    const char* record = static_cast<const char*>(list);
    // The null test stands in the loop condition, so a null list with a count adds nothing. Names
    // are added to what the array already holds.
    for (std::uint16_t i = 0; record != nullptr && i < count; ++i, record += size)
        names.Add(FieldText(record, size));
}

void Variables(const void* list, std::uint16_t count, EssbaseSubstitutionVariableList& variables)
{
    // The server, application and database fields come before the name, so their sizes add up to
    // its offset.
    constexpr std::size_t kNameAt = EssLayout::kServerName + EssLayout::kAppName + EssLayout::kDbName;
    constexpr std::size_t kValueAt = kNameAt + EssLayout::kVariableName;
    const char* record = static_cast<const char*>(list);
    for (std::uint16_t i = 0; record != nullptr && i < count; ++i, record += EssLayout::kVariable)
        variables.Add(EssbaseSubstitutionVariable(FieldText(record + kNameAt, EssLayout::kVariableName),
                                                  FieldText(record + kValueAt, EssLayout::kVariableValue)));
}

void TimeSeriesMembers(const void* list, std::uint16_t count, EssbaseMemberList& members)
{
    const char* record = static_cast<const char*>(list);
    for (std::uint16_t i = 0; record != nullptr && i < count; ++i, record += EssLayout::kTimeSeriesEntry)
        members.Add(EssbaseMember(FieldText(record, EssLayout::kMemberName), CString(),
                                  Word(record + EssLayout::kMemberName)));
}

bool IsTimeDimension(const void* list, std::uint16_t count)
{
    if (list == nullptr || count == 0)
        return false;
    // Later records are not looked at, whatever the count.
    return Word(static_cast<const char*>(list) + EssLayout::kDimensionTagOffset) == EssLayout::kTimeDimensionTag;
}

} // namespace EssRecords

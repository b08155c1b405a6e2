// Any bytes read as each kind of record the client API hands back, as many
// whole records as the bytes hold.
#include "EssApi.h"
#include "EssRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto count = [size](std::size_t record) { return static_cast<std::uint16_t>(size / record); };
    // A copy of exactly the bytes, so that a read past them is caught.
    std::vector<char> bytes(data, data + size);
    const void* list = bytes.empty() ? nullptr : bytes.data();
    EssRecords::LoginPairs(list, count(EssLayout::kLoginPair));
    CStringArray names;
    EssRecords::Names(list, count(EssLayout::kAliasName), EssLayout::kAliasName, names);
    EssbaseSubstitutionVariableList variables;
    EssRecords::Variables(list, count(EssLayout::kVariable), variables);
    EssbaseMemberList members;
    EssRecords::TimeSeriesMembers(list, count(EssLayout::kTimeSeriesEntry), members);
    EssRecords::IsTimeDimension(list, count(EssLayout::kDimensionInfoSize));
    return 0;
}

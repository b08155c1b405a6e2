// The readers of the client API's records, on bytes made here: names inside
// their fields with or without terminators, null lists, the time tag.
#include "EssApi.h"
#include "EssRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Record(std::size_t size, std::size_t at, const std::string& text)
{
    std::string record(size, '\0');
    record.replace(at, text.size(), text);
    return record;
}

TEST(EssRecords, NamesAreReadInsideTheirFields)
{
    const std::string pairs = Record(18, 0, std::string(9, 'A') + std::string(9, 'D')) + Record(18, 0, "App") +
                              Record(18, 9, "Db");
    const auto read = EssRecords::LoginPairs(pairs.data(), 3);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(std::string(read[0].first), std::string(9, 'A'));
    EXPECT_EQ(std::string(read[0].second), std::string(9, 'D'));
    EXPECT_EQ(std::string(read[1].first), "App");
    EXPECT_EQ(std::string(read[1].second), "");
    EXPECT_EQ(std::string(read[2].second), "Db");

    const std::string names = std::string(31, 'T') + Record(31, 0, "Default");
    CStringArray tables;
    EssRecords::Names(names.data(), 2, 31, tables);
    ASSERT_EQ(tables.GetSize(), 2);
    EXPECT_EQ(std::string(tables[0]), std::string(31, 'T'));
    EXPECT_EQ(std::string(tables[1]), "Default");
}

TEST(EssRecords, NullListsAreEmptyWhateverTheCount)
{
    CStringArray names;
    EssbaseSubstitutionVariableList variables;
    EssbaseMemberList members;
    EXPECT_TRUE(EssRecords::LoginPairs(nullptr, 5).empty());
    EssRecords::Names(nullptr, 5, 31, names);
    EssRecords::Variables(nullptr, 5, variables);
    EssRecords::TimeSeriesMembers(nullptr, 5, members);
    EXPECT_TRUE(names.IsEmpty() && variables.IsEmpty() && members.IsEmpty());
    EXPECT_FALSE(EssRecords::IsTimeDimension(nullptr, 1));
}

TEST(EssRecords, VariablesAndTimeSeriesMembers)
{
    std::string variable = Record(386, 49, std::string(81, 'N'));
    variable.replace(130, 256, std::string(256, 'V'));
    const std::string short1 = Record(386, 49, "CurMonth").replace(130, 3, "Mar");
    const std::string both = variable + short1;
    EssbaseSubstitutionVariableList variables;
    EssRecords::Variables(both.data(), 2, variables);
    ASSERT_EQ(variables.GetSize(), 2);
    EXPECT_EQ(std::string(variables[0].GetName()), std::string(81, 'N'));
    EXPECT_EQ(std::string(variables[0].GetValue()), std::string(256, 'V'));
    EXPECT_EQ(std::string(variables[1].GetName()), "CurMonth");
    EXPECT_EQ(std::string(variables[1].GetValue()), "Mar");

    // The generation is a 16-bit field at byte 81, not aligned.
    std::string series = Record(83, 0, "Q-T-D");
    series[81] = 0x02;
    series[82] = 0x01;
    EssbaseMemberList members;
    EssRecords::TimeSeriesMembers(series.data(), 1, members);
    ASSERT_EQ(members.GetSize(), 1);
    EXPECT_EQ(std::string(members[0].GetName()), "Q-T-D");
    EXPECT_EQ(members[0].GetNumber(), 0x0102);
    EXPECT_TRUE(members[0].GetAlias().IsEmpty());
}

TEST(EssRecords, TheTimeTagIsAt87OfTheFirstRecord)
{
    std::string records(2 * 96, '\0');
    records[87] = 3;
    EXPECT_TRUE(EssRecords::IsTimeDimension(records.data(), 2));
    EXPECT_FALSE(EssRecords::IsTimeDimension(records.data(), 0));
    records[88] = 1;
    EXPECT_FALSE(EssRecords::IsTimeDimension(records.data(), 1));
}

} // namespace

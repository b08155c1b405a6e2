// A list of a report's variables, found by name without their "&" prefix and
// with regard to case, from a start index on.
#include "ReportVariableList.h"

#include <DulVariable.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(ReportVariableList, FindsByBareNameWithCaseFromTheStartIndex)
{
    // The list is handed raw pointers and gives the same addresses back, so the variables must
    // outlive it. Declared first, this vector is destroyed after the list.
    std::vector<std::unique_ptr<DulVariable>> owned;
    for (const char* name : {"Region", "Year", "region", "Region"})
        owned.push_back(std::make_unique<DulVariable>(name, SqlChar, OneValue));
    EssRptContext context{nullptr};
    ReportVariableList list(context);
    for (const auto& variable : owned)
        list.Add(variable.get());

    // The list holds Region, Year, region, Region at indexes 0 to 3. Searching "Region" from 1
    // passes Year and the lower-case region and stops at 3. A start of 4 is past the end and gives
    // -1, a start of -5 counts as 0, and an empty or null name matches nothing.
    const struct {
        const char* name;
        int start;
        int index;
    } cases[] = {
        {"Region", 0, 0}, {"&Region", 0, 0}, {"&&Region", 0, 0}, {"region", 0, 2},
        {"REGION", 0, -1}, {"Region", 1, 3}, {"Region", 4, -1}, {"Region", -5, 0},
        {"", 0, -1},       {nullptr, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(list.Find(c.name, c.start), c.index) << c.start;
    }
}

TEST(ReportVariableList, CopyHoldsTheSameVariablesAndIndexesOutsideGiveNull)
{
    DulVariable year("Year", SqlChar, OneValue);
    EssRptContext context{nullptr};
    ReportVariableList list(context);
    list.Add(&year);
    const ReportVariableList copy(list);
    // Emptying the original first proves that the copy has its own array, although both point at
    // the same variable and context.
    list.RemoveAll();
    ASSERT_EQ(copy.GetSize(), 1);
    EXPECT_EQ(copy.GetAt(0), &year);
    EXPECT_EQ(copy.GetAt(1), nullptr);
    EXPECT_EQ(copy.GetAt(-1), nullptr);
    EXPECT_EQ(&copy.Context(), &context);
    EXPECT_EQ(list.GetSize(), 0);
}

} // namespace

// Function and operator lists over SQLite: each scalar list holds exactly
// the functions whose bits the driver's SQLGetInfo masks set, and every
// category name (in any case) selects its list.
#include "DemoSourceFixture.h"

#include <DulDataSourceManager.h>
#include <DulFunctionListTexts.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>

#include <mfc/Arrays.h>

#include <sqlext.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies the list into standard strings, so that a single comparison checks content, order and
// length together.
std::vector<std::string> Texts(const CStringArray& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetSize(); ++i)
        texts.emplace_back(list[i]);
    return texts;
}

// Asks the driver over a connection of its own, so the expected mask does not pass through the
// data source under test. The mask starts at 0, which is what a failed query leaves behind after
// marking the test failed.
unsigned long DriverMask(SQLUSMALLINT infoType)
{
    EngineTest::RawConnection raw;
    SQLUINTEGER mask = 0;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLGetInfo(raw.dbc, infoType, &mask, sizeof mask, nullptr)));
    return mask;
}

// The texts of the table whose bit (without the category bits) the mask sets.
std::vector<std::string> Expected(const DulFunctionListTexts::Function* table, std::size_t count,
                                  unsigned long mask)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        // An entry without text stands for LOCATE, whose wording depends on two mask bits. Both
        // bits give one line with an optional start, a single bit gives the form with or without
        // start, and neither adds nothing. The line keeps the entry's place in the table, because
        // the lists are compared in order.
        if (!table[i].text) {
            const bool withStart = mask & SQL_FN_STR_LOCATE, withoutStart = mask & SQL_FN_STR_LOCATE_2;
            if (withStart && withoutStart)
                texts.emplace_back("LOCATE( string1 , string2 [,start] )");
            else if (withStart || withoutStart)
                texts.emplace_back(withStart ? "LOCATE( string1 , string2 , start )" : "LOCATE( string1 , string2 )");
            continue;
        }
        // The constant clears the top four bits of the identifier so that they cannot match a
        // driver bit. For example, identifier 0x10000001 against mask 0x10000000 gives 0 here, but
        // would count as a match without the constant.
        if (mask & table[i].identifier & 0x0FFFFFFF)
            texts.emplace_back(table[i].text);
    }
    return texts;
}

class FunctionLists : public EngineTest::DemoSourceTest {
protected:
};

} // namespace

TEST_F(FunctionLists, ScalarListsFollowTheDriversMasks)
{
    using namespace DulFunctionListTexts;
    // One array serves all three calls, so each call has to replace what the previous one left;
    // appended entries would fail the next comparison.
    CStringArray list;
    ASSERT_EQ(m_source->StringFunctionList(list), Success);
    EXPECT_EQ(Texts(list), Expected(kStringFunctions, kStringFunctionCount, DriverMask(SQL_STRING_FUNCTIONS)));
    ASSERT_EQ(m_source->NumericFunctionList(list), Success);
    EXPECT_EQ(Texts(list), Expected(kNumericFunctions, kNumericFunctionCount, DriverMask(SQL_NUMERIC_FUNCTIONS)));
    ASSERT_EQ(m_source->TimeDateFunctionList(list), Success);
    EXPECT_EQ(Texts(list),
              Expected(kTimeDateFunctions, kTimeDateFunctionCount, DriverMask(SQL_TIMEDATE_FUNCTIONS)));
    // The comparison above also passes when both sides are empty, so this rules out an empty list
    // while the driver reports time or date functions.
    EXPECT_FALSE(list.GetSize() == 0 && DriverMask(SQL_TIMEDATE_FUNCTIONS) != 0);
}

TEST_F(FunctionLists, EachCategoryNameSelectsItsListInAnyCase)
{
    CStringArray functions, operators;
    ASSERT_EQ(m_source->FunctionCategoryList(functions), Success);
    ASSERT_EQ(m_source->OperatorCategoryList(operators), Success);
    EXPECT_EQ(Texts(functions), (std::vector<std::string>{"String Functions", "Numeric Functions",
                                                           "Time/Date Functions", "System Functions",
                                                           "Data Type Conversion Functions", "Set Functions",
                                                           "Distinct Set Functions", "Value Expressions"}));
    DulOdbcDataSource& source = *m_source;
    // Paired with the category names by position: the eight function lists in the order checked
    // above, then the four operator lists. Reordering either side compares a name with the wrong
    // list.
    const std::function<DataEngineReturnStatus(CStringArray&)> operations[] = {
        [&](CStringArray& l) { return source.StringFunctionList(l); },
        [&](CStringArray& l) { return source.NumericFunctionList(l); },
        [&](CStringArray& l) { return source.TimeDateFunctionList(l); },
        [&](CStringArray& l) { return source.SystemFunctionList(l); },
        [&](CStringArray& l) { return source.ConversionFunctionList(l); },
        [&](CStringArray& l) { return source.SetFunctionList(l); },
        [&](CStringArray& l) { return source.DistinctSetFunctionList(l); },
        [&](CStringArray& l) { return source.ValueExpFunctionList(l); },
        [&](CStringArray& l) { return source.JoinOperatorList(l); },
        [&](CStringArray& l) { return source.PredicateOperatorList(l); },
        [&](CStringArray& l) { return source.ExpressionOperatorList(l); },
        [&](CStringArray& l) { return source.BooleanOperatorList(l); },
    };
    // Function names come first and operator names after them, to match the order of the
    // operations.
    std::vector<std::string> names = Texts(functions);
    for (const std::string& name : Texts(operators))
        names.push_back(name);
    // This has to stop the test on a mismatch, because the loop indexes the operations by name
    // position and an extra name would read past the end of the array.
    ASSERT_EQ(names.size(), std::size(operations));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Fresh arrays in each round keep entries of an earlier category out of the comparison.
        CStringArray byName, direct;
        CString upper = names[i].c_str();
        upper.MakeUpper();
        // A question the driver cannot answer ends both the same way.
        EXPECT_EQ(m_source->GetFunctionListForCategory(upper, byName), operations[i](direct)) << names[i];
        EXPECT_EQ(Texts(byName), Texts(direct)) << names[i];
        EXPECT_EQ(std::string(m_source->GetNonTransCategoryName(names[i].c_str())), names[i]);
        // Unlike the list selection, this lookup depends on case: the exact name comes back
        // unchanged, while its upper-case form gives an empty string.
        EXPECT_EQ(std::string(m_source->GetNonTransCategoryName(upper)), "") << names[i];
    }
    CStringArray unknown;
    // The array starts with an entry to show that an unknown category empties it and still reports
    // success, rather than leaving old content in place.
    unknown.Add("left over");
    EXPECT_EQ(m_source->GetFunctionListForCategory("No Such Category", unknown), Success);
    EXPECT_EQ(unknown.GetSize(), 0);
}

TEST_F(FunctionLists, OperatorListsPairNamesWithOperators)
{
    CStringArray list;
    m_source->JoinOperatorList(list);
    // Each entry holds a descriptive name, a tab and then the operator itself.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"(Equal)\t=", "(Not equal)\t<>", "(Less than)\t<",
                                                      "(Greater than)\t>", "(Less than or equal)\t<=",
                                                      "(Greater than or equal)\t>="}));
    m_source->PredicateOperatorList(list);
    // The size is asserted before indexing, since with 27 entries the last valid index is 26,
    // which is read below.
    ASSERT_EQ(list.GetSize(), 27);
    EXPECT_EQ(std::string(list[6]), "Is between\tBETWEEN");
    EXPECT_EQ(std::string(list[26]), "Is not one of\t<> ANY");
    m_source->ExpressionOperatorList(list); // not the own driver: no ** and ||
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"(Add)\t+", "(Subtract)\t-", "(Multiply)\t*", "(Divide)\t/"}));
}

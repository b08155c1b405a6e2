// Member and variable records: display texts by description format, and
// their lists searched and compared without regard to case.
#include "EssTestFolder.h"
#include "EssbaseMember.h"
#include "EssbaseSubstitutionVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A member without an alias falls back to its bare name, so "Feb" is expected in all four formats,
// with no stray blank where the alias would stand.
TEST(EssbaseMember, DisplayTextByDescriptionFormat)
{
    const EssbaseMember withAlias("Jan", "January", 0), withoutAlias("Feb", "", 0);
    const struct {
        int format;
        const char* with;
        const char* without;
    } formats[] = {
        {kEssShowAlias, "January", "Feb"},
        {kEssShowAliasName, "January Jan", "Feb"},
        {kEssShowNameAlias, "Jan January", "Feb"},
        {kEssShowName, "Jan", "Feb"},
    };
    for (const auto& f : formats) {
        EXPECT_EQ(std::string(withAlias.GetDisplayText(f.format)), f.with) << f.format;
        EXPECT_EQ(std::string(withoutAlias.GetDisplayText(f.format)), f.without) << f.format;
    }
}

TEST(EssbaseMember, ListsAreSearchedAndComparedWithoutCase)
{
    EssbaseMemberList list, same, other;
    // "jan" equals "Jan" once case is ignored, so the list holds a duplicate and Find has to give
    // the first one, index 0.
    for (const char* name : {"Jan", "Feb", "jan"}) {
        list.Add(EssbaseMember(name, "", 0));
        CString upper(name);
        upper.MakeUpper();
        same.Add(EssbaseMember(upper, "alias", 1));
    }
    other.Add(EssbaseMember("Jan", "", 0));
    EXPECT_EQ(list.Find("JAN"), 0);
    EXPECT_EQ(list.Find("feb"), 1);
    EXPECT_EQ(list.Find("Mar"), -1);
    // The names in same differ in case, and its aliases and third arguments differ too, yet the
    // lists count as equal.
    EXPECT_TRUE(list.IsEqual(same));
    // The first names match, but three members against one are not equal.
    EXPECT_FALSE(list.IsEqual(other));
    EssbaseMemberList copy = list;
    // The copy has members of its own: renaming its first one leaves "Jan" in list.
    copy[0].SetName("Dec");
    EXPECT_EQ(std::string(list[0].GetName()), "Jan");
}

TEST(EssbaseSubstitutionVariable, ShownAsTheServersReference)
{
    EssLoadTexts();
    EssbaseSubstitutionVariableList variables;
    variables.Add(EssbaseSubstitutionVariable("CurMonth", "Mar"));
    // The text is "&" and the name; the value "Mar" is not shown.
    EXPECT_EQ(std::string(variables[0].GetDisplayText()), "&CurMonth");
    EXPECT_EQ(variables.Find("curmonth"), 0);
    EXPECT_EQ(variables.Find("CurQtr"), -1);
}

} // namespace

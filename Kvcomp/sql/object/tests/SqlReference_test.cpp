// Qualified-name records: null fields are a state of their own, kept by
// copies and told apart from empty texts by the comparison.
#include <SqlReference.h>

#include <gtest/gtest.h>

#include <functional>

// Two null fields count as equal here, unlike nulls in SQL; otherwise two default records could
// not match.
TEST(SqlReference, DefaultRecordIsAllNullAndEqualsAnotherDefault)
{
    SqlReference a;
    EXPECT_TRUE(a.Qualifier().IsNull());
    EXPECT_TRUE(a.Owner().IsNull());
    EXPECT_TRUE(a.Table().IsNull());
    EXPECT_TRUE(a.Member().IsNull());
    EXPECT_TRUE(a.Column().IsNull());
    EXPECT_TRUE(a.UserID().IsNull());
    EXPECT_TRUE(a == SqlReference());
}

// One record holds both states: the owner is given as nullptr and must be null, the member is
// given as "" and must be an empty text that is not null.
TEST(SqlReference, NullPointerLeavesItsFieldNullAndTextsAreKept)
{
    SqlReference r("CAT", nullptr, "ORDERS", "", "AMT", "DEMO");
    EXPECT_STREQ(r.Qualifier(), "CAT");
    EXPECT_TRUE(r.Owner().IsNull());
    EXPECT_STREQ(r.Table(), "ORDERS");
    EXPECT_FALSE(r.Member().IsNull());
    EXPECT_STREQ(r.Member(), "");
    EXPECT_STREQ(r.UserID(), "DEMO");
}

TEST(SqlReference, EachFieldTakesPartInEqualityWithItsNullState)
{
    const SqlReference base("Q", "O", "T", "M", "C", "U");
    struct Case {
        const char* name;
        std::function<void(SqlReference&)> change;
    };
    // Each case changes one field of the base record, so a field left out of the comparison shows
    // up under its own name. "O" against "o" also proves that letter case counts.
    const Case cases[] = {
        {"qualifier null", [](SqlReference& r) { r.Qualifier().SetNull(TRUE); }},
        {"owner other text", [](SqlReference& r) { r.Owner() = "o"; }},
        {"table empty", [](SqlReference& r) { r.Table() = ""; }},
        {"member null", [](SqlReference& r) { r.Member().SetNull(TRUE); }},
        {"column other text", [](SqlReference& r) { r.Column() = "C2"; }},
        {"user null", [](SqlReference& r) { r.UserID().SetNull(TRUE); }},
    };
    // The copy is first shown to be equal, so the difference found afterwards can come only from
    // the change. Both operators are asked because they could disagree.
    for (const Case& c : cases) {
        SqlReference changed(base);
        EXPECT_TRUE(changed == base) << c.name;
        c.change(changed);
        EXPECT_TRUE(changed != base) << c.name;
        EXPECT_FALSE(changed == base) << c.name;
    }
}

TEST(SqlReference, EmptyTableDiffersFromNullTable)
{
    SqlReference empty;
    empty.Table() = "";
    EXPECT_FALSE(empty == SqlReference());
}

TEST(SqlReference, CopiesAndAssignmentKeepNullStates)
{
    SqlReference source(nullptr, "LIB", nullptr, nullptr, "COL", nullptr);
    SqlReference copy(source);
    // Starts with a text in each field, so the assignment has to replace texts by nulls and not
    // merely copy the texts that are present.
    SqlReference assigned("X", "X", "X", "X", "X", "X");
    assigned = source;
    for (SqlReference* r : {&copy, &assigned}) {
        EXPECT_TRUE(r->Qualifier().IsNull());
        EXPECT_STREQ(r->Owner(), "LIB");
        EXPECT_TRUE(r->Table().IsNull());
        EXPECT_TRUE(*r == source);
    }
    // Assigning a record to itself must not clear the fields before they are read.
    assigned = assigned;
    EXPECT_TRUE(assigned == source);
}

// The names a collection may be created under, for SQL and for the host's
// create-library command.
#include "CollectionNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both checks read the same rows, so a row shows where the two rules part. Ten characters pass as
// both kinds, eleven only as a collection name; 128 characters are the most a collection name may
// have, and 129 pass as neither. A delimited name passes only as a collection name, and only if
// each quote inside it is doubled and something other than blanks remains.
TEST(CollectionNames, OnlyNamesThatStayOneNameAreTaken)
{
    const struct {
        std::string name;
        bool collection;
        bool library;
    } cases[] = {
        {"SALES", true, true},
        {"$Q#@_9", true, true},
        {"sales2", true, true},
        {"ABCDEFGHIJ", true, true},
        {"ABCDEFGHIJK", true, false},
        {std::string(128, 'A'), true, false},
        {std::string(129, 'A'), false, false},
        {"_A", false, false},
        {"1LIB", false, false},
        {"\"A\"\"B\"", true, false},
        {"\"a b\"", true, false},
        {"\"A\"\"", false, false},
        {"\"A\"B\"", false, false},
        {"\"\"", false, false},
        {"\"  \"", false, false},
        {"\"A\tB\"", false, false},
        {"A B", false, false},
        {"A\tB", false, false},
        {"X'; DROP TABLE T --", false, false},
        {"X')", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdlr::IsCollectionName(c.name.c_str()), c.collection) << c.name;
        EXPECT_EQ(mdlr::IsSystemName(c.name.c_str()), c.library) << c.name;
    }
    // A null name is answered with false and must not be dereferenced.
    EXPECT_FALSE(mdlr::IsCollectionName(nullptr));
    EXPECT_FALSE(mdlr::IsSystemName(nullptr));
}

} // namespace

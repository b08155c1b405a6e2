/*
 * Checks how host column types become ODBC or conduit type numbers, first through the static class
 * tables, then through a map object that starts out with default entries. Overrides go in by type
 * name through MapType and are read back by number through Lookup. The override test keeps one map
 * and changes it step by step, so its checks depend on the order of the calls before them.
 */
#include "ydatatypemap.h"

#include <gtest/gtest.h>

namespace {

TEST(YDataTypeMapTest, ClassTablesAndNames)
{
    EXPECT_EQ(YDataTypeMap::FindType(107, 0, false, false, YDataTypeMap::kOdbcTable), 5);
    EXPECT_EQ(YDataTypeMap::FindType(999, 0, false, false, YDataTypeMap::kOdbcTable), 1);
    EXPECT_EQ(YDataTypeMap::FindType(112, 300, false, true, YDataTypeMap::kConduitTable), 35);
    EXPECT_EQ(YDataTypeMap::FindType(106, 0, true, false, YDataTypeMap::kConduitTable), 50);
    YDataTypeMap map;
    char name[32];
    // The result is the name's length without its terminator, 7 for TINYINT; a number with no
    // name, such as 4242, gives 0.
    EXPECT_EQ(map.GetTypeName(-6, 0, YDataTypeMap::kOdbcTable, name, sizeof name), 7);
    EXPECT_STREQ(name, "TINYINT");
    EXPECT_EQ(map.GetTypeName(8, 0, YDataTypeMap::kOdbcTable, name, sizeof name), 6);
    EXPECT_STREQ(name, "DOUBLE");
    EXPECT_EQ(map.GetTypeName(4242, 0, YDataTypeMap::kOdbcTable, name, sizeof name), 0);
}

TEST(YDataTypeMapTest, DefaultEntries)
{
    YDataTypeMap odbc;
    EXPECT_EQ(odbc.Count(), 69);
    EXPECT_EQ(odbc.Lookup(500, 3, 0), -6);
    EXPECT_EQ(odbc.Lookup(501, 4, 0), 5);
    EXPECT_EQ(odbc.Lookup(496, 10, 0), 4);
    for (int32_t i = 0; i < odbc.Count(); ++i)
        if (odbc.At(i).hostType == 484 || odbc.At(i).hostType == 488)
            { EXPECT_EQ(odbc.At(i).mappedType, 1); }
    YDataTypeMap conduit(YDataTypeMap::kConduit);
    EXPECT_EQ(conduit.MappingKind(), YDataTypeMap::kConduit);
    // Length chooses among the entries of one host type: 452 maps to 47 at length 10 but to 35 at
    // length 300.
    EXPECT_EQ(conduit.Lookup(452, 10, 0), 47);
    EXPECT_EQ(conduit.Lookup(452, 300, 0), 35);
    EXPECT_FALSE(odbc.isEqual(conduit));
    EXPECT_TRUE(odbc.isEqual(YDataTypeMap()));
}

TEST(YDataTypeMapTest, OverridesAndTheirLimits)
{
    YDataTypeMap map;
    // SMALLINT to DOUBLE also reaches the NUMERIC and DECIMAL entries.
    ASSERT_TRUE(map.MapType("smallint", "double", 0, 0));
    EXPECT_EQ(map.Lookup(500, 3, 0), 8);
    EXPECT_EQ(map.Lookup(488, 5, 0), 8);
    EXPECT_EQ(map.Lookup(484, 19, 2), 8);
    EXPECT_EQ(map.Lookup(452, 10, 0), 1); // not allowed for CHAR: unchanged

    // DEFAULT as the target undoes an override: 484 goes from 8 back to the 1 it began with.
    ASSERT_TRUE(map.MapType("DECIMAL", "DEFAULT", 0, 0));
    EXPECT_EQ(map.Lookup(484, 19, 2), 1);

    // With a length: only the first covering entry, and only when allowed.
    ASSERT_TRUE(map.MapType("DECIMAL", "SMALLINT", 5, 0));
    EXPECT_EQ(map.Lookup(484, 5, 0), 5);
    EXPECT_EQ(map.Lookup(484, 10, 0), 1);
    // The entry that covers length 10 does not allow SMALLINT, so the call is refused, though
    // length 5 was accepted.
    EXPECT_FALSE(map.MapType("DECIMAL", "SMALLINT", 10, 0));
    // ...and that entry takes the very target asked for, not its family's first.
    ASSERT_TRUE(map.MapType("DECIMAL", "VARCHAR", 10, 2));
    EXPECT_EQ(map.Lookup(484, 10, 2), 12);

    // A character target takes the first allowed type of its family.
    ASSERT_TRUE(map.MapType("DATE", "VARCHAR", 0, 0));
    EXPECT_EQ(map.Lookup(384, 10, 0), 1);

    // Refused calls: an unknown name on either side, DEFAULT as the source, ALL as the target, and
    // a pair that is not allowed.
    EXPECT_FALSE(map.MapType("NOSUCH", "CHAR", 0, 0));
    EXPECT_FALSE(map.MapType("CHAR", "NOSUCH", 0, 0));
    EXPECT_FALSE(map.MapType("DEFAULT", "CHAR", 0, 0));
    EXPECT_FALSE(map.MapType("CHAR", "ALL", 0, 0));
    EXPECT_FALSE(map.MapType("GRAPHIC", "INTEGER", 0, 0));
}

} // namespace

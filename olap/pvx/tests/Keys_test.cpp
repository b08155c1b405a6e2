// The exported key and value constants, read through the library's exports:
// names that are their own text, the metadata names, and the padded values.
#include "PVAPIKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Keys, NamesAndValuesHaveTheirTexts)
{
    EXPECT_STREQ("PVX_SERVER_DST_PACKETSIZE", PVAPIKeys::PVX_SERVER_DST_PACKETSIZE);
    EXPECT_STREQ("CRT_MOD", PVAPIKeys::CRT_MOD);
    EXPECT_STREQ("language-code", PVAPIKeys::SMUG_LANG_ELEM);
    EXPECT_STREQ("keyWordList", PVAPIKeys::SMUG_KEYWORD_LIST_ELEM);
    EXPECT_STREQ("getworldgroup", PVAPIKeys::SMUG_WORLD_GROUP);
    EXPECT_STREQ("1101", PVAPIKeyValues::RPT_TYPE);

    for (const char* padded : {PVAPIKeyValues::S_NONE_DAYS, PVAPIKeyValues::S_ALL_DAYS, PVAPIKeyValues::S_MONDAY,
                               PVAPIKeyValues::S_SUNDAY, PVAPIKeyValues::S_MONTHSTR, PVAPIKeyValues::S_MONTHEND})
        EXPECT_EQ(10u, std::string(padded).size()) << padded;
    EXPECT_STREQ("*WED      ", PVAPIKeyValues::S_WEDNESDAY);
    EXPECT_STREQ("*MONTHEND ", PVAPIKeyValues::S_MONTHEND);
    EXPECT_STREQ("*NONE", PVAPIKeyValues::S_NONE);
    EXPECT_STREQ("*ALL", PVAPIKeyValues::S_ALL);

    // Equal texts, distinct constants.
    EXPECT_STREQ(PVAPIKeyValues::ACCESS_GRANTED, PVAPIKeyValues::YES_);
    EXPECT_NE(static_cast<const void*>(&PVAPIKeyValues::ACCESS_GRANTED),
              static_cast<const void*>(&PVAPIKeyValues::YES_));
}

} // namespace

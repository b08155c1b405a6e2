/*
 * Feeds parameter strings to the parser and looks the values up by name, ignoring case and outer
 * blanks.
 */
#include "KvlParameterParser.h"

#include <gtest/gtest.h>

namespace {

TEST(KvlParameterParser, SplitsPairsOutsideQuotes)
{
    // The semicolon inside 'a;b' is text, not a separator, and the doubled quote in 'it''s' yields
    // one quote. A bare x defines no parameter.
    KvlParameterParser parser("dsn = Sales ; note='a;b' ; x ; =y ; q='it''s' ; dsn=Other", ';', '=', '\'');
    EXPECT_STREQ("Other", parser.GetParameter("DSN")); // a later pair replaces an earlier one
    EXPECT_STREQ("a;b", parser.GetParameter("  note "));
    EXPECT_STREQ("it's", parser.GetParameter("Q"));
    EXPECT_EQ(nullptr, parser.GetParameter("x"));
    EXPECT_EQ(nullptr, parser.GetParameter("unknown"));
    EXPECT_EQ(nullptr, parser.GetParameter(nullptr));

    KvlParameterParser first("dsn = Sales ; x", ';', '=', '\'');
    EXPECT_STREQ("Sales", first.GetParameter("dsn"));

    KvlParameterParser nothing(nullptr, ';', '=', '\'');
    EXPECT_EQ(nullptr, nothing.GetParameter("dsn"));
}

} // namespace

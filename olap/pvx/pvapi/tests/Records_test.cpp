// The other exports' record readers over tables of reply fields: counts
// against the fields present, numbers against their field's width, texts
// against their slots.
#include "RecordReaders.h"
#include "UserRecords.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pvapi;

namespace {

// The tests hand-build reply fields and pass them straight to the readers, so no server, handle or
// loaded library takes part. Texts wraps plain strings as non-binary fields, and a binary field
// has to be pushed on separately. Each check compares the reader's result code and what it left in
// its outputs: malformed shapes give PVAPI_FIELD_COUNT, well-formed values that do not fit give
// PVAPI_BAD_VALUE.
ReplyFields Texts(const std::vector<std::string>& texts)
{
    ReplyFields fields;
    for (const std::string& text : texts)
        fields.push_back({text, false, {}, nullptr});
    return fields;
}

TEST(Records, UsersAndGroupsAreReadOnlyWhenEveryCountAndNumberHolds)
{
    struct Case {
        std::vector<std::string> fields;
        int result;
        const char* why;
    };
    // A list is its count, then name and number pairs. In the third row a count of 2 takes "1" and
    // "Staff" as the second pair, and "Staff" is no number. 4294967296 is 2^32, one past the
    // widest unsigned value.
    const Case cases[] = {
        {{"1", "DEMO", "2", "1", "Staff", "30"}, PVAPI_OK, "one user, one group"},
        {{"0", "0"}, PVAPI_OK, "none of either"},
        {{"2", "DEMO", "2", "1", "Staff", "30"}, PVAPI_FIELD_COUNT, "a user count over its pairs"},
        {{"1", "DEMO", "2", "2", "Staff", "30"}, PVAPI_FIELD_COUNT, "a group count over its pairs"},
        {{"1", "DEMO", "2", "0", "extra"}, PVAPI_FIELD_COUNT, "fields left over"},
        {{"x", "DEMO", "2", "0"}, PVAPI_FIELD_COUNT, "a count that is no number"},
        {{"-1", "0"}, PVAPI_FIELD_COUNT, "a negative count"},
        {{"1", "DEMO", "4294967296", "0"}, PVAPI_BAD_VALUE, "a number wider than 32 bits"},
        {{"1", "DEMO", "2x", "0"}, PVAPI_FIELD_COUNT, "a number with a tail"},
    };
    for (const Case& c : cases) {
        NameNumbers users, groups;
        EXPECT_EQ(c.result, ReadUsersAndGroups(Texts(c.fields), users, groups)) << c.why;
        // A refused reply leaves both lists empty, even where the users were sound and the groups
        // were at fault.
        if (c.result != PVAPI_OK) {
            EXPECT_TRUE(users.empty() && groups.empty()) << c.why;
        }
    }
}

TEST(Records, NumbersFitTheirFieldReadSignedOrUnsigned)
{
    struct Case {
        const char* text;
        int bytes;
        int result;
    };
    // One byte takes -128 to 255, the signed and unsigned ranges joined; an empty text is no
    // number at all, hence the other code.
    const Case cases[] = {{"255", 1, PVAPI_OK},     {"256", 1, PVAPI_BAD_VALUE},   {"-128", 1, PVAPI_OK},
                          {"-129", 1, PVAPI_BAD_VALUE}, {"65535", 2, PVAPI_OK},  {"65536", 2, PVAPI_BAD_VALUE},
                          {"4294967295", 4, PVAPI_OK}, {"-2147483649", 4, PVAPI_BAD_VALUE}, {"", 4, PVAPI_FIELD_COUNT}};
    for (const Case& c : cases) {
        long long value = 0;
        EXPECT_EQ(c.result, ReadWidth(ReplyField{c.text, false, {}, nullptr}, c.bytes, value)) << c.text;
    }
}

TEST(Records, APasswordRecordCutsItsTextsOnACharacterBoundary)
{
    std::string user = "U";
    for (int i = 0; i < 20; ++i)
        user += "\xC3\xA9";
    PVAPI_PASSRECORD_T record{};
    ASSERT_EQ(PVAPI_OK, ReadValidation(Texts({"5", user, "pw", "Sales", "1", "2"}), record));
    // "U" and fourteen two-byte characters make 1 + 28 = 29.
    EXPECT_EQ(user.substr(0, 29), record.userId); // 29 bytes: the 30th would split a character
    EXPECT_STREQ("Sales", record.database);
    EXPECT_EQ(5, int32_t{record.recordNumber});
    EXPECT_EQ(PVAPI_FIELD_COUNT, ReadValidation(Texts({"5", user, "pw", "Sales", "1"}), record));
}

TEST(Records, NamesFillSlotsAndABinaryItemAmongThemIsRefused)
{
    std::string block;
    int32_t count = 0;
    ASSERT_EQ(PVAPI_OK, SlotsBlock(Texts({"2", "Alpha", "Beta"}), 1, 21, block, count));
    EXPECT_EQ(2, count);
    // Slots are 21 bytes, zero filled: 5 + 16 and 4 + 17.
    EXPECT_EQ(std::string("Alpha") + std::string(16, '\0') + "Beta" + std::string(17, '\0'), block);
    // The count of 2 matches the items, so the binary flag alone causes the refusal.
    ReplyFields withBinary = Texts({"2", "Alpha"});
    withBinary.push_back({{}, true, "bytes", nullptr});
    EXPECT_EQ(PVAPI_FIELD_COUNT, SlotsBlock(withBinary, 1, 21, block, count));
    // An echo passes when the first field is the expected kind and the second is "1".
    EXPECT_EQ(PVAPI_BAD_VALUE, CheckEcho(Texts({"0", "0"}), "0"));
    EXPECT_EQ(PVAPI_BAD_VALUE, CheckEcho(Texts({"1", "1"}), "0"));
    EXPECT_EQ(PVAPI_OK, CheckEcho(Texts({"0", "1"}), "0"));
}

} // namespace

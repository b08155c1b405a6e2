// What the exports read out of fields and callers' records, and the server
// entries of the user's list: each within its bytes and its field's size.
#include "ExportReplies.h"
#include "FieldText.h"
#include "ServerEntry.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pvapi;

namespace {

// Makes a reply of plain text fields only. A binary field sets the second member to true and keeps
// its bytes in the third, so tests that need one push it by hand.
ReplyFields Texts(std::initializer_list<std::string> texts)
{
    ReplyFields fields;
    for (const std::string& t : texts)
        fields.push_back({t, false, {}, nullptr});
    return fields;
}

TEST(FieldTexts, AreCutAtTheirFieldOnACharacterBoundary)
{
    // The size counts the terminator: a field of 5 holds four bytes of text, so "abcd" stays whole
    // and "abcde" loses its last letter.
    EXPECT_EQ("abcd", CutToField("abcd", 5));
    EXPECT_EQ("abcd", CutToField("abcde", 5));
    // The three letters and the three-byte character need 7 bytes with the terminator. In a field
    // of 5 the fourth byte would be the character's first, so the cut falls back to three.
    EXPECT_EQ("abc", CutToField("abc\xE2\x82\xAC", 5)); // "€" does not fit whole
    EXPECT_EQ("abc\xE2\x82\xAC", CutToField("abc\xE2\x82\xAC", 7));
    // A record that fills its field without a terminator must not be read past its end: of the
    // four bytes three come back, the last place counting as the terminator's.
    const char unterminated[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ("wxy", ReadRecord(unterminated, sizeof unterminated));
    EXPECT_EQ("", ReadRecord(nullptr, 31));
    char area[4];
    // The filling shows up a missing terminator, since a 'Q' left in the last byte would make the
    // comparison below fail.
    std::memset(area, 'Q', sizeof area);
    WriteToArea(area, sizeof area, "longer");
    EXPECT_STREQ("lon", area);
}

TEST(FieldTexts, IntegersAreReadWholeOrNotAtAll)
{
    long long v = 0;
    EXPECT_TRUE(ReadInteger("-12", v));
    EXPECT_EQ(-12, v);
    EXPECT_TRUE(ReadInteger("+7", v));
    // Nothing may stand before the sign or after the digits, not even the leading space that
    // strtoll would skip. The last text has twenty digits, while the largest 64-bit value has
    // nineteen.
    for (const char* bad : {"", "1.5", "12a", " 3", "+-1", "99999999999999999999"})
        EXPECT_FALSE(ReadInteger(bad, v)) << bad;
}

// One model "Sales" with a default format and one for a column.
ReplyFields SalesFormats(const std::string& field2 = "3", const std::string& second = "Region")
{
    // The database count comes first, then each database's name and its format count, then nine
    // fields a format: two name parts, four numbers, two texts and the scale. That makes 3 + 2 * 9
    // = 21 fields, and a changed count must match them.
    return Texts({"1", "Sales", "2",
                  "Default_Formatting", "", field2, "1", "2", "70000", "fmt", "#,##0", "1.5",
                  "Amount", second, "-4", "255", "0", "-1", "t6", "t7", "2"});
}

TEST(DataFormats, KeyModeZeroJoinsTheNamePartsWithGs)
{
    std::vector<PVAPI_DATAFORMAT_T> records;
    ASSERT_EQ(PVAPI_OK, ReadDataFormats(SalesFormats(), false, records));
    ASSERT_EQ(2u, records.size());
    // The separator stays even though the second name part is empty, so a key always has both
    // places.
    EXPECT_EQ(std::string("Default_Formatting\x1D"), records[0].key);
    EXPECT_EQ(std::string("Amount\x1DRegion"), records[1].key);
    EXPECT_STREQ("Sales", records[0].database);
    EXPECT_EQ(3, int{records[0].value16});
    EXPECT_EQ(70000, int32_t{records[0].value32});
    EXPECT_STREQ("#,##0", records[0].text32);
    double scale = 0;
    // Offset 212 is no multiple of 8, so the double is copied out byte by byte instead of being
    // read through a pointer that would be misaligned.
    std::memcpy(&scale, reinterpret_cast<const char*>(&records[0]) + 212, sizeof scale);
    EXPECT_EQ(1.5, scale);
    EXPECT_EQ(-1, static_cast<int>(records[1].value8a)); // 255 fits the byte
}

TEST(DataFormats, KeyModeOneGivesASecondRecordForASecondNamePart)
{
    std::vector<PVAPI_DATAFORMAT_T> records;
    ASSERT_EQ(PVAPI_OK, ReadDataFormats(SalesFormats(), true, records));
    // Two formats give three records: "Default_Formatting" has an empty second part and yields
    // one, while "Amount" and "Region" each get a record with the same values.
    ASSERT_EQ(3u, records.size());
    EXPECT_STREQ("Default_Formatting", records[0].key);
    EXPECT_STREQ("Amount", records[1].key);
    EXPECT_STREQ("Region", records[2].key);
    EXPECT_EQ(int32_t{records[1].value32}, int32_t{records[2].value32});
}

TEST(DataFormats, CountsAndValuesMustFit)
{
    struct Case {
        const char* name;
        ReplyFields fields;
        int result;
    };
    // Without its last field the second format has eight of its nine, while the count before it
    // still says two formats.
    ReplyFields cut = SalesFormats();
    cut.pop_back();
    // A count that is unreadable, negative or larger than the fields behind it gives
    // PVAPI_FIELD_COUNT; a value that is there but unreadable or too wide gives PVAPI_BAD_VALUE.
    // 70000 is refused only in the 16-bit place, as the same number passes in the 32-bit one.
    const Case cases[] = {
        {"NoFields", {}, PVAPI_FIELD_COUNT},
        {"DatabaseCountNoNumber", Texts({"x"}), PVAPI_FIELD_COUNT},
        {"MoreDatabasesThanThere", Texts({"2", "Sales", "0"}), PVAPI_FIELD_COUNT},
        {"MoreFormatsThanThere", cut, PVAPI_FIELD_COUNT},
        {"NegativeCount", Texts({"-1"}), PVAPI_FIELD_COUNT},
        {"SixteenBitsOverflow", SalesFormats("70000"), PVAPI_BAD_VALUE},
        {"NumberNoNumber", SalesFormats("3x"), PVAPI_BAD_VALUE},
        {"NoDatabases", Texts({"0"}), PVAPI_OK},
    };
    for (const Case& c : cases) {
        std::vector<PVAPI_DATAFORMAT_T> records;
        EXPECT_EQ(c.result, ReadDataFormats(c.fields, false, records)) << c.name;
    }
}

TEST(ExportReplies, NamesEndWithCrLfAfterTheFirstFieldIsDropped)
{
    // Starts at a value no reply gives, so the counts below must have been written by the call.
    int32_t count = -1;
    EXPECT_EQ("Sales\x1D/m/s.sdm\r\nArchive\r\n", NamesBlock(Texts({"2", "Sales\x1D/m/s.sdm", "Archive"}), count));
    EXPECT_EQ(2, count);
    EXPECT_EQ("", NamesBlock(Texts({"0"}), count));
    EXPECT_EQ(0, count);
}

TEST(ExportReplies, BlobNamesFillTheirSlotsWithinTheCountAndTheFieldsThere)
{
    std::string slots;
    int16_t count = -1;
    // 49 letters and a two-byte character make 51 bytes. The character is left out whole, so the
    // slot holds the 49 letters and a terminator.
    ASSERT_EQ(PVAPI_OK, BlobNameSlots(Texts({"2", "Board", std::string(49, 'x') + "\xC3\xA9"}), slots, count));
    ASSERT_EQ(2, count);
    ASSERT_EQ(size_t(2 * PVAPI_BLOB_NAME_SIZE), slots.size());
    EXPECT_STREQ("Board", slots.data());
    EXPECT_EQ(std::string(49, 'x'), slots.data() + PVAPI_BLOB_NAME_SIZE) << "cut before the character that would not fit";
    // 40000 is refused here because its fields are missing, before its width matters.
    const std::pair<ReplyFields, int> lies[] = {
        {Texts({"3", "a", "b"}), PVAPI_FIELD_COUNT},
        {Texts({"x", "a"}), PVAPI_FIELD_COUNT},
        {Texts({"-1"}), PVAPI_FIELD_COUNT},
        {Texts({"40000"}), PVAPI_FIELD_COUNT},
    };
    for (const auto& [fields, result] : lies)
        EXPECT_EQ(result, BlobNameSlots(fields, slots, count)) << fields[0].text;
    ReplyFields many = Texts({"40000"});
    // Now all 40000 names are there behind the count, so only the 16-bit limit of 32767 is left to
    // refuse it.
    many.resize(40001);
    EXPECT_EQ(PVAPI_BAD_VALUE, BlobNameSlots(many, slots, count)) << "a count too wide for 16 bits";
    // A reply without fields is an empty list here, whereas ReadDataFormats answers the same with
    // PVAPI_FIELD_COUNT.
    EXPECT_EQ(PVAPI_OK, BlobNameSlots({}, slots, count));
    EXPECT_EQ(0, count);
}

TEST(ExportReplies, ACommandReplyIsANumberAndOneBinaryItem)
{
    ReplyFields good = Texts({"0"});
    good.push_back({"", true, "record", nullptr});
    // Each reply below breaks one condition: the first field must read as a number, the second
    // must be binary, and there must be no third.
    EXPECT_TRUE(IsCommandReply(good));
    ReplyFields word = good;
    word[0].text = "zero";
    EXPECT_FALSE(IsCommandReply(word));
    EXPECT_FALSE(IsCommandReply(Texts({"0", "text"})));
    ReplyFields three = good;
    three.push_back({"", true, "", nullptr});
    EXPECT_FALSE(IsCommandReply(three));
}

// An entry text and what must be read from it. Where read is false the remaining members are
// placeholders and are not compared.
struct EntryCase {
    const char* text;
    bool read;
    const char* name;
    const char* address;
    const char* port;
    int packetSize;
    int timeout;
};

TEST(ServerEntries, AreReadInEachOfTheirForms)
{
    // The short form leaves out the leading "I" and needs name, address and port. A packet size or
    // time-out that is missing, not a number or not above zero becomes 200 or 15000, but a bad or
    // empty name refuses the whole entry.
    const EntryCase cases[] = {
        {"I;Six;10.0.0.1;1234;300;5000", true, "Six", "10.0.0.1", "1234", 300, 5000},
        {"I;Five;10.0.0.1;1234;300", true, "Five", "10.0.0.1", "1234", 300, 15000},
        {"I;Four;host.example;svc", true, "Four", "host.example", "svc", 200, 15000},
        {"Three;127.0.0.1;30000", true, "Three", "127.0.0.1", "30000", 200, 15000},
        {"I;Words;h;1;many;slow", true, "Words", "h", "1", 200, 15000},
        {"I;Negative;h;1;-5;0", true, "Negative", "h", "1", 200, 15000},
        {"Two;127.0.0.1", false, "", "", "", 0, 0},
        {"One", false, "", "", "", 0, 0},
        {"I;Sl/ash;h;1;200;15000", false, "", "", "", 0, 0},
        {"I;Back\\slash;h;1;200;15000", false, "", "", "", 0, 0},
        {"I;Tab\tName;h;1;200;15000", false, "", "", "", 0, 0},
        {"I;;h;1;200;15000", false, "", "", "", 0, 0},
    };
    for (const EntryCase& c : cases) {
        ServerDefinition server;
        ASSERT_EQ(c.read, ReadServerEntry(c.text, server)) << c.text;
        if (!c.read)
            continue;
        EXPECT_EQ(c.name, server.name) << c.text;
        EXPECT_EQ(c.address, server.address) << c.text;
        EXPECT_EQ(c.port, server.port) << c.text;
        EXPECT_EQ(c.packetSize, server.packetSize) << c.text;
        EXPECT_EQ(c.timeout, server.timeout) << c.text;
    }
}

TEST(ServerEntries, AreWrittenInTheLongForm)
{
    ServerDefinition server{"Main", "127.0.0.1", "43419", 200, 15000};
    EXPECT_EQ("I;Main;127.0.0.1;43419;200;15000", ServerEntryText(server));
    ServerDefinition back;
    ASSERT_TRUE(ReadServerEntry(ServerEntryText(server), back));
    EXPECT_EQ(server.name, back.name);
    // The semicolon parts the entry, so one inside a name or another part would shift everything
    // after it when the entry is read back.
    EXPECT_FALSE(IsValidServerName("a;b"));
    EXPECT_FALSE(IsValidEntryPart("1;2"));
    EXPECT_TRUE(IsValidServerName("Main Server 2"));
}

} // namespace

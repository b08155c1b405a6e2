// The view, group and list readers over tables of reply fields: the list's count against its
// records item and objects, a record's texts against their slots, and the
// members written as request fields.
#include "GroupRecords.h"
#include "ListRecords.h"
#include "RecordSlots.h"
#include "ViewRecords.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pvapi;

namespace {

// The flag in second place tells the two kinds apart: false means the value is the text in first
// place, true that it is the bytes in third. A reader can thus refuse a field of the wrong kind
// even when its content would fit.
ReplyField Text(const std::string& text)
{
    return {text, false, {}, nullptr};
}

ReplyField Binary(const std::string& bytes)
{
    return {{}, true, bytes, nullptr};
}

// Joins count records of 286 bytes, zero except for a name at byte 52, so Records(2) is 572 bytes
// holding V0 and V1. The name must stay two characters long: "V10" would put three bytes in place
// of two and make that record 287 bytes, shifting all that follow.
std::string Records(size_t count)
{
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
        std::string record(286, '\0');
        record.replace(52, 2, "V" + std::to_string(i)); // i below 10
        bytes += record;
    }
    return bytes;
}

TEST(ViewRecords, AListIsReadOnlyWhenItsCountMatchesItsRecordsAndObjects)
{
    // The views member is the number expected in the output, which is 0 for each refused reply. A
    // failed read must therefore leave no partial list behind, even when the first records were
    // whole.
    struct Case {
        ReplyFields fields;
        int result;
        size_t views;
        const char* why;
    };
    // Item 0 is the count, item 1 the joined records, and the items after that the objects in
    // record order. The count has to agree with the length of item 1 exactly, but fewer objects
    // than records are accepted.
    const Case cases[] = {
        {{Text("2"), Binary(Records(2)), Binary("a"), Binary("b")}, PVAPI_OK, 2, "a record and an object each"},
        {{Text("2"), Binary(Records(2)), Binary("a")}, PVAPI_OK, 2, "the last record without an object"},
        {{Text("0")}, PVAPI_OK, 0, "none"},
        {{Text("0"), Binary("")}, PVAPI_OK, 0, "none, with an empty records item"},
        {{Text("3"), Binary(Records(2))}, PVAPI_FIELD_COUNT, 0, "a count above the records"},
        {{Text("1"), Binary(Records(1) + "x")}, PVAPI_FIELD_COUNT, 0, "a records item with a tail"},
        {{Text("1"), Binary(Records(1)), Binary("a"), Binary("b")}, PVAPI_FIELD_COUNT, 0, "more objects than records"},
        {{Text("1"), Binary(Records(1)), Text("a")}, PVAPI_FIELD_COUNT, 0, "a text where an object belongs"},
        {{Text("1")}, PVAPI_FIELD_COUNT, 0, "no records item"},
        {{Text("-1"), Binary("")}, PVAPI_FIELD_COUNT, 0, "a negative count"},
        {{Text("9999999999999999999"), Binary("")}, PVAPI_FIELD_COUNT, 0, "a count no number holds"},
        {{Binary(Records(1))}, PVAPI_FIELD_COUNT, 0, "no count"},
    };
    for (const Case& c : cases) {
        std::vector<PVAPI_VIEW_T> views;
        EXPECT_EQ(c.result, ReadViewList(c.fields, views)) << c.why;
        EXPECT_EQ(c.views, views.size()) << c.why;
    }
}

TEST(ViewRecords, ARecordFromTheServerHasEveryTextEndedInItsSlot)
{
    // Filling the whole record with x leaves no NUL in it, so a text can end only where the reader
    // ends it. A reader that trusted the wire to terminate its texts would run on into the next
    // slot.
    std::string record(286, 'x');
    std::string name;
    // Twelve two-byte characters make 24 bytes. The first 21 are ten whole characters and the
    // first byte of an eleventh, and the expected 20 bytes are the ten whole ones.
    for (int i = 0; i < 12; ++i)
        name += "\xC3\xA9";
    record.replace(52, 21, name.substr(0, 21)); // no NUL, a character split at its end
    const PVAPI_VIEW_T view = ViewFromWire(record.data());
    EXPECT_EQ(name.substr(0, 20), std::string(view.name));
    EXPECT_EQ(std::string(30, 'x'), std::string(view.userId));
    EXPECT_EQ(std::string(20, 'x'), std::string(view.text257));
    // The object does not travel inside the record, so pointer and length must come out empty
    // although the record's bytes are all x or name. ReadViewList takes objects from separate
    // items.
    EXPECT_EQ(nullptr, view.object);
    // The braces pass EXPECT_EQ a temporary instead of the member itself. They also refuse a
    // narrowing conversion, so a member wider than 32 bits would not compile here.
    EXPECT_EQ(0, int32_t{view.objectLength});
}

TEST(ViewRecords, AViewReplyChecksItsNumbersAndItsObject)
{
    ReplyFields fields;
    // Fifteen texts fill indexes 0 to 14 and the object follows at 15. The checks below count on
    // these places: "1.5" is at 4, and "1" to "255" at 7 to 11 become values244[0] to [4].
    for (const char* text : {"U", "G", "V", "Db", "1.5", "t81", "t168", "1", "2", "3", "4", "255", "-1", "7", "t257"})
        fields.push_back(Text(text));
    fields.push_back(Binary("obj"));
    PVAPI_VIEW_T view{};
    ASSERT_EQ(PVAPI_OK, ReadView(fields, view));
    EXPECT_STREQ("Db", view.database);
    EXPECT_EQ(1.5, double{view.value73});
    EXPECT_EQ(255, view.values244[4]);
    EXPECT_EQ(-1, int32_t{view.value249});
    EXPECT_EQ(3, int32_t{view.objectLength});

    // Each failing reply is a copy of the good one with a single field changed, so the result can
    // be put down to that field. 256 is a number but one above what the member holds, which gives
    // PVAPI_BAD_VALUE; a word in place of a real, or a text in place of the object, gives
    // PVAPI_FIELD_COUNT.
    ReplyFields wide = fields;
    wide[11] = Text("256");
    EXPECT_EQ(PVAPI_BAD_VALUE, ReadView(wide, view));
    ReplyFields noReal = fields;
    noReal[4] = Text("one");
    EXPECT_EQ(PVAPI_FIELD_COUNT, ReadView(noReal, view));
    ReplyFields noObject = fields;
    noObject[15] = Text("obj");
    EXPECT_EQ(PVAPI_FIELD_COUNT, ReadView(noObject, view));
    EXPECT_STREQ("Db", view.database); // unchanged by the failures
}

TEST(ViewRecords, MembersBecomeFieldsWithAPointAndTheirSign)
{
    PVAPI_VIEWFILTER_T filter{};
    std::strcpy(filter.text262, "end");
    filter.value73 = -0.5;
    filter.values244[0] = -32768;
    // Written as a difference because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as one negated int literal.
    filter.value254 = -2147483647 - 1;
    const std::vector<std::string> fields = SlotFields(&filter, ViewFilterSlots());
    // Members left at zero still yield a field, so the count is fixed and each index below means a
    // fixed member. It is an ASSERT because a shorter vector would make the indexing that follows
    // invalid.
    ASSERT_EQ(15u, fields.size());
    EXPECT_EQ("-0.5", fields[3]);
    EXPECT_EQ("-32768", fields[7]);
    EXPECT_EQ("-2147483648", fields[12]);
    EXPECT_EQ("end", fields[14]);
}

// One group is eight fields, seven texts and then its binary object. In a list the count comes
// first, so field n of the first group stands at index n + 1.
ReplyFields GroupFields(const std::string& name)
{
    return {Text("Owner"), Text(name), Text("0.5"), Text("1"), Text("t"), Text("2"), Text("3"), Binary("o")};
}

TEST(ViewRecords, GroupListsAreReadOnlyWhenTheirGroupsFillTheFields)
{
    // The count is passed apart from the number of groups so that the two can be made to disagree.
    auto list = [](const std::string& count, size_t groups) {
        ReplyFields fields{Text(count)};
        for (size_t i = 0; i < groups; ++i)
            for (ReplyField& f : GroupFields("G" + std::to_string(i)))
                fields.push_back(f);
        return fields;
    };
    // Index 8 is field 7 of the only group, its object. Index 4 below is field 3, which held "1"
    // and now holds 300, more than a byte can.
    ReplyFields textForObject = list("1", 1);
    textForObject[8] = Text("o");
    ReplyFields tooWide = list("1", 1);
    tooWide[4] = Text("300");
    struct Case {
        ReplyFields fields;
        int result;
        size_t groups;
        const char* why;
    };
    const Case cases[] = {
        {list("2", 2), PVAPI_OK, 2, "two groups"},
        {list("0", 0), PVAPI_OK, 0, "none"},
        {list("3", 2), PVAPI_FIELD_COUNT, 0, "a count above the groups"},
        {list("1", 2), PVAPI_FIELD_COUNT, 0, "groups left over"},
        {textForObject, PVAPI_FIELD_COUNT, 0, "a text where the object belongs"},
        {tooWide, PVAPI_BAD_VALUE, 0, "a byte member too wide"},
    };
    for (const Case& c : cases) {
        std::vector<PVAPI_GROUP_T> groups;
        EXPECT_EQ(c.result, ReadGroupList(c.fields, groups)) << c.why;
        EXPECT_EQ(c.groups, groups.size()) << c.why;
    }
    std::vector<PVAPI_GROUP_T> shared;
    // A shared group of two texts is too short, and a text as its third item does not complete it
    // either.
    EXPECT_EQ(PVAPI_FIELD_COUNT, ReadSharedGroups({Text("1"), Text("Owner"), Text("Name")}, shared));
    EXPECT_EQ(PVAPI_FIELD_COUNT, ReadSharedGroups({Text("1"), Text("Owner"), Text("Name"), Text("o")}, shared));
}

ReplyFields Fields(const std::vector<std::string>& texts)
{
    ReplyFields fields;
    for (const std::string& text : texts)
        fields.push_back(Text(text));
    return fields;
}

TEST(ViewRecords, ListEntriesAreReadOnlyWhenEachIsWhole)
{
    const std::vector<std::string> members{"0", "t308", "t202", "t101", "t0", "5", "1", "2", "A", "B"};
    // The loop starts at 7 because seven items are already there, so each number equals its own
    // index within the entry. A value found in a member thus names the field it was read from. The
    // entry is 21 items long.
    std::vector<std::string> dates{"1", "t308", "t202", "t101", "t0", "5", "0"};
    for (int i = 7; i <= 20; ++i)
        dates.push_back(std::to_string(i));
    // The first list is taken by value, so members and dates stay unchanged and can be joined
    // again for other cases.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<std::string> cutDates = join({"x"}, dates);
    cutDates.pop_back();
    ReplyFields binaryName = Fields(join({"x"}, members));
    binaryName.back() = Binary("B");
    struct Case {
        ReplyFields fields;
        int result;
        size_t entries;
        const char* why;
    };
    // The leading "x" belongs to the reply and not to an entry, so a reply of "x" alone holds no
    // entries. In a member list the item at index 7 counts the names after it: "3" followed by
    // only A and B is refused. 99999999999 is a valid number but needs more than 32 bits, hence
    // PVAPI_BAD_VALUE instead of a count error.
    const Case cases[] = {
        {Fields(join(join({"x"}, members), dates)), PVAPI_OK, 2, "a member list and a date list"},
        {Fields({"x"}), PVAPI_OK, 0, "none"},
        {Fields(join({"x"}, {"0", "a", "b", "c", "d", "5", "1", "3", "A", "B"})), PVAPI_FIELD_COUNT, 0,
         "a name count above the names"},
        {Fields(cutDates), PVAPI_FIELD_COUNT, 0, "a date list cut short"},
        {binaryName, PVAPI_FIELD_COUNT, 0, "a binary item among the names"},
        {Fields(join({"x"}, {"0", "a", "b", "c", "d", "99999999999", "1", "0"})), PVAPI_BAD_VALUE, 0,
         "a number too wide"},
    };
    for (const Case& c : cases) {
        std::vector<ListEntry> entries;
        EXPECT_EQ(c.result, ReadLists(c.fields, entries)) << c.why;
        EXPECT_EQ(c.entries, entries.size()) << c.why;
    }
    std::vector<ListEntry> entries;
    ASSERT_EQ(PVAPI_OK, ReadLists(Fields(join({"x"}, dates)), entries));
    // Field 7 sets the number at 343, field 8 that at 339, field 14 that at 357.
    EXPECT_EQ(7, int16_t{entries[0].dates.values339[2]});
    // The offsets step by two bytes per element: 339 + 2 * 2 = 343 for element 2 and 339 + 2 * 9 =
    // 357 for element 9. Fields 7 and 8 do not follow the order of the elements, which is why both
    // are checked.
    EXPECT_EQ(8, int16_t{entries[0].dates.values339[0]});
    EXPECT_EQ(14, int16_t{entries[0].dates.values339[9]});
    EXPECT_EQ(0, entries[0].dates.flag307);
}

} // namespace

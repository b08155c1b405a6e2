// Member and date lists through the library's exports against the
// stand-in: saving both kinds, filling them back as entries of a kind and a
// record, deleting, and replies that lie about their names.
#include "OtherExportsFixture.h"

using namespace pvapitest;

namespace {

// Works for both records because they use the same names for these fields; each caller then sets
// what its own record adds.
template <class Record>
Record Shared(const char* text0, int32_t number)
{
    // The braces zero the whole record, so a field that no line below sets reaches the library as
    // zero rather than as stray bytes.
    Record r{};
    std::strcpy(r.text0, text0);
    std::strcpy(r.text101, "Second");
    std::strcpy(r.text202, "Third");
    r.value303 = number;
    r.flag307 = 1;
    std::strcpy(r.text308, "Tail");
    return r;
}

PVAPI_MEMBERLIST_T Members(const char* names)
{
    PVAPI_MEMBERLIST_T list = Shared<PVAPI_MEMBERLIST_T>("Regions", 4);
    // The record only points at the caller's text, so that text must outlive the call the record
    // is passed to. The string literals used here do.
    list.names = const_cast<char*>(names);
    // The length leaves out the terminating zero: "East\r\nWest\r\n" counts 12.
    list.namesLength = static_cast<int32_t>(std::strlen(names));
    return list;
}

PVAPI_DATELIST_T Dates()
{
    PVAPI_DATELIST_T list = Shared<PVAPI_DATELIST_T>("Quarters", -9);
    // Each number tells its index (10 at 0, 23 at 13), so a number that is dropped or moved shows
    // up in the comparison.
    for (int16_t i = 0; i < 14; ++i)
        list.values339[i] = static_cast<int16_t>(10 + i);
    return list;
}

// The entries of a filled block: each kind with its record's address.
std::vector<std::pair<int32_t, const char*>> Entries(const void* block, int32_t count)
{
    std::vector<std::pair<int32_t, const char*>> entries;
    const char* at = static_cast<const char*>(block);
    for (int32_t i = 0; i < count; ++i) {
        int32_t kind = 0;
        // Entries follow each other without padding, so the kind is copied out rather than read
        // through a pointer that may be misaligned.
        std::memcpy(&kind, at, sizeof kind);
        // The address points into the block and is good only until the block is freed.
        entries.emplace_back(kind, at + 4);
        // The step depends on the kind just read, as the two records differ in size. A wrong kind
        // would throw off every entry after it.
        at += 4 + (kind == PVAPI_LIST_DATES ? sizeof(PVAPI_DATELIST_T) : sizeof(PVAPI_MEMBERLIST_T));
    }
    return entries;
}

TEST_F(OtherExports, MemberAndDateListsAreSavedAndFilledBack)
{
    KV_EXPORT(PVAPISaveMemberList);
    KV_EXPORT(PVAPISaveDateList);
    KV_EXPORT(PVAPIFillLists);
    const PVAPI_HANDLE h = Open();
    ASSERT_EQ(PVAPI_OK, PVAPISaveMemberList(h, Members("East\r\nWest\r\n"), "Regions", 1, 2));
    // The name argument and the record's own text0 are both sent, hence "Regions" twice. The names
    // text is split at its line ends into one field per name, with no empty field after the last.
    // Literals are broken after \x11 because a hex escape would swallow a digit that follows it.
    EXPECT_EQ(PlainFrame("\x02" "SL\x11" "1\x11" "Regions\x11" "1\x11" "2\x11" "Regions\x11" "Second\x11" "Third\x11"
                         "4\x11" "1\x11" "Tail\x11" "East\x11" "West\x03"),
              LastPlain("SL"));
    ASSERT_EQ(PVAPI_OK, PVAPISaveDateList(h, Dates(), "Quarters", 0, 5));
    // Of the fourteen numbers only those at 0 to 2 and 7 to 9 travel: 10, 11, 12 and 17, 18, 19.
    EXPECT_EQ(PlainFrame("\x02" "SL\x11" "0\x11" "Quarters\x11" "0\x11" "5\x11" "Quarters\x11" "Second\x11" "Third\x11"
                         "-9\x11" "1\x11" "Tail\x11" "10\x11" "11\x11" "12\x11" "17\x11" "18\x11" "19\x03"),
              LastPlain("SL"));

    const std::string wanted = "Regions\r\nQuarters\r\n";
    void* block = nullptr;
    int32_t count = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIFillLists(h, "DEMO", "", wanted.c_str(), int32_t(wanted.size()), &block, &count));
    EXPECT_EQ(PlainFrame("\x02" "FL\x11" "DEMO\x11\x11" "2\x11" "Regions\x11" "Quarters\x03"), LastPlain("FL"));
    const auto entries = Entries(block, count);
    ASSERT_EQ(2u, entries.size());
    // The date list comes first in the block although the request names it second, so the entries
    // are checked in the block's order.
    ASSERT_EQ(PVAPI_LIST_DATES, entries[0].first);
    PVAPI_DATELIST_T dates;
    std::memcpy(&dates, entries[0].second, sizeof dates);
    EXPECT_STREQ("Quarters", dates.text0);
    EXPECT_STREQ("Tail", dates.text308);
    EXPECT_EQ(-9, int32_t{dates.value303});
    EXPECT_EQ(1, dates.flag307);
    // The eight numbers that were not sent come back as zero, not as the 13 to 16 and 20 to 23
    // that Dates() had set.
    const int16_t kept[14] = {10, 11, 12, 0, 0, 0, 0, 17, 18, 19, 0, 0, 0, 0};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(kept[i], int16_t{dates.values339[i]}) << "number " << i;

    ASSERT_EQ(PVAPI_LIST_MEMBERS, entries[1].first);
    PVAPI_MEMBERLIST_T members;
    std::memcpy(&members, entries[1].second, sizeof members);
    EXPECT_STREQ("Regions", members.text0);
    EXPECT_STREQ("Second", members.text101);
    // The names are rejoined with a line end after each, the last included, and are read by their
    // length.
    EXPECT_EQ("East\r\nWest\r\n", std::string(members.names, size_t(members.namesLength)));
    // The names are freed with the entries.
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, block));
    // The record copied out earlier still holds the address, which the library does not accept as
    // a block of its own.
    EXPECT_EQ(PVAPI_NOT_HANDED_OUT, Bound().PVAPIFree(h, members.names));
}

TEST_F(OtherExports, OnlyAListsOwnerOrAnAdministratorReplacesOrDeletesIt)
{
    KV_EXPORT(PVAPISaveMemberList);
    KV_EXPORT(PVAPIDeleteList);
    const PVAPI_HANDLE demo = Open();
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    ASSERT_EQ(PVAPI_OK, PVAPISaveMemberList(admin, Members("A\r\n"), "Kept", 0, 0));
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPISaveMemberList(demo, Members("B\r\n"), "Kept", 0, 0));
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteList(demo, "Kept", "", "DEMO"));
    // An empty names text is a valid list, and DEMO owns this one, so its delete below succeeds.
    ASSERT_EQ(PVAPI_OK, PVAPISaveMemberList(demo, Members(""), "Own", 0, 0));
    EXPECT_EQ(PVAPI_OK, PVAPIDeleteList(demo, "Own", "", "DEMO"));
    EXPECT_EQ(PlainFrame("\x02" "DL\x11" "Own\x11\x11" "DEMO\x03"), LastPlain("DL"));
    EXPECT_EQ(PVAPI_OK, PVAPIDeleteList(admin, "Kept", "", "ADMIN"));
}

TEST_F(OtherExports, ListRepliesThatLieHandOutNothingOrCutTheirTexts)
{
    KV_EXPORT(PVAPISaveMemberList);
    KV_EXPORT(PVAPIFillLists);
    ASSERT_EQ(PVAPI_OK, PVAPISaveMemberList(Open(), Members("One\r\nTwo\r\nThree\r\n"), "Lying", 0, 0));
    const std::string wanted = "Lying";
    void* block = nullptr;
    // Neither zero nor a possible count, so an output left untouched can be told from one that was
    // set.
    int32_t count = -1;
    // The plan is set before Open(), so the new instance already starts under it.
    Server().SetPlan("--fault cut-pairs --reply 4");
    // The length 5 covers "Lying" alone: a single name needs no line end.
    EXPECT_EQ(PVAPI_FIELD_COUNT, PVAPIFillLists(Open(), "DEMO", "", wanted.c_str(), 5, &block, &count));
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(-1, count);

    Server().SetPlan("--fault long-text --reply 4");
    ASSERT_EQ(PVAPI_OK, PVAPIFillLists(Open(), "DEMO", "", wanted.c_str(), 5, &block, &count));
    ASSERT_EQ(1, count);
    PVAPI_MEMBERLIST_T members;
    std::memcpy(&members, static_cast<char*>(block) + 4, sizeof members);
    // 4 bytes of "Tail" and 13 characters of 2 bytes each make the 30 that are kept.
    std::string tail = "Tail";
    for (int i = 0; i < 13; ++i)
        tail += "\xC3\xA9";
    EXPECT_EQ(tail, std::string(members.text308)); // 30 bytes: a 31st would split a character

    const PVAPI_HANDLE h = Open();
    // Counted after Open(), whose login sends frames of its own.
    const size_t frames = Server().Frames().size();
    const std::string bad = "a\x11" "b";
    EXPECT_EQ(PVAPI_SEND_FAILED, PVAPIFillLists(h, "DEMO", "", bad.c_str(), 3, &block, &count));
    EXPECT_EQ(frames, Server().Frames().size());
}

} // namespace

// Saved views through the library's exports against the stand-in: the
// 286-byte record as it travels (address slot 0), the round trip of a view
// with its object, lists, copies, exports, and who may change a view.
#include "OtherExportsFixture.h"

using namespace pvapitest;

namespace {

const std::string kObject("view\0bytes", 10);

// object: a literal (it must outlive the record), or null for kObject.
PVAPI_VIEW_T View(const char* owner, const char* group, const char* name, const char* object = nullptr)
{
    // Zeroing matters: the record is compared as raw bytes, and the rest of each text slot must be
    // predictable.
    PVAPI_VIEW_T v{};
    std::strcpy(v.userId, owner);
    std::strcpy(v.group, group);
    std::strcpy(v.name, name);
    v.value73 = 2.5;
    std::strcpy(v.text81, "Described");
    std::strcpy(v.database, "Sales");
    std::strcpy(v.text168, "Where");
    // Gives 251 to 255, values that would turn negative if a byte were read as signed.
    for (uint8_t i = 0; i < 5; ++i)
        v.values244[i] = static_cast<uint8_t>(251 + i);
    v.value249 = -7;
    v.value253 = 100000;
    std::strcpy(v.text257, "Last");
    v.object = const_cast<char*>(object != nullptr ? object : kObject.data());
    // kObject holds a zero byte after "view", so strlen would give 4 and not 10; its own size is
    // used.
    v.objectLength = static_cast<int32_t>(object != nullptr ? std::strlen(object) : kObject.size());
    return v;
}

// The server's layout: the record's bytes up to the address slot, four zero
// bytes where the address is, then the object's length.
std::string WireRecord(const PVAPI_VIEW_T& v)
{
    // Copied out of the packed record, so its bytes can be read from an aligned variable.
    const int32_t length = v.objectLength;
    // 278 + 4 + 4 = 286 bytes. The pointer's own value is left out, since an address here means
    // nothing to the server.
    return std::string(reinterpret_cast<const char*>(&v), 278) + std::string(4, '\0') +
           std::string(reinterpret_cast<const char*>(&length), 4);
}

std::vector<std::string> Names(const PVAPI_VIEW_T* views, int32_t count)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i)
        names.emplace_back(views[i].name);
    return names;
}

TEST_F(OtherExports, AViewTravelsAsItsServerLayoutAndComesBackWhole)
{
    KV_EXPORT(PVAPISaveView);
    KV_EXPORT(PVAPIGetViewProperties);
    KV_EXPORT(PVAPIViewUnique);
    const PVAPI_HANDLE h = Open();
    const PVAPI_VIEW_T sent = View("DEMO", "Reports", "Margins");
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(h, sent, 1));
    // The last argument travels in the text item, then the record, then the object as an item of
    // its own.
    EXPECT_EQ(PlainFrame("?SY\x11" + Item('A', "1\x03") + Item('B', WireRecord(sent)) + Item('B', kObject)),
              LastPlain("SY"));

    PVAPI_VIEW_T* got = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetViewProperties(h, "DEMO", "Reports", "Margins", &got));
    EXPECT_EQ(PlainFrame("\x02" "GV\x11" "DEMO\x11" "Reports\x11" "Margins\x03"), LastPlain("GV"));
    // Compared up to the pointer only, as the returned object lies at another address.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent), 278), std::string(reinterpret_cast<char*>(got), 278));
    ASSERT_EQ(kObject.size(), size_t(got->objectLength));
    // Kept aside, because got cannot be read after it is freed.
    void* object = got->object;
    EXPECT_EQ(kObject, std::string(static_cast<char*>(object), kObject.size()));
    // The object is freed with its record.
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, got));
    EXPECT_EQ(PVAPI_NOT_HANDED_OUT, Bound().PVAPIFree(h, object));

    // 9 is neither answer, so a 0 or 1 below was written by the call. A key already in use gives
    // 0, a free one 1.
    uint8_t unique = 9;
    EXPECT_EQ(PVAPI_OK, PVAPIViewUnique(h, "DEMO", "Reports", "Margins", &unique));
    EXPECT_EQ(0, unique);
    EXPECT_EQ(PVAPI_OK, PVAPIViewUnique(h, "DEMO", "Reports", "Other", &unique));
    EXPECT_EQ(1, unique);
}

TEST_F(OtherExports, ViewsAreListedCopiedRenamedExportedAndDeleted)
{
    KV_EXPORT(PVAPISaveView);
    KV_EXPORT(PVAPIGetViewList);
    KV_EXPORT(PVAPICopyView);
    KV_EXPORT(PVAPIRenameView);
    KV_EXPORT(PVAPIExportView);
    KV_EXPORT(PVAPIExportGroup);
    KV_EXPORT(PVAPIDeleteView);
    const PVAPI_HANDLE h = Open();
    const PVAPI_VIEW_T first = View("DEMO", "Stock", "First", "one");
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(h, first, 0));
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(h, View("DEMO", "Stock", "Second", ""), 0));
    // The target's own object is empty; the copy takes "one" from the stored view, as the list
    // below shows.
    ASSERT_EQ(PVAPI_OK, PVAPICopyView(h, first, View("DEMO", "Stock", "Copy", "")));
    const PVAPI_VIEW_T copy = View("DEMO", "Stock", "Copy", ""), third = View("DEMO", "Stock", "Third", "");
    ASSERT_EQ(PVAPI_OK, PVAPIRenameView(h, copy, third));
    // Kind 2 is the rename. Source and target each travel as a record followed by an object item,
    // even when the object is empty.
    EXPECT_EQ(PlainFrame("?CV\x11" + Item('A', "2\x03") + Item('B', WireRecord(copy)) + Item('B', "") +
                         Item('B', WireRecord(third)) + Item('B', "")),
              LastPlain("CV"));

    PVAPI_VIEWFILTER_T filter{};
    std::strcpy(filter.userId, "DEMO");
    std::strcpy(filter.group, "Stock");
    filter.value73 = 0.25;
    // Index 4 is the last of the five values, so -3 must appear fifth in the frame, after four
    // zeros.
    filter.values244[4] = -3;
    filter.value258 = 70000;
    PVAPI_VIEW_T* views = nullptr;
    int32_t count = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIGetViewList(h, filter, &views, &count));
    // Empty texts go out as empty fields, unset numbers as "0".
    EXPECT_EQ(PlainFrame("\x02" "VL\x11" "DEMO\x11" "Stock\x11\x11" "0.25\x11\x11\x11\x11" "0\x11" "0\x11" "0\x11" "0\x11"
                         "-3\x11" "0\x11" "70000\x11\x03"),
              LastPlain("VL"));
    // Third stands where Copy was: the rename left no view under the old name.
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Third"}), Names(views, count));
    EXPECT_EQ("one", std::string(static_cast<char*>(views[0].object), size_t(views[0].objectLength)));
    // An empty object comes back as a null pointer.
    EXPECT_EQ(nullptr, views[1].object);
    EXPECT_EQ("one", std::string(static_cast<char*>(views[2].object), size_t(views[2].objectLength)));

    void* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIExportView(h, "DEMO", "Stock", "First", &data, &length));
    // An exported view is its 286-byte wire record followed directly by the object's bytes.
    EXPECT_EQ(WireRecord(first) + "one", std::string(static_cast<char*>(data), size_t(length)));
    ASSERT_EQ(PVAPI_OK, PVAPIExportGroup(h, "DEMO", "Stock", &data, &length));
    EXPECT_EQ(PlainFrame("\x02" "EX\x11" "DEMO\x11" "Stock\x11\x03"), LastPlain("EX"));
    // Three records and their objects: 858 + 3 + 0 + 3 = 864, Second's object being empty.
    EXPECT_EQ(3 * 286 + 6, length);

    EXPECT_EQ(PVAPI_OK, PVAPIDeleteView(h, "DEMO", "Stock", "Second"));
    // The view is gone, so the second delete is refused.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteView(h, "DEMO", "Stock", "Second"));
    // A group without views is no error: the call succeeds and replaces the earlier pointer with
    // null.
    std::strcpy(filter.group, "Empty");
    ASSERT_EQ(PVAPI_OK, PVAPIGetViewList(h, filter, &views, &count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, views);
}

TEST_F(OtherExports, ViewGroupsAndViewNamesAreListed)
{
    KV_EXPORT(PVAPISaveView);
    KV_EXPORT(PVAPIListViewGroups);
    KV_EXPORT(PVAPIListViews);
    const PVAPI_HANDLE h = Open("Main", "ADMIN", "admin");
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(h, View("ADMIN", "East", "A"), 0));
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(h, View("ADMIN", "West", "B"), 0));
    PVAPI_ITEM_T* items = nullptr;
    int32_t count = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIListViewGroups(h, 1, 2, 3, 4, 5, "ADMIN", "", "DEMO", "Sales", "Avg", -1, &items, &count));
    // Of "Avg" only the first character is sent, as its code: 'A' is 65.
    EXPECT_EQ(PlainFrame("\x02" "92\x11" "1\x11" "2\x11" "3\x11" "4\x11" "5\x11" "ADMIN\x11\x11" "DEMO\x11" "Sales\x11"
                         "65\x11" "-1\x03"),
              LastPlain("92"));
    ASSERT_EQ(2, count);
    EXPECT_EQ("East", std::string(static_cast<char*>(items[0].data), size_t(items[0].length)));
    EXPECT_EQ("West", std::string(static_cast<char*>(items[1].data), size_t(items[1].length)));

    void* data = nullptr;
    int32_t length = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIListViews(h, 1, 0, 0, 300, "ADMIN", "East", "", "", "", 0, &data, &length));
    // The 300 travels whole, not cut to a byte, and the last text, being empty, is sent as 0.
    EXPECT_EQ(PlainFrame("\x02" "93\x11" "1\x11" "0\x11" "0\x11" "300\x11" "ADMIN\x11" "East\x11\x11\x11" "0\x11" "0\x03"),
              LastPlain("93"));
    // Each name ends in a carriage return and line feed.
    EXPECT_EQ("A\r\n", std::string(static_cast<char*>(data), size_t(length)));
    // No views: no data.
    ASSERT_EQ(PVAPI_OK, PVAPIListViews(h, 1, 0, 0, 0, "ADMIN", "North", "", "", "", 0, &data, &length));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, length);
}

TEST_F(OtherExports, OnlyAViewsOwnerOrAnAdministratorChangesIt)
{
    KV_EXPORT(PVAPISaveView);
    KV_EXPORT(PVAPIDeleteView);
    KV_EXPORT(PVAPIRenameView);
    const PVAPI_HANDLE demo = Open();
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    const PVAPI_VIEW_T owned = View("ADMIN", "Own", "Theirs");
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPISaveView(demo, owned, 0));
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(admin, owned, 0));
    // Moving the view under DEMO's name does not help: the owner of the source decides.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIRenameView(demo, owned, View("DEMO", "Own", "Taken")));
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteView(demo, "ADMIN", "Own", "Theirs"));
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(demo, View("DEMO", "Own", "Mine"), 0));
    EXPECT_EQ(PVAPI_OK, PVAPIDeleteView(admin, "DEMO", "Own", "Mine"));
    // An object whose length its pointer cannot hold is not sent.
    PVAPI_VIEW_T broken = owned;
    // The length stays 10 while the pointer is null.
    broken.object = nullptr;
    // Counted just before the call, so an equal count afterwards shows that nothing reached the
    // server.
    const size_t frames = Server().Frames().size();
    EXPECT_EQ(PVAPI_SEND_FAILED, PVAPISaveView(admin, broken, 0));
    EXPECT_EQ(frames, Server().Frames().size());
}

TEST_F(OtherExports, ViewRepliesThatLieHandOutNothingOrCutTheirTexts)
{
    KV_EXPORT(PVAPISaveView);
    KV_EXPORT(PVAPIGetViewProperties);
    KV_EXPORT(PVAPIGetViewList);
    PVAPI_VIEW_T whole = View("DEMO", "Lies", "Long");
    whole.value73 = 2; // a number, which the stand-in's long texts leave alone
    // Saved before the plan is set, so the view is stored undisturbed and only the later read
    // meets the fault.
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(Open(), whole, 0));

    Server().SetPlan("--fault long-text --reply 4");
    PVAPI_VIEW_T* got = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetViewProperties(Open(), "DEMO", "Lies", "Long", &got));
    // "Lies" and eight two-byte characters make 4 + 16 = 20 bytes.
    std::string group = "Lies";
    for (int i = 0; i < 8; ++i)
        group += "\xC3\xA9";
    EXPECT_EQ(group, std::string(got->group)); // 20 bytes: a 21st would split a character
    EXPECT_EQ(2.0, double{got->value73});

    Server().SetPlan("--fault fields --reply 4");
    PVAPI_VIEW_T* views = nullptr;
    // -1 shows whether the failed call wrote the count; views starts null for the same reason.
    int32_t count = -1;
    PVAPI_VIEWFILTER_T filter{};
    std::strcpy(filter.userId, "DEMO");
    EXPECT_EQ(PVAPI_FIELD_COUNT, PVAPIGetViewList(Open(), filter, &views, &count));
    EXPECT_EQ(nullptr, views);
    EXPECT_EQ(-1, count);
    Server().SetPlan("--fault fields --reply 4");
    EXPECT_EQ(PVAPI_FIELD_COUNT, PVAPIGetViewProperties(Open(), "DEMO", "Lies", "Long", &got));
}

TEST_F(OtherExports, AViewKeyHoldingAFrameCharacterIsRefusedUnsent)
{
    KV_EXPORT(PVAPIViewUnique);
    KV_EXPORT(PVAPIListViews);
    const PVAPI_HANDLE h = Open();
    const size_t frames = Server().Frames().size();
    uint8_t flag = 0;
    void* data = nullptr;
    int32_t length = 0;
    // \x11 parts fields and \x03 ends a frame, so a key holding either would shift the fields or
    // cut the request short.
    EXPECT_EQ(PVAPI_SEND_FAILED, PVAPIViewUnique(h, "DEMO", "a\x11" "b", "View", &flag));
    EXPECT_EQ(PVAPI_SEND_FAILED, PVAPIListViews(h, 0, 0, 0, 0, "DEMO", "G", "", "a\x03", "", 0, &data, &length));
    // Both refusals came before sending: the server saw no new frame.
    EXPECT_EQ(frames, Server().Frames().size());
}

} // namespace

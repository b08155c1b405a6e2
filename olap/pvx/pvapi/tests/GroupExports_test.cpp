// View groups through the library's exports against the stand-in: a group
// with its object round the server, the lists of groups, owners and shared
// groups, renaming, deleting, importing an exported group, and who may
// change a group.
#include "OtherExportsFixture.h"

using namespace pvapitest;

namespace {

// Fills a group with fixed values that later tests look for. The object is not copied: the group
// points at the caller's text, which must outlive it, and owner and name must fit their fields
// with a terminator because strcpy does not check.
PVAPI_GROUP_T Group(const char* owner, const char* name, const char* object, uint8_t shared = 0)
{
    PVAPI_GROUP_T g{};
    std::strcpy(g.owner, owner);
    std::strcpy(g.name, name);
    g.value52 = 1.25;
    g.value68 = 7;
    std::strcpy(g.text69, "Note");
    g.value90 = 200;
    g.value91 = shared;
    g.object = const_cast<char*>(object);
    g.objectLength = static_cast<int32_t>(std::strlen(object));
    return g;
}

// The length alone bounds the object, so it needs no terminator and may hold zero bytes. No object
// reads as empty text.
std::string ObjectOf(const PVAPI_GROUP_T& g)
{
    return g.object != nullptr ? std::string(static_cast<char*>(g.object), size_t(g.objectLength)) : "";
}

// Name i starts at size * i and ends at its own terminator. The size must be the export's slot
// size, or every name after the first is read from the wrong place.
std::vector<std::string> Slots(const char* block, int32_t count, size_t size)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i)
        names.emplace_back(block + size * size_t(i));
    return names;
}

TEST_F(OtherExports, AGroupIsCreatedReadChangedAndSharedWithItsObject)
{
    KV_EXPORT(PVAPICreateNewGroup);
    KV_EXPORT(PVAPISetGroupProps);
    KV_EXPORT(PVAPIGetGroupProps);
    KV_EXPORT(PVAPIGetGroupIsShared);
    KV_EXPORT(PVAPIVerifyUniqueGroup);
    const PVAPI_HANDLE h = Open();
    ASSERT_EQ(PVAPI_OK, PVAPICreateNewGroup(h, Group("DEMO", "Planning", "obj")));
    // The literals are split after each \x11 because a hex escape takes every hex digit that
    // follows: "\x11DEMO" would swallow the D and the E. The name goes before the owner here, the
    // reverse of the other group requests.
    const std::string text = "1\x11" "Planning\x11" "DEMO\x11" "1.25\x11" "7\x11" "Note\x11" "200\x11" "0\x03";
    EXPECT_EQ(PlainFrame("?CG\x11" "A" + Word(uint32_t(text.size())) + text + "B" + Word(3) + "obj"), LastPlain("CG"));
    // The same owner and name a second time are refused by the server, so creating never
    // overwrites; changing is left to PVAPISetGroupProps.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPICreateNewGroup(h, Group("DEMO", "Planning", "")));

    PVAPI_GROUP_T* got = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetGroupProps(h, "DEMO", "Planning", &got));
    EXPECT_STREQ("Planning", got->name);
    EXPECT_STREQ("DEMO", got->owner);
    EXPECT_EQ(1.25, double{got->value52});
    EXPECT_EQ(7, got->value68);
    EXPECT_STREQ("Note", got->text69);
    EXPECT_EQ(200, got->value90);
    EXPECT_EQ("obj", ObjectOf(*got));
    // Kept before the free, as got may not be read afterwards. The object is not handed out on its
    // own, so its pointer is refused where the record's was taken.
    void* object = got->object;
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, got));
    EXPECT_EQ(PVAPI_NOT_HANDED_OUT, Bound().PVAPIFree(h, object));

    // 9 is neither answer, so the 0 expected below proves that the call wrote the flag.
    uint8_t flag = 9;
    EXPECT_EQ(PVAPI_OK, PVAPIGetGroupIsShared(h, "DEMO", "Planning", &flag));
    EXPECT_EQ(0, flag);
    // Setting replaces the object along with the shared flag: the empty one given here removes
    // "obj", which the read below shows.
    ASSERT_EQ(PVAPI_OK, PVAPISetGroupProps(h, Group("DEMO", "Planning", "", 1)));
    EXPECT_EQ(PVAPI_OK, PVAPIGetGroupIsShared(h, "DEMO", "Planning", &flag));
    EXPECT_EQ(1, flag);
    ASSERT_EQ(PVAPI_OK, PVAPIGetGroupProps(h, "DEMO", "Planning", &got));
    EXPECT_EQ(nullptr, got->object); // an empty object is none
    // The call takes the group before the owner, but the request carries the owner first. The flag
    // is 0 for a name already taken and 1 for a free one.
    EXPECT_EQ(PVAPI_OK, PVAPIVerifyUniqueGroup(h, "Planning", "DEMO", &flag));
    EXPECT_EQ(PlainFrame("\x02" "VU\x11" "DEMO\x11" "Planning\x03"), LastPlain("VU"));
    EXPECT_EQ(0, flag);
    EXPECT_EQ(PVAPI_OK, PVAPIVerifyUniqueGroup(h, "Budget", "DEMO", &flag));
    EXPECT_EQ(1, flag);
}

TEST_F(OtherExports, GroupsOwnersAndSharedGroupsAreListed)
{
    KV_EXPORT(PVAPICreateNewGroup);
    KV_EXPORT(PVAPIGetVMGroupList);
    KV_EXPORT(PVAPIGetCorpRepGroups);
    KV_EXPORT(PVAPIGetGroups);
    KV_EXPORT(PVAPIGetGroupOwners);
    const PVAPI_HANDLE h = Open("Main", "ADMIN", "admin");
    ASSERT_EQ(PVAPI_OK, PVAPICreateNewGroup(h, Group("ADMIN", "Alpha", "a", 1)));
    ASSERT_EQ(PVAPI_OK, PVAPICreateNewGroup(h, Group("ADMIN", "Beta", "")));

    PVAPI_GROUP_T* groups = nullptr;
    int32_t count = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIGetVMGroupList(h, "ADMIN", "DEMO", 3, -4, &groups, &count));
    EXPECT_EQ(PlainFrame("\x02" "94\x11" "ADMIN\x11" "DEMO\x11" "3\x11" "-4\x03"), LastPlain("94"));
    ASSERT_EQ(2, count);
    EXPECT_STREQ("Alpha", groups[0].name);
    EXPECT_EQ("a", ObjectOf(groups[0]));
    EXPECT_STREQ("Beta", groups[1].name);
    // This list carries the group's own values, here the 200 that Group sets, unlike the shared
    // list below.
    EXPECT_EQ(200, groups[1].value90);

    ASSERT_EQ(PVAPI_OK, PVAPIGetCorpRepGroups(h, "ADMIN", &groups, &count));
    // Only a lower bound, since the server may list other shared groups too; it must hold before
    // groups[0] is read.
    ASSERT_LE(1, count);
    const PVAPI_GROUP_T& shared = groups[0];
    EXPECT_STREQ("ADMIN", shared.owner);
    EXPECT_STREQ("Alpha", shared.name);
    EXPECT_EQ("a", ObjectOf(shared));
    // What the reply does not carry takes its defaults.
    EXPECT_EQ(0.0, double{shared.value52});
    EXPECT_EQ(0, shared.value68);
    EXPECT_STREQ("", shared.text69);
    EXPECT_EQ(0, shared.value90);
    EXPECT_EQ(1, shared.value91);

    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetGroups(h, "ADMIN", &names, &count));
    // A slot of 21 bytes holds a name of up to 20 and its terminator; owners below have slots of
    // 31.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), Slots(names, count, 21));
    ASSERT_EQ(PVAPI_OK, PVAPIGetGroupOwners(h, "ADMIN", &names, &count));
    const std::vector<std::string> owners = Slots(names, count, 31);
    EXPECT_NE(owners.end(), std::find(owners.begin(), owners.end(), "ADMIN"));
}

TEST_F(OtherExports, AGroupIsRenamedExportedImportedAndDeletedWithItsViews)
{
    KV_EXPORT(PVAPICreateNewGroup);
    KV_EXPORT(PVAPISaveView);
    KV_EXPORT(PVAPIRenameGroup);
    KV_EXPORT(PVAPIGetFirstDBInGroup);
    KV_EXPORT(PVAPIExportGroup);
    KV_EXPORT(PVAPIImportGroupStream);
    KV_EXPORT(PVAPIDeleteGroup);
    KV_EXPORT(PVAPIViewUnique);
    const PVAPI_HANDLE h = Open();
    ASSERT_EQ(PVAPI_OK, PVAPICreateNewGroup(h, Group("DEMO", "Old", "")));
    PVAPI_VIEW_T view{};
    std::strcpy(view.userId, "DEMO");
    std::strcpy(view.group, "Old");
    std::strcpy(view.name, "Inside");
    std::strcpy(view.database, "Stock");
    ASSERT_EQ(PVAPI_OK, PVAPISaveView(h, view, 0));
    // Whole groups are passed, but the request holds only the owner and name of each, so renaming
    // cannot change other values.
    ASSERT_EQ(PVAPI_OK, PVAPIRenameGroup(h, Group("DEMO", "Old", ""), Group("DEMO", "New", "")));
    EXPECT_EQ(PlainFrame("\x02" "RG\x11" "DEMO\x11" "Old\x11" "DEMO\x11" "New\x03"), LastPlain("RG"));
    char database[PVAPI_DATABASE_NAME_SIZE] = "";
    // The group has no database of its own to tell: "Stock" comes from the view saved under the
    // old name, which shows that views follow their group.
    ASSERT_EQ(PVAPI_OK, PVAPIGetFirstDBInGroup(h, "DEMO", "New", database));
    EXPECT_STREQ("Stock", database);

    void* data = nullptr;
    int32_t length = 0;
    // Must come before the delete, because these bytes are all that is left to bring the group
    // back from. They stay readable after the server has dropped it.
    ASSERT_EQ(PVAPI_OK, PVAPIExportGroup(h, "DEMO", "New", &data, &length));
    ASSERT_EQ(PVAPI_OK, PVAPIDeleteGroup(h, "DEMO", "New"));
    EXPECT_EQ(PlainFrame("\x02" "DP\x11" "DEMO\x11" "New\x03"), LastPlain("DP"));
    uint8_t unique = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIViewUnique(h, "DEMO", "New", "Inside", &unique));
    EXPECT_EQ(1, unique); // the group's views went with it
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteGroup(h, "DEMO", "New"));

    ASSERT_EQ(PVAPI_OK, PVAPIImportGroupStream(h, length, data));
    const std::string exported(static_cast<char*>(data), size_t(length));
    EXPECT_EQ(PlainFrame("?IT\x11" "B" + Word(uint32_t(length)) + exported), LastPlain("IT")); // no text item
    ASSERT_EQ(PVAPI_OK, PVAPIViewUnique(h, "DEMO", "New", "Inside", &unique));
    // 0 means the view's name is taken again: the import restored the view under its old owner and
    // group.
    EXPECT_EQ(0, unique);
}

TEST_F(OtherExports, OnlyAGroupsOwnerOrAnAdministratorChangesIt)
{
    KV_EXPORT(PVAPICreateNewGroup);
    KV_EXPORT(PVAPISetGroupProps);
    KV_EXPORT(PVAPIDeleteGroup);
    KV_EXPORT(PVAPIRenameGroup);
    const PVAPI_HANDLE demo = Open();
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPICreateNewGroup(demo, Group("ADMIN", "Guarded", "")));
    // The group has to exist before the next three calls, so that they are refused for the user's
    // rights and not because nothing is there.
    ASSERT_EQ(PVAPI_OK, PVAPICreateNewGroup(admin, Group("ADMIN", "Guarded", "")));
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPISetGroupProps(demo, Group("ADMIN", "Guarded", "", 1)));
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIRenameGroup(demo, Group("ADMIN", "Guarded", ""), Group("DEMO", "Mine", "")));
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteGroup(demo, "ADMIN", "Guarded"));
    // Success here also shows that the refused rename and delete left the group in its place.
    EXPECT_EQ(PVAPI_OK, PVAPIDeleteGroup(admin, "ADMIN", "Guarded"));
}

TEST_F(OtherExports, GroupRepliesThatLieHandOutNothingOrCutTheirTexts)
{
    KV_EXPORT(PVAPICreateNewGroup);
    KV_EXPORT(PVAPIGetGroupProps);
    KV_EXPORT(PVAPIGetVMGroupList);
    PVAPI_GROUP_T whole = Group("DEMO", "Told", "x");
    whole.value52 = 3;
    ASSERT_EQ(PVAPI_OK, PVAPICreateNewGroup(Open(), whole));

    // Set after the group is created, so that the creation runs without a fault, and before the
    // next Open, whose connection it governs. The fourth reply is the one to the call after
    // logging in.
    Server().SetPlan("--fault long-text --reply 4");
    PVAPI_GROUP_T* got = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetGroupProps(Open(), "DEMO", "Told", &got));
    std::string name = "Told";
    // Four letters and eight two-byte characters make the 20 bytes that fit before the terminator.
    for (int i = 0; i < 8; ++i)
        name += "\xC3\xA9";
    EXPECT_EQ(name, std::string(got->name)); // 20 bytes: a 21st would split a character

    Server().SetPlan("--fault fields --reply 4");
    int32_t count = -1;
    got = nullptr;
    // The refused list must leave both outputs as they were set above, null and -1, so a caller
    // never sees a count without its groups.
    EXPECT_EQ(PVAPI_FIELD_COUNT, PVAPIGetVMGroupList(Open(), "DEMO", "", 0, 0, &got, &count));
    EXPECT_EQ(nullptr, got);
    EXPECT_EQ(-1, count);
}

} // namespace

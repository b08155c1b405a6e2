// The library's other exports against the stand-in, bound by name as any
// caller binds them: the stored binary objects and the user's server list,
// with replies that lie about their texts and echoes.
#include "OtherExportsFixture.h"

#include <KvProfile.h>

#include <fstream>
#include <sstream>

using namespace pvapitest;

namespace {

std::string RegistryText()
{
    // The file is read whole and in binary, so two readings can be compared byte for byte. A file
    // that cannot be opened gives an empty text.
    std::ifstream in(KvRegistry::FilePath().toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of a names block of 51-byte slots.
std::vector<std::string> Slots(const char* block, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(block + 51 * i, strnlen(block + 51 * i, 51));
    return names;
}

TEST_F(OtherExports, BlobsAreSavedListedLoadedTestedAndDeleted)
{
    KV_EXPORT(PVAPISaveBlob);
    KV_EXPORT(PVAPIGetBlobNames);
    KV_EXPORT(PVAPIGetBlob);
    KV_EXPORT(PVAPIIsBlob);
    KV_EXPORT(PVAPIDeleteBlob);
    KV_EXPORT(PVAPIDeleteBLOBType);
    const PVAPI_HANDLE h = Open();
    // The zero byte inside and the explicit length show that an object is handled by its length,
    // not as a text.
    const std::string object("pic\0ture", 8);
    ASSERT_EQ(PVAPI_OK, PVAPISaveBlob(h, 7, "Alpha", 8, object.data()));
    // The request carries a text item and a binary item, each with its own length. Both happen to
    // be 8: "7", the separator, "Alpha" and the end character make 1 + 1 + 5 + 1, and the object
    // has 8 bytes.
    EXPECT_EQ(PlainFrame("?SB\x11" "A" + Word(8) + "7\x11" "Alpha\x03" "B" + Word(8) + object), LastPlain("SB"));
    // An object of no bytes may come with a null pointer. It still exists, as the list of names
    // and the test for "Beta" show.
    ASSERT_EQ(PVAPI_OK, PVAPISaveBlob(h, 7, "Beta", 0, nullptr));

    int16_t count = -1;
    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetBlobNames(h, 7, &count, &names));
    // The extra parentheses keep the macro from taking the comma inside the braces as one between
    // its arguments.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), Slots(names, count));

    int32_t length = -1;
    void* data = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetBlob(h, 7, "Alpha", &length, &data));
    EXPECT_EQ(object, std::string(static_cast<char*>(data), static_cast<size_t>(length)));
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, data));
    // A name the server does not have: success, and nothing.
    ASSERT_EQ(PVAPI_OK, PVAPIGetBlob(h, 8, "Alpha", &length, &data));
    // The variable still held the address freed above, so the null must have been written by the
    // call.
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, length);

    // Neither of the two answers, so a flag that is never written would be noticed.
    uint8_t flag = 9;
    EXPECT_EQ(PVAPI_OK, PVAPIIsBlob(h, 7, "Beta", &flag));
    EXPECT_EQ(1, flag);
    EXPECT_EQ(PVAPI_OK, PVAPIIsBlob(h, 7, "Gamma", &flag));
    EXPECT_EQ(0, flag);

    EXPECT_EQ(PVAPI_OK, PVAPIDeleteBlob(h, 7, "Alpha"));
    // The first field is 0 for the delete of one object and 1 for the delete of a whole type,
    // which leaves the name empty.
    EXPECT_EQ(PlainFrame("\x02" "DB\x11" "0\x11" "7\x11" "Alpha\x03"), LastPlain("DB"));
    // Nothing deleted: the server's status is not "1".
    EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIDeleteBlob(h, 7, "Alpha"));
    // "Beta" is still stored under the type, so this delete has something to remove.
    EXPECT_EQ(PVAPI_OK, PVAPIDeleteBLOBType(h, 7));
    EXPECT_EQ(PlainFrame("\x02" "DB\x11" "1\x11" "7\x11\x03"), LastPlain("DB"));
    // A type without objects: no fields, no block.
    ASSERT_EQ(PVAPI_OK, PVAPIGetBlobNames(h, 7, &count, &names));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, names);
}

// The echo of a delete must be the request's kind with status "1".
TEST_F(OtherExports, ADeleteWhoseReplyDoesNotEchoItsKindFails)
{
    KV_EXPORT(PVAPISaveBlob);
    KV_EXPORT(PVAPIDeleteBlob);
    struct Case {
        const char* plan;
        int32_t result;
    };
    // Each kind of damage has its own result, so a caller can tell a wrong shape, a wrong code and
    // a wrong status apart.
    const Case cases[] = {
        {"--fault fields --reply 5", PVAPI_FIELD_COUNT}, // three fields
        {"--fault code --reply 5", PVAPI_BAD_REPLY},     // another reply's code
        {"--fault status --reply 5", PVAPI_BAD_VALUE},   // "-2" and a message in place of the kind
    };
    for (const Case& c : cases) {
        Server().SetPlan(c.plan);
        const PVAPI_HANDLE h = Open();
        // The save has to succeed under the same plan: the object then exists, and only the
        // damaged reply can make the delete fail.
        ASSERT_EQ(PVAPI_OK, PVAPISaveBlob(h, 3, "Echo", 1, "x")) << c.plan;
        EXPECT_EQ(c.result, PVAPIDeleteBlob(h, 3, "Echo")) << c.plan;
    }
}

TEST_F(OtherExports, NamesOverTheirSlotAreCutOnACharacterBoundary)
{
    KV_EXPORT(PVAPISaveBlob);
    KV_EXPORT(PVAPIGetBlobNames);
    Server().SetPlan("--fault long-text --reply 5");
    const PVAPI_HANDLE h = Open();
    ASSERT_EQ(PVAPI_OK, PVAPISaveBlob(h, 11, "Alpha", 1, "x"));
    int16_t count = 0;
    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetBlobNames(h, 11, &count, &names));
    ASSERT_EQ(1, count);
    // 5 bytes of "Alpha" and 22 characters of 2 bytes each make 49. A slot of 51 keeps 50 beside
    // its terminator, so a 23rd character would fit only by half.
    std::string cut = "Alpha";
    for (int i = 0; i < 22; ++i)
        cut += "\xC3\xA9";
    EXPECT_EQ(cut, Slots(names, 1)[0]); // 49 bytes: a 50th would split a character
}

TEST_F(OtherExports, ATextHoldingAFrameCharacterIsRefusedUnsent)
{
    KV_EXPORT(PVAPISaveBlob);
    KV_EXPORT(PVAPIIsBlob);
    const PVAPI_HANDLE h = Open();
    // Taken after Open(), because the login sends frames too.
    const size_t frames = Server().Frames().size();
    uint8_t flag = 0;
    // The separator, the end and the start character of a frame. The literals are broken before
    // "b" because it is a hex digit and would join the escape.
    for (const char* name : {"a\x11" "b", "a\x03" "b", "a\x02" "b"}) {
        EXPECT_EQ(PVAPI_SEND_FAILED, PVAPISaveBlob(h, 1, name, 1, "x"));
        EXPECT_EQ(PVAPI_SEND_FAILED, PVAPIIsBlob(h, 1, name, &flag));
    }
    EXPECT_EQ(frames, Server().Frames().size());
}

TEST_F(OtherExports, AServerIsAddedListedAndRemoved)
{
    KV_EXPORT(PVAPIListServers);
    KV_EXPORT(PVAPIAddServer);
    KV_EXPORT(PVAPIRemoveServer);
    KV_EXPORT(PVAPIGetServer);
    // On "_-1" the fixture skips the login, so the list is handled here without any server.
    const PVAPI_HANDLE none = Open("_-1");
    char name[PVAPI_SERVER_NAME_SIZE] = "x";
    EXPECT_EQ(PVAPI_NO_SERVER, PVAPIGetServer(none, name));
    // Two entries are passed and the length covers both, but only the first is stored: the
    // registry holds that line alone, and "Other" is not in the list below.
    const std::string entry = "I;Extra;127.0.0.1;4000;200;1000\r\nI;Other;127.0.0.1;4001";
    ASSERT_EQ(PVAPI_OK, PVAPIAddServer(none, "Extra", entry.c_str(), static_cast<int32_t>(entry.size())));
    EXPECT_EQ("I;Extra;127.0.0.1;4000;200;1000",
              KvRegistry::GetString("Software/Kestrova/Pivora/Settings/ServerList/Extra", "Default").toStdString());
    char* text = nullptr;
    int32_t length = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIListServers(none, &text, &length));
    // Read again from the registry, in its order.
    EXPECT_EQ("Extra\r\nMain\r\nQuick\r\n", std::string(text, static_cast<size_t>(length)));

    EXPECT_EQ(PVAPI_OK, PVAPIRemoveServer(none, "Extra"));
    // A name that is no longer listed is an error, not a silent success.
    EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIRemoveServer(none, "Extra"));
    EXPECT_TRUE(KvRegistry::GetString("Software/Kestrova/Pivora/Settings/ServerList/Extra", "Default").isEmpty());

    // The same export that found no server for the first instance now gives the name this one was
    // opened with.
    const PVAPI_HANDLE main = Open("Main");
    EXPECT_EQ(PVAPI_OK, PVAPIGetServer(main, name));
    EXPECT_STREQ("Main", name);
}

TEST_F(OtherExports, AServerThatCannotJoinTheListLeavesTheRegistryUnchanged)
{
    KV_EXPORT(PVAPIAddServer);
    struct Case {
        const char* name;
        const char* entry;
        const char* why;
    };
    // Each entry breaks one rule, and all are refused with the same result, so the reason is
    // printed when a case fails.
    const Case cases[] = {
        {"Main", "I;Fresh;127.0.0.1;4000", "the name given is listed"},
        {"Fresh", "I;Quick;127.0.0.1;4000", "the entry names a listed server"},
        {"a/b", "I;a/b;127.0.0.1;4000", "a name holding a path separator"},
        {"Fresh", "I;Fresh;127.0.0.1;0", "a port no server has"},
    };
    const PVAPI_HANDLE none = Open("_-1");
    // Taken after Open(), so that only the calls below can make a difference.
    const std::string before = RegistryText();
    for (const Case& c : cases)
        EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIAddServer(none, c.name, c.entry, static_cast<int32_t>(std::strlen(c.entry))))
            << c.why;
    // Comparing the whole file also catches an entry that was written under another name or only
    // in part.
    EXPECT_EQ(before, RegistryText());
}

TEST_F(OtherExports, RemovingAllServersEmptiesTheList)
{
    KV_EXPORT(PVAPIRemoveAllServers);
    KV_EXPORT(PVAPIListServers);
    const PVAPI_HANDLE none = Open("_-1");
    ASSERT_EQ(PVAPI_OK, PVAPIRemoveAllServers(none));
    // The registry is checked directly, because the export below answers with a default entry and
    // would not show an empty list.
    EXPECT_TRUE(KvRegistry::SubKeys("Software/Kestrova/Pivora/Settings/ServerList").isEmpty());
    char* text = nullptr;
    int32_t length = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIListServers(none, &text, &length));
    // Without the list, the library's one default entry.
    EXPECT_EQ("PersonalPVX\r\n", std::string(text, static_cast<size_t>(length)));
    const std::string at = ";127.0.0.1;" + std::to_string(Server().Port());
    WriteServerEntry("Main", "I;Main" + at + ";200;15000");
    WriteServerEntry("Quick", "I;Quick" + at + ";200;250");
}

} // namespace

namespace {

// Every export of views, groups, user records, databases, lists and settings
// answers a handle not in the table with 10000 and sends nothing.
TEST_F(OtherExports, AnUnknownHandleIsRefusedByEveryFamily)
{
    KV_EXPORT(PVAPIGetViewProperties);
    KV_EXPORT(PVAPISaveView);
    KV_EXPORT(PVAPIListViewGroups);
    KV_EXPORT(PVAPIGetGroupProps);
    KV_EXPORT(PVAPIImportGroupStream);
    KV_EXPORT(PVAPIAddUser);
    KV_EXPORT(PVAPIGetAllUserDatabases);
    KV_EXPORT(PVAPILoadDatabaseInfo);
    KV_EXPORT(PVAPIStoreNewConnections);
    KV_EXPORT(PVAPIFillLists);
    KV_EXPORT(PVAPISaveMemberList);
    KV_EXPORT(PVAPIGetUsersettings);
    // This test opens no instance, so the number is not a handle the fixture was given.
    const PVAPI_HANDLE unknown = 12345;
    // One output is shared by the calls, so a single check at the end shows that none of them left
    // a block in it.
    void* out = nullptr;
    int32_t count = 0;
    const size_t frames = Server().Frames().size();
    // The calls run while the array is built, in the order written, and the loop afterwards only
    // compares their results. PVAPIGetAllUserDatabases gets null for its outputs, so it has to
    // refuse the handle before it writes to any of them.
    const std::pair<const char*, int32_t> calls[] = {
        {"PVAPIGetViewProperties",
         PVAPIGetViewProperties(unknown, "U", "G", "V", reinterpret_cast<PVAPI_VIEW_T**>(&out))},
        {"PVAPISaveView", PVAPISaveView(unknown, PVAPI_VIEW_T{}, 0)},
        {"PVAPIListViewGroups", PVAPIListViewGroups(unknown, 0, 0, 0, 0, 0, "", "", "", "", "", 0,
                                                    reinterpret_cast<PVAPI_ITEM_T**>(&out), &count)},
        {"PVAPIGetGroupProps", PVAPIGetGroupProps(unknown, "U", "G", reinterpret_cast<PVAPI_GROUP_T**>(&out))},
        {"PVAPIImportGroupStream", PVAPIImportGroupStream(unknown, 1, "x")},
        {"PVAPIAddUser", PVAPIAddUser(unknown, PVAPI_USER_T{}, "pw", &count)},
        {"PVAPIGetAllUserDatabases", PVAPIGetAllUserDatabases(unknown, 1, nullptr, nullptr, nullptr, nullptr)},
        {"PVAPILoadDatabaseInfo", PVAPILoadDatabaseInfo(unknown, reinterpret_cast<PVAPI_DBINFO_T**>(&out), &count)},
        {"PVAPIStoreNewConnections", PVAPIStoreNewConnections(unknown, "a", 1, 0)},
        {"PVAPIFillLists", PVAPIFillLists(unknown, "U", "", "", 0, &out, &count)},
        {"PVAPISaveMemberList", PVAPISaveMemberList(unknown, PVAPI_MEMBERLIST_T{}, "L", 0, 0)},
        {"PVAPIGetUsersettings",
         PVAPIGetUsersettings(unknown, reinterpret_cast<PVAPI_USERSETTING_T**>(&out), &count)},
    };
    for (const auto& [name, result] : calls)
        EXPECT_EQ(PVAPI_NO_INSTANCE, result) << name;
    EXPECT_EQ(nullptr, out);
    // An unchanged count proves that the refusals come from the library itself and not from a
    // server's reply.
    EXPECT_EQ(frames, Server().Frames().size());
}

} // namespace

// Databases and connections through the library's exports against the
// stand-in, where only administrators change them: information stored and
// loaded, names, renaming, connections as lines, deleting, synchronising.
#include "OtherExportsFixture.h"

using namespace pvapitest;

namespace {

PVAPI_DBINFO_T Info(const char* name, int16_t value)
{
    // Value-initialising clears the whole record, so fields not set below hold zeros rather than
    // stray bytes.
    PVAPI_DBINFO_T info{};
    std::strcpy(info.database, name);
    info.value36 = value;
    std::strcpy(info.text38, "Host=db1");
    std::strcpy(info.text239, "Region");
    std::strcpy(info.text340, "");
    return info;
}

TEST_F(OtherExports, DatabasesAreStoredListedRenamedAndDeletedByAnAdministrator)
{
    KV_EXPORT(PVAPIStoreDatabaseInfo);
    KV_EXPORT(PVAPILoadDatabaseInfo);
    KV_EXPORT(PVAPIGetAllDatabases);
    KV_EXPORT(PVAPIRenameDatabase);
    KV_EXPORT(PVAPIDeleteSystem);
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    const PVAPI_HANDLE demo = Open();
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIStoreDatabaseInfo(demo, Info("Ledger", 1)));
    ASSERT_EQ(PVAPI_OK, PVAPIStoreDatabaseInfo(admin, Info("Ledger", -5)));
    // The number travels as decimal text, sign included. The empty text340 still takes its place,
    // which is why DC1 stands directly before the closing ETX.
    EXPECT_EQ(PlainFrame("\x02" "SI\x11" "Ledger\x11" "-5\x11" "Host=db1\x11" "Region\x11\x03"), LastPlain("SI"));
    ASSERT_EQ(PVAPI_OK, PVAPIStoreDatabaseInfo(admin, Info("Archive", 2)));

    PVAPI_DBINFO_T* records = nullptr;
    int32_t count = 0;
    ASSERT_EQ(PVAPI_OK, PVAPILoadDatabaseInfo(demo, &records, &count));
    // Exactly the two databases stored above; the server is shared by the program, so one stored
    // and left by an earlier test would upset this count.
    ASSERT_EQ(2, count);
    // Archive was stored second and comes first, so callers must not rely on the order of storing.
    EXPECT_STREQ("Archive", records[0].database);
    EXPECT_STREQ("Ledger", records[1].database);
    EXPECT_EQ(-5, int16_t{records[1].value36});
    EXPECT_STREQ("Host=db1", records[1].text38);
    EXPECT_STREQ("Region", records[1].text239);

    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetAllDatabases(demo, &names, &count));
    ASSERT_EQ(2, count);
    EXPECT_STREQ("Archive", names);
    // Names lie in fixed slots of 36 bytes, so the second starts at offset 36 and not right after
    // the first one's end.
    EXPECT_STREQ("Ledger", names + 36);

    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIRenameDatabase(demo, "Ledger", "Books"));
    ASSERT_EQ(PVAPI_OK, PVAPIRenameDatabase(admin, "Ledger", "Books"));
    EXPECT_EQ(PlainFrame("\x02" "ND\x11" "Ledger\x11" "Books\x03"), LastPlain("ND"));
    EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIRenameDatabase(admin, "Ledger", "Books")); // "0": nothing renamed
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteSystem(demo, "Books"));
    EXPECT_EQ(PVAPI_OK, PVAPIDeleteSystem(admin, "Books"));
    // Deleting a database that is gone gives PVAPI_BAD_REPLY, whereas renaming one that is gone
    // gave PVAPI_BAD_VALUE.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteSystem(admin, "Books"));
}

TEST_F(OtherExports, ConnectionsTravelOneLineAFieldAndALineHoldingDc1IsRefusedUnsent)
{
    KV_EXPORT(PVAPIStoreNewConnections);
    KV_EXPORT(Synchronize);
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    // The last line has no line end and still counts: three lines go out behind the 9 and their
    // count.
    const std::string text = "DSN=one\r\nDSN=two\r\nlast";
    ASSERT_EQ(PVAPI_OK, PVAPIStoreNewConnections(admin, text.c_str(), int32_t(text.size()), 9));
    EXPECT_EQ(PlainFrame("\x02" "SC\x11" "9\x11" "3\x11" "DSN=one\x11" "DSN=two\x11" "last\x03"), LastPlain("SC"));
    const size_t frames = Server().Frames().size();
    // Inside a line DC1 would read as the start of another field, and the count sent ahead would
    // no longer match.
    const std::string bad = "DSN=one\r\nDSN=\x11two\r\n";
    EXPECT_EQ(PVAPI_SEND_FAILED, PVAPIStoreNewConnections(admin, bad.c_str(), int32_t(bad.size()), 9));
    EXPECT_EQ(frames, Server().Frames().size());

    EXPECT_EQ(0, Synchronize(admin));
    EXPECT_EQ(PVAPI_NO_INSTANCE, Synchronize(0));
    // A plan holds for connections made after it, so Open() must come later. The greeting and the
    // answers to CN and LI are replies one to three; the fourth answers Synchronize.
    Server().SetPlan("--fault status --reply 4");
    EXPECT_EQ(-1, Synchronize(Open()));
}

TEST_F(OtherExports, DatabaseInformationThatLiesHandsOutNothing)
{
    KV_EXPORT(PVAPIStoreDatabaseInfo);
    KV_EXPORT(PVAPILoadDatabaseInfo);
    ASSERT_EQ(PVAPI_OK, PVAPIStoreDatabaseInfo(Open("Main", "ADMIN", "admin"), Info("Spare", 1)));
    Server().SetPlan("--fault cut-pairs --reply 4");
    PVAPI_DBINFO_T* records = nullptr;
    // Starting at -1 tells a count left untouched from one set to 0.
    int32_t count = -1;
    EXPECT_EQ(PVAPI_FIELD_COUNT, PVAPILoadDatabaseInfo(Open(), &records, &count));
    EXPECT_EQ(nullptr, records);
    EXPECT_EQ(-1, count);
}

} // namespace

// Users, password records and group membership through the library's
// exports against the stand-in, which lets only administrators change
// memberships and users, and each user only their own password records.
#include "OtherExportsFixture.h"

using namespace pvapitest;

namespace {

std::vector<std::pair<std::string, int32_t>> Pairs(const PVAPI_NAMENUMBER_T* records, int32_t count)
{
    std::vector<std::pair<std::string, int32_t>> pairs;
    for (int32_t i = 0; i < count; ++i)
        pairs.emplace_back(std::string(records[i].name), int32_t{records[i].number}); // packed: copied out
    return pairs;
}

using PairList = std::vector<std::pair<std::string, int32_t>>;

TEST_F(OtherExports, TwoUsersAndThreeGroupsAreListedWithTheirNumbers)
{
    KV_EXPORT(PVAPIDeleteUser);
    KV_EXPORT(PVAPIGetUsersAndGroups);
    KV_EXPORT(PVAPIGetUserid);
    // Only an administrator deletes a user, and not themselves.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteUser(Open(), "VIEWER", 3));
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteUser(admin, "ADMIN", 1));
    ASSERT_EQ(PVAPI_OK, PVAPIDeleteUser(admin, "VIEWER", 3));
    // A plain frame starts with \x02, parts its fields with \x11 and ends with \x03. The literals
    // are split because a hex escape takes every hex digit after it: "\x02DU" would read the D as
    // part of the number.
    EXPECT_EQ(PlainFrame("\x02" "DU\x11" "VIEWER\x11" "3\x03"), LastPlain("DU"));

    PVAPI_NAMENUMBER_T* users = nullptr;
    PVAPI_NAMENUMBER_T* groups = nullptr;
    int32_t userCount = 0, groupCount = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIGetUsersAndGroups(admin, &users, &userCount, &groups, &groupCount));
    EXPECT_EQ(PlainFrame("\x02" "AB\x03"), LastPlain("AB"));
    // VIEWER, deleted above, is missing, and the others keep their numbers.
    EXPECT_EQ((PairList{{"ADMIN", 1}, {"DEMO", 2}}), Pairs(users, userCount));
    EXPECT_EQ((PairList{{"Finance", 10}, {"Sales", 20}, {"Staff", 30}}), Pairs(groups, groupCount));
    int32_t number = 0;
    EXPECT_EQ(PVAPI_OK, PVAPIGetUserid(admin, "DEMO", &number));
    EXPECT_EQ(2, number);
}

TEST_F(OtherExports, MembershipIsAddedChangedListedAndDeletedByAnAdministrator)
{
    KV_EXPORT(PVAPIAddToGroup);
    KV_EXPORT(PVAPIModGroupAccess);
    KV_EXPORT(PVAPIDeleteFromGroup);
    KV_EXPORT(PVAPIGetUsersGroups);
    KV_EXPORT(PVAPIGetGroupsUsers);
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIAddToGroup(Open(), 2, 10, 3));
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    ASSERT_EQ(PVAPI_OK, PVAPIAddToGroup(admin, 2, 10, 3));
    // The fields are the kind 1, user 2, group 10 and access 3.
    EXPECT_EQ(PlainFrame("\x02" "UG\x11" "1\x11" "2\x11" "10\x11" "3\x03"), LastPlain("UG"));
    // The server echoes the kind with "0": nothing was added.
    EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIAddToGroup(admin, 2, 10, 3));
    // The membership exists by now, so its access can change from 3 to 5.
    EXPECT_EQ(PVAPI_OK, PVAPIModGroupAccess(admin, 2, 10, 5));

    PVAPI_NAMENUMBER_T* records = nullptr;
    int32_t count = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIGetUsersGroups(admin, 2, &records, &count));
    // Staff was DEMO's group before the test; Finance is the one added above.
    EXPECT_EQ((PairList{{"Finance", 10}, {"Staff", 30}}), Pairs(records, count));
    // The same membership seen from the group's side: group 10 holds user 2 alone.
    ASSERT_EQ(PVAPI_OK, PVAPIGetGroupsUsers(admin, 10, &records, &count));
    EXPECT_EQ((PairList{{"DEMO", 2}}), Pairs(records, count));

    EXPECT_EQ(PVAPI_OK, PVAPIDeleteFromGroup(admin, 2, 10));
    // A "DI" frame has four fields after its code: the kind, two numbers and a database. Kind 2
    // fills both numbers and leaves the database empty; the separator before \x03 marks that empty
    // field.
    EXPECT_EQ(PlainFrame("\x02" "DI\x11" "2\x11" "2\x11" "10\x11\x03"), LastPlain("DI"));
    // The membership is already gone, so the request is answered but deletes nothing.
    EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIDeleteFromGroup(admin, 2, 10));
}

TEST_F(OtherExports, PasswordRecordsAreTheirUsersOrAnAdministrators)
{
    KV_EXPORT(PVAPISetPassRecord);
    KV_EXPORT(PVAPIGetPassRecord);
    KV_EXPORT(PVAPIValidateUser);
    KV_EXPORT(PVAPIDeletePassRecord);
    KV_EXPORT(PVAPIDeleteWiredID);
    KV_EXPORT(PVAPIDeleteDatabase);
    const PVAPI_HANDLE demo = Open();
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    // The 0 is the record number, not yet known; the server assigns one, which comes back through
    // the last argument.
    PVAPI_PASSRECORD_T mine{"DEMO", "s3cret", 7, 8, 0, "Sales"};
    int32_t own = 0, other = 0;
    ASSERT_EQ(PVAPI_OK, PVAPISetPassRecord(demo, mine, &own));
    // The wire order is not the struct's: record number, database, user, password, then the two
    // values.
    EXPECT_EQ(PlainFrame("\x02" "SR\x11" "0\x11" "Sales\x11" "DEMO\x11" "s3cret\x11" "7\x11" "8\x03"), LastPlain("SR"));
    PVAPI_PASSRECORD_T admins{"ADMIN", "adm1n", 1, 2, 0, "Sales"};
    ASSERT_EQ(PVAPI_OK, PVAPISetPassRecord(admin, admins, &other));
    // Another user's record: neither written nor read.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPISetPassRecord(demo, admins, &own));
    PVAPI_PASSRECORD_T* record = nullptr;
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIGetPassRecord(demo, other, "Sales", &record));
    EXPECT_EQ(nullptr, record);

    // An administrator may read the record DEMO wrote, and all its values come back as they were
    // sent.
    ASSERT_EQ(PVAPI_OK, PVAPIGetPassRecord(admin, own, "Sales", &record));
    EXPECT_STREQ("DEMO", record->userId);
    EXPECT_STREQ("s3cret", record->password);
    EXPECT_EQ(7, int32_t{record->value232});
    EXPECT_EQ(8, int32_t{record->value236});
    EXPECT_EQ(own, int32_t{record->recordNumber});
    EXPECT_STREQ("Sales", record->database);

    PVAPI_PASSRECORD_T valid{};
    // The call checks the logon password "demo1" but returns the stored record, whose password is
    // the database's "s3cret". It fills the caller's struct, so there is nothing to free.
    ASSERT_EQ(PVAPI_OK, PVAPIValidateUser(demo, "DEMO", "demo1", &valid));
    EXPECT_EQ(own, int32_t{valid.recordNumber});
    EXPECT_STREQ("s3cret", valid.password);
    EXPECT_STREQ("Sales", valid.database);
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIValidateUser(demo, "DEMO", "wrong", &valid));

    // This record belongs to ADMIN, so DEMO may not delete it.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeleteWiredID(demo, other));
    EXPECT_EQ(PVAPI_OK, PVAPIDeletePassRecord(demo, own, "Sales"));
    // Kind 1 sends the record number, leaves the second number empty and names the database.
    EXPECT_EQ(PlainFrame("\x02" "DI\x11" "1\x11" + std::to_string(own) + "\x11\x11" "Sales\x03"), LastPlain("DI"));
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIDeletePassRecord(demo, own, "Sales")); // gone: no owner to allow it
    EXPECT_EQ(PVAPI_OK, PVAPIDeleteWiredID(admin, other));
    // Both Sales records written here are deleted by now, so nothing is left for this to remove.
    // The frame is still sent: kind 3 with both numbers empty.
    EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIDeleteDatabase(admin, "Sales"));
    EXPECT_EQ(PlainFrame("\x02" "DI\x11" "3\x11\x11\x11" "Sales\x03"), LastPlain("DI"));
    // Passwords are handed out, never shown.
    for (const std::string& message : TakeMessages())
        EXPECT_EQ(std::string::npos, message.find("s3cret")) << message;
}

TEST_F(OtherExports, ListsThatLieAboutTheirCountsOrTextsHandOutNothingOrCutTexts)
{
    KV_EXPORT(PVAPIGetUsersAndGroups);
    KV_EXPORT(PVAPIGetUsersGroups);
    PVAPI_NAMENUMBER_T* users = nullptr;
    PVAPI_NAMENUMBER_T* groups = nullptr;
    // The counts start at -1, which no valid reply gives, to show that a failed call does not
    // write them.
    int32_t userCount = -1, groupCount = -1;
    // One plan serves both calls below. Each opens a new instance, which puts the list's reply at
    // the place the plan names.
    Server().SetPlan("--fault cut-pairs --reply 4");
    EXPECT_EQ(PVAPI_FIELD_COUNT, PVAPIGetUsersAndGroups(Open(), &users, &userCount, &groups, &groupCount));
    EXPECT_EQ(nullptr, users);
    EXPECT_EQ(-1, userCount);
    EXPECT_EQ(-1, groupCount);
    EXPECT_EQ(PVAPI_FIELD_COUNT, PVAPIGetUsersGroups(Open(), 2, &groups, &groupCount));
    EXPECT_EQ(nullptr, groups);

    Server().SetPlan("--fault long-text --reply 4");
    ASSERT_EQ(PVAPI_OK, PVAPIGetUsersAndGroups(Open(), &users, &userCount, &groups, &groupCount));
    // "DEMO" and thirteen two-byte characters make 4 + 26 = 30 bytes.
    std::string demo = "DEMO";
    for (int i = 0; i < 13; ++i)
        demo += "\xC3\xA9";
    // Stops the test before users[1] is read from a shorter list.
    ASSERT_LE(2, userCount);
    EXPECT_EQ(demo, std::string(users[1].name)); // 30 bytes: a 31st would split a character
    EXPECT_EQ(2, int32_t{users[1].number});
}

// Builds a user record with fixed values, one of them negative to test its sign on the way. The
// texts are copied without a length check, so an id must fit its slot with its terminator. The
// object is not copied: the record keeps the pointer, which has to stay valid as long as the
// record is used.
PVAPI_USER_T User(const char* id, int32_t number, const char* object)
{
    PVAPI_USER_T user{};
    std::strcpy(user.userId, id);
    user.number = number;
    std::strcpy(user.text35, "Planner");
    user.value96 = -2;
    user.value98 = 250;
    user.object = const_cast<char*>(object);
    user.objectLength = static_cast<int32_t>(std::strlen(object));
    return user;
}

TEST_F(OtherExports, AnAdministratorAddsAUserWhoChangesTheirOwnRecord)
{
    KV_EXPORT(PVAPIAddUser);
    KV_EXPORT(PVAPIModUser);
    KV_EXPORT(PVAPIUpdatePermRecord);
    KV_EXPORT(PVAPIGetUserData);
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    int32_t number = 0;
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIAddUser(Open(), User("MALLORY", 0, ""), "pw", &number));
    ASSERT_EQ(PVAPI_OK, PVAPIAddUser(admin, User("CAROL", 0, "pic"), "c4rol", &number));
    // A frame starting with '?' is made of items: 'A' holds the text fields, 'B' raw bytes such as
    // the object. The 0 after the name is the number of a user who has none yet.
    EXPECT_EQ(PlainFrame("?SU\x11" + Item('A', "1\x11" "CAROL\x11" "0\x11" "c4rol\x11" "Planner\x11" "-2\x11" "250\x03") +
                         Item('B', "pic")),
              LastPlain("SU"));
    EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIAddUser(admin, User("CAROL", 0, ""), "again", &number)); // listed already

    // The logon uses the password just set, so it depends on the user having been stored.
    const PVAPI_HANDLE carol = Open("Main", "CAROL", "c4rol");
    PVAPI_USER_T* got = nullptr;
    ASSERT_EQ(PVAPI_OK, PVAPIGetUserData(carol, number, &got));
    EXPECT_STREQ("CAROL", got->userId);
    EXPECT_EQ(number, int32_t{got->number});
    EXPECT_STREQ("Planner", got->text35);
    // Read as 16 bits signed, so -2 does not turn into 65534.
    EXPECT_EQ(-2, int16_t{got->value96});
    EXPECT_EQ(250, got->value98);
    EXPECT_EQ("pic", std::string(static_cast<char*>(got->object), size_t(got->objectLength)));
    // Number 1 is ADMIN.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIGetUserData(carol, 1, &got)); // another user's

    PVAPI_USER_T changed = User("CAROL", number, "");
    std::strcpy(changed.text35, "Analyst");
    int32_t same = 0;
    ASSERT_EQ(PVAPI_OK, PVAPIModUser(carol, changed, "n3w", &same));
    EXPECT_EQ(number, same);
    // Logs on with the password that the change above set.
    Open("Main", "CAROL", "n3w");
    // The right name with a number that is not its own.
    EXPECT_EQ(PVAPI_BAD_VALUE, PVAPIModUser(carol, User("CAROL", number + 100, ""), "", &same)); // not its number
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIUpdatePermRecord(carol, changed, 1));
    ASSERT_EQ(PVAPI_OK, PVAPIUpdatePermRecord(admin, changed, 1));
    // Kind 3 where adding sent 1. This export takes no password, so that field is empty, and the
    // empty object still travels as an item.
    EXPECT_EQ(PlainFrame("?SU\x11" + Item('A', "3\x11" "CAROL\x11" + std::to_string(number) + "\x11\x11" "Analyst\x11"
                                                 "-2\x11" "250\x03") +
                         Item('B', "")),
              LastPlain("SU"));
    for (const std::string& message : TakeMessages())
        EXPECT_EQ(std::string::npos, message.find("c4rol")) << message;
}

TEST_F(OtherExports, AUsersGroupsAndPasswordRecordsComeTogether)
{
    KV_EXPORT(PVAPIAddUser);
    KV_EXPORT(PVAPIAddToGroup);
    KV_EXPORT(PVAPISetPassRecord);
    KV_EXPORT(PVAPIGetAllUserDatabases);
    const PVAPI_HANDLE admin = Open("Main", "ADMIN", "admin");
    int32_t dave = 0, record = 0;
    // A new user has no groups or records yet, so the lists below hold exactly what this test
    // adds.
    ASSERT_EQ(PVAPI_OK, PVAPIAddUser(admin, User("DAVE", 0, ""), "d4ve", &dave));
    ASSERT_EQ(PVAPI_OK, PVAPIAddToGroup(admin, dave, 20, 1));
    ASSERT_EQ(PVAPI_OK, PVAPISetPassRecord(admin, PVAPI_PASSRECORD_T{"DAVE", "db-secret", 3, 4, 0, "Stock"}, &record));

    PVAPI_PASSRECORD_T* records = nullptr;
    PVAPI_NAMENUMBER_T* names = nullptr;
    int32_t recordCount = 0, nameCount = 0;
    // DEMO is neither this user nor an administrator.
    EXPECT_EQ(PVAPI_BAD_REPLY, PVAPIGetAllUserDatabases(Open(), dave, &records, &recordCount, &names, &nameCount));
    const PVAPI_HANDLE own = Open("Main", "DAVE", "d4ve");
    ASSERT_EQ(PVAPI_OK, PVAPIGetAllUserDatabases(own, dave, &records, &recordCount, &names, &nameCount));
    EXPECT_EQ(PlainFrame("\x02" "UD\x11" + std::to_string(dave) + "\x03"), LastPlain("UD"));
    // Group 20 is Sales; the record's database is "Stock", so the two lists cannot be mistaken for
    // each other.
    EXPECT_EQ((PairList{{"Sales", 20}}), Pairs(names, nameCount));
    ASSERT_EQ(1, recordCount);
    EXPECT_STREQ("Stock", records[0].database);
    EXPECT_STREQ("DAVE", records[0].userId);
    EXPECT_STREQ("db-secret", records[0].password);
    EXPECT_EQ(3, int32_t{records[0].value232});
    EXPECT_EQ(4, int32_t{records[0].value236});

    Server().SetPlan("--fault cut-pairs --reply 4");
    // The successful call filled these, so they are reset; otherwise the checks after the fault
    // could not tell an untouched output from an old one.
    records = nullptr;
    recordCount = -1;
    EXPECT_EQ(PVAPI_FIELD_COUNT,
              PVAPIGetAllUserDatabases(Open("Main", "DAVE", "d4ve"), dave, &records, &recordCount, &names, &nameCount));
    EXPECT_EQ(nullptr, records);
    EXPECT_EQ(-1, recordCount);
    for (const std::string& message : TakeMessages())
        EXPECT_EQ(std::string::npos, message.find("db-secret")) << message;
}

} // namespace

// User profiles, sign-on, the parked-job take-over and the library-list
// procedures of the connect sequence, against kvhost as a process.
#include "host_client.h"
#include "host_options.h"
#include "kvo_texts.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace kvhost_test;

namespace {

// The 0x0404 item with the job's attributes marks an accepted sign-on. The result is null for a
// refused one, so tests assert on it before they read the attributes.
const Item* signedOn(const std::vector<Item>& items) { return find(items, 0x0404); }

// Takes the bytes from `from` up to but not including `to`; the caller has to know that the item
// reaches that far.
std::string attributeText(const Item& a, size_t from, size_t to)
{
    return fromEbcdic({a.data.begin() + static_cast<long>(from), a.data.begin() + static_cast<long>(to)});
}

// The first row's first column of a get-value reply, as text.
std::string valueText(RawConnection& c, uint32_t number, const std::string& name)
{
    std::vector<Item> items = c.exchange(request(14, number, Body().text(name).bytes));
    const Item* row = find(items, 0x0401);
    if (!row || row->data.size() < 4)
        return "<none>";
    // Row length, then a CHAR value of the column's width.
    return fromEbcdic({row->data.begin() + 2, row->data.end()});
}

// Builds the body of a procedure call: an empty text, the library QSYS, the procedure's name, the
// parameter count, and then each parameter's name and value. Procedure and parameter names are
// given as text ids and looked up with KvoTextById.
std::vector<uint8_t> procedureCall(int textId, const std::vector<std::pair<int, std::string>>& parameters)
{
    Body b;
    b.text("").text("QSYS").text(KvoTextById(textId)).u16(1).u16(static_cast<uint16_t>(parameters.size()));
    for (const auto& [nameId, value] : parameters)
        b.text(KvoTextById(nameId)).u16(0).text(value);
    return b.bytes;
}

// The texts of every row of a reply, column by column (VARCHAR columns).
std::vector<std::vector<std::string>> textRows(const std::vector<Item>& items)
{
    std::vector<std::vector<std::string>> rows;
    for (const Item& item : items) {
        if (item.kind != 0x0401)
            continue;
        size_t pos = 0;
        while (pos + 2 <= item.data.size()) {
            // The row length counts its own two bytes, so adding it to the row's start gives the
            // start of the next row.
            size_t end = pos + be16(&item.data[pos]);
            std::vector<std::string> row;
            // Each column is a two-byte null indicator, a two-byte length and the text. No record
            // format is consulted, so this fits only replies whose columns are all nullable
            // VARCHARs.
            for (size_t p = pos + 2; p + 4 <= end;) {
                bool null = be16(&item.data[p]) != 0;
                size_t length = be16(&item.data[p + 2]);
                row.push_back(null ? "<null>" : fromEbcdic({item.data.begin() + static_cast<long>(p + 4),
                                                            item.data.begin() + static_cast<long>(p + 4 + length)}));
                p += 4 + length;
            }
            rows.push_back(row);
            pos = end;
        }
    }
    return rows;
}

} // namespace

TEST(SignOn, PasswordsAreCheckedAgainstTheProfiles)
{
    TempFolder data;
    // The profile is made as "old" and expired as "OLD": the option finds it whatever the case of
    // the name.
    HostProcess host(data.path(), {"--user", "old:first", "--expire", "OLD"});
    ASSERT_NE(host.port(), 0);
    struct Case {
        const char* user;
        const char* password;
        const char* expected;  // message id, or "" for a sign-on
    } cases[] = {
        {"tester", "SECRET", ""},
        {"TESTER", "secret", ""},  // compared in upper case, as the client sends it
        {"tester", "SECRETS", "CPF22E2"},
        {"tester", "", "CPF22E2"},
        {"nobody", "SECRET", "CPF22E2"},
        {"much2longname", "SECRET", "CPF22E2"},
        {"old", "first", "CPF22E4"},
        {"old", "wrong", "CPF22E2"},  // an expired password is still checked first
    };
    // Every case has its own connection, so none starts on a job that an earlier case signed on.
    for (const Case& c : cases) {
        RawConnection conn(host.port());
        std::vector<Item> items = conn.exchange(request(15, 1, initializeBody(c.user, c.password)));
        EXPECT_EQ(firstHostMessageId(items), c.expected) << c.user << "/" << c.password;
        // The message and the attributes are checked against each other: a refusal must not carry
        // a signed-on job, and a sign-on must carry one.
        EXPECT_EQ(signedOn(items) != nullptr, *c.expected == '\0') << c.user << "/" << c.password;
    }
    // An unknown user and a wrong password are refused alike.
    RawConnection a(host.port()), b(host.port());
    // The two texts differ only in the user name, which is given back in upper case whether or not
    // there is such a profile.
    EXPECT_EQ(firstHostMessageText(a.exchange(request(15, 1, initializeBody("nobody", "x")))),
              "Password not correct for user profile NOBODY.");
    EXPECT_EQ(firstHostMessageText(b.exchange(request(15, 1, initializeBody("tester", "x")))),
              "Password not correct for user profile TESTER.");
}

TEST(SignOn, AnExpiredPasswordIsReplacedByTheNewOneGiven)
{
    TempFolder data;
    HostProcess host(data.path(), {"--user", "old:first", "--expire", "old"});
    RawConnection wrong(host.port());
    // A new password sent with a wrong old one must change nothing; the next sign-on proves it,
    // since "first" is still accepted there.
    EXPECT_EQ(firstHostMessageId(wrong.exchange(request(15, 1, initializeBody("old", "nope", "second")))), "CPF22E2");
    RawConnection change(host.port());
    EXPECT_NE(signedOn(change.exchange(request(15, 1, initializeBody("old", "first", "second")))), nullptr);
    RawConnection before(host.port()), after(host.port());
    // After the change the old password counts as wrong (CPF22E2) and no longer as expired
    // (CPF22E4).
    EXPECT_EQ(firstHostMessageId(before.exchange(request(15, 1, initializeBody("old", "first")))), "CPF22E2");
    EXPECT_NE(signedOn(after.exchange(request(15, 1, initializeBody("old", "second")))), nullptr);
}

// Guessing passwords ends at the host's number of failed sign-ons in a row;
// a disabled profile answers every password, the right one too, as a
// missing profile does, so that a guesser learns nothing past the lockout.
TEST(SignOn, WrongPasswordsInARowDisableTheProfile)
{
    TempFolder data;
    // Signs on over a connection of its own and gives "signed on" or the id of the refusing
    // message.
    auto signOn = [](uint16_t port, const char* user, const char* password) {
        RawConnection c(port);
        std::vector<Item> items = c.exchange(request(15, 1, initializeBody(user, password)));
        return signedOn(items) ? std::string("signed on") : firstHostMessageId(items);
    };
    {
        // The inner block ends this host before the next one starts on the same data folder.
        HostProcess host(data.path(), {"--user", "other:secret", "--max-sign-on-attempts", "3"});
        // Two failures, a sign-on, and two more failures never make three in a row. Were the count
        // not cleared, wrong3 would be the third and the profile would be disabled here.
        for (const char* password : {"wrong1", "wrong2", "secret", "wrong3", "wrong4"})
            signOn(host.port(), "other", password);  // a sign-on clears the count
        EXPECT_EQ(signOn(host.port(), "other", "secret"), "signed on");
        // The third failure in a row disables the profile, but its answer looks like the first
        // two; only the right password, refused on the next line, shows the difference.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(signOn(host.port(), "other", "wrong"), "CPF22E2");
        EXPECT_EQ(signOn(host.port(), "other", "secret"), "CPF22E2");
        EXPECT_EQ(signOn(host.port(), "other", "wrong"), "CPF22E2");
        // The count belongs to one profile: tester still signs on while "other" is disabled.
        EXPECT_EQ(signOn(host.port(), "tester", "secret"), "signed on");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(signOn(host.port(), "nobody", "secret"), "CPF22E2");
    }
    // The profile stays disabled across a restart, until it is given a password again.
    {
        // No option gives "other" a password this time, so what refuses it must have been stored
        // in the data folder.
        HostProcess host(data.path(), {});
        EXPECT_EQ(signOn(host.port(), "other", "secret"), "CPF22E2");
    }
    // Naming the user with a password again enables the profile. With *NOMAX the 30 failures
    // below, more than the highest limit of 25 the option takes, must not disable it.
    HostProcess host(data.path(), {"--user", "other:secret", "--max-sign-on-attempts", "*NOMAX"});
    EXPECT_EQ(signOn(host.port(), "other", "secret"), "signed on");
    for (int i = 0; i < 30; ++i)
        signOn(host.port(), "other", "wrong");
    EXPECT_EQ(signOn(host.port(), "other", "secret"), "signed on");
}

// A password that signed on before is not hashed again while the host runs:
// a new password, a removed profile or a disabled one must still turn it away.
TEST(SignOn, APasswordThatSignedOnBeforeLosesItsPlaceWhenTheProfileChanges)
{
    TempFolder data;
    // tester gets *SECADM because its connection sends the CHGUSRPRF commands that change the
    // other profile.
    HostProcess host(data.path(), {"--user", "other:secret", "--special-authority", "tester:*secadm"});
    RawConnection admin(host.port());
    ASSERT_NE(signedOn(admin.exchange(request(15, 1, initializeBody("tester")))), nullptr);
    uint32_t number = 2;
    // The admin connection stays open for all commands, so the request number moves on with each.
    auto command = [&](const std::string& text) {
        return firstHostMessageId(admin.exchange(request(18, number++, Body().text(text).bytes)));
    };
    auto signOn = [&](const char* password) {
        RawConnection c(host.port());
        std::vector<Item> items = c.exchange(request(15, 1, initializeBody("other", password)));
        return signedOn(items) ? std::string("signed on") : firstHostMessageId(items);
    };
    // The first sign-on has the password checked in full; the second can use what the first left
    // behind.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(signOn("secret"), "signed on");
    // In upper case this is the known password with a 1 added, so a match on its beginning must
    // not be enough.
    EXPECT_EQ(signOn("secreT1"), "CPF22E2");
    ASSERT_EQ(command("CHGUSRPRF USRPRF(OTHER) PASSWORD(NEWPW)"), "CPC2205");
    EXPECT_EQ(signOn("secret"), "CPF22E2");
    EXPECT_EQ(signOn("newpw"), "signed on");
    // "newpw" signed on just before each of the changes that follow, so it is a password the host
    // already knows that has to be turned away.
    ASSERT_EQ(command("CHGUSRPRF USRPRF(OTHER) STATUS(*DISABLED)"), "CPC2205");
    EXPECT_EQ(signOn("newpw"), "CPF22E2");
    ASSERT_EQ(command("CHGUSRPRF USRPRF(OTHER) STATUS(*ENABLED)"), "CPC2205");
    EXPECT_EQ(signOn("newpw"), "signed on");
    // After PASSWORD(*NONE) the profile is still there and enabled, but its last password no
    // longer signs on.
    ASSERT_EQ(command("CHGUSRPRF USRPRF(OTHER) PASSWORD(*NONE)"), "CPC2205");
    EXPECT_EQ(signOn("newpw"), "CPF22E2");
}

// The client sends at most 10 characters of a password.
TEST(SignOn, ANewPasswordTheClientCouldNotSendIsRefused)
{
    TempFolder data;
    HostProcess host(data.path());
    RawConnection tooLong(host.port());
    // Eleven characters are refused together with the whole sign-on, although the old password is
    // right. The old password must stay in force, as the next connection signs on with it.
    std::vector<Item> refused = tooLong.exchange(request(15, 1, initializeBody("tester", "secret", "ABCDEFGHIJK")));
    EXPECT_EQ(firstHostMessageId(refused), "CPF22E9");
    EXPECT_EQ(signedOn(refused), nullptr);
    RawConnection tenLong(host.port()), after(host.port());
    EXPECT_NE(signedOn(tenLong.exchange(request(15, 1, initializeBody("tester", "secret", "ABCDEFGHIJ")))), nullptr);
    // The new password was given in upper case and is accepted in lower case, like any other.
    EXPECT_NE(signedOn(after.exchange(request(15, 1, initializeBody("tester", "abcdefghij")))), nullptr);
}

TEST(SignOn, ProfilesKeepOnlyASaltedHashAndSurviveARestart)
{
    TempFolder data;
    {
        // The host has to end before its profile file is read, hence the block.
        HostProcess host(data.path(), {"--user", "other:secret"});
        ASSERT_NE(host.port(), 0);
    }
    std::ifstream file(data.path() + "/profiles.sqlite", std::ios::binary);
    // The file is read as raw bytes and not through SQLite, so a password left anywhere in it
    // would be found.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // Both spellings are searched for, because passwords are compared in upper case and either
    // form could have been written.
    EXPECT_EQ(bytes.find("SECRET"), std::string::npos);
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    // Two users with one password do not share a hash.
    size_t first = bytes.find("pbkdf2-sha256$");
    ASSERT_NE(first, std::string::npos);
    // The second mark belongs to another profile: tester and "other" both have the password
    // "secret" here.
    size_t second = bytes.find("pbkdf2-sha256$", first + 1);
    ASSERT_NE(second, std::string::npos);
    // The 110 characters from each mark on take in more than the common prefix, so equal passwords
    // must differ in what follows it.
    EXPECT_NE(bytes.substr(first, 110), bytes.substr(second, 110));

    // This host is started without --user, so the sign-on below can rest only on the stored
    // profile.
    HostProcess again(data.path(), {});
    RawConnection c(again.port());
    EXPECT_NE(signedOn(c.exchange(request(15, 1, initializeBody("other", "secret")))), nullptr);
}

// A profile table from before profiles could be disabled is taken as it is.
TEST(SignOn, AnOlderProfileTableCanDisableItsProfiles)
{
    TempFolder data;
    { HostProcess host(data.path(), {"--user", "other:secret"}); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() + "/profiles.sqlite").c_str(), &db), SQLITE_OK);
    // Dropping the column from a file the host has just made gives the older layout without
    // building the table by hand.
    EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE profiles DROP COLUMN disabled", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // With a limit of 1 the first wrong password disables the profile. The right one is therefore
    // tried before it, and again after it to see the refusal.
    HostProcess host(data.path(), {"--max-sign-on-attempts", "1"});
    RawConnection right(host.port()), wrong(host.port()), disabled(host.port());
    EXPECT_NE(signedOn(right.exchange(request(15, 1, initializeBody("other", "secret")))), nullptr);
    EXPECT_EQ(firstHostMessageId(wrong.exchange(request(15, 1, initializeBody("other", "wrong")))), "CPF22E2");
    EXPECT_EQ(firstHostMessageId(disabled.exchange(request(15, 1, initializeBody("other", "secret")))), "CPF22E2");
}

TEST(SignOn, NothingButSignOnIsServedBeforeIt)
{
    TempFolder data;
    HostProcess host(data.path());
    RawConnection c(host.port());
    // A set-value may travel ahead of the initialize request.
    std::vector<Item> early = c.exchange(request(10, 1, Body().text("COMMIT_LEVEL").u16(1).bytes));
    EXPECT_TRUE(firstHostMessageId(early).empty());
    EXPECT_EQ(firstHostMessageId(c.exchange(request(18, 2, Body().text("CRTLIB LIB(SNEAKY)").bytes))), "CPF9898");
    Body prepare;
    prepare.u16(1).text("SELECT * FROM KVDEMO.CUSTOMERS").u16(0).u16(2);
    EXPECT_EQ(firstHostMessageId(c.exchange(request(2, 3, prepare.bytes))), "CPF9898");
    // A failed sign-on must not open the connection either: the CRTLIB after it gets the same
    // CPF9898 as the one before.
    EXPECT_EQ(firstHostMessageId(c.exchange(request(15, 4, initializeBody("tester", "bad")))), "CPF22E2");
    EXPECT_EQ(firstHostMessageId(c.exchange(request(18, 5, Body().text("CRTLIB LIB(SNEAKY)").bytes))), "CPF9898");

    ASSERT_NE(signedOn(c.exchange(request(15, 6, initializeBody("tester")))), nullptr);
    std::vector<Item> level = c.exchange(request(14, 8, Body().text("COMMIT_LEVEL").bytes));
    ASSERT_NE(find(level, 0x0401), nullptr);
    // The row is its length, 4, followed by the value 1. That is the value sent ahead of the
    // sign-on, so the host kept it and applied it to the job.
    EXPECT_EQ(find(level, 0x0401)->data, (std::vector<uint8_t>{0x00, 0x04, 0x00, 0x01}));
}

TEST(SignOn, AParkedJobIsTakenOverWithoutCredentialsOnlyAfterItsReset)
{
    TempFolder data;
    HostProcess host(data.path());
    RawConnection c(host.port());
    std::vector<Item> first = c.exchange(request(15, 1, initializeBody("tester")));
    ASSERT_NE(signedOn(first), nullptr);
    // Bytes 26 to 51 of the attributes identify the job; finding the same ones after the take-over
    // shows that it is the same job and not a new one.
    std::string job = attributeText(*signedOn(first), 26, 52);
    // This request names no user and no password and has a single blank as the new password.
    const std::vector<uint8_t> takeOver = initializeBody("", "", " ");

    // Without a reset there is nothing to take over.
    EXPECT_EQ(firstHostMessageId(c.exchange(request(15, 2, takeOver))), "CPF2204");
    // The default collection is changed from its sign-on value so that the reset below has
    // something to put back.
    c.exchange(request(10, 3, Body().text("DEFAULT_COLLECTION").fixedText("KVDEMO", 10).bytes));
    EXPECT_EQ(valueText(c, 4, "DEFAULT_COLLECTION"), "KVDEMO    ");

    std::vector<Item> reset = c.exchange(request(27, 5, {}));
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(sqlEntries(reset[0]).at(0).sqlcode, 0);
    std::vector<Item> taken = c.exchange(request(15, 6, takeOver));
    ASSERT_NE(signedOn(taken), nullptr);
    EXPECT_EQ(attributeText(*signedOn(taken), 26, 52), job);
    EXPECT_EQ(attributeText(*signedOn(taken), 52, 62), "TESTER    ");
    // The reset put the job's values back as they were at sign-on.
    EXPECT_EQ(valueText(c, 7, "DEFAULT_COLLECTION"), "TESTER    ");
    // One reset, one take-over.
    EXPECT_EQ(firstHostMessageId(c.exchange(request(15, 8, takeOver))), "CPF2204");

    // A fresh connection has no parked job to take over.
    RawConnection fresh(host.port());
    // Before a sign-on the reset is refused like other requests, so it cannot prepare a take-over
    // on a new connection.
    EXPECT_EQ(firstHostMessageId(fresh.exchange(request(27, 1, {}))), "CPF9898");
    EXPECT_EQ(firstHostMessageId(fresh.exchange(request(15, 2, takeOver))), "CPF2204");
}

TEST(SignOn, EveryServerValueOfTheConnectSequenceIsAnswered)
{
    TempFolder data;
    HostProcess host(data.path());
    RawConnection c(host.port());
    ASSERT_NE(signedOn(c.exchange(request(15, 1, initializeBody("tester")))), nullptr);
    uint32_t number = 2;
    // These are text ids, not value names: each is turned into the name the client would send, and
    // an id without a text stops the test before it is used.
    for (int id : {136, 137, 141, 194, 220, 221, 223, 224, 226, 227, 231, 232, 233, 234, 235, 236, 237, 239, 240, 241,
                   480, 483, 485, 486, 487, 494, 549, 555}) {
        const char* name = KvoTextById(id);
        ASSERT_NE(name, nullptr) << id;
        EXPECT_NE(find(c.exchange(request(14, number++, Body().text(name).bytes)), 0x0401), nullptr) << name;
    }
    for (const char* name : {"ValueAddedEnvType", "AllowDML"})
        EXPECT_NE(find(c.exchange(request(14, number++, Body().text(name).bytes)), 0x0401), nullptr) << name;
    // A value set is read back under the same name.
    c.exchange(request(10, number++, Body().text(KvoTextById(483)).fixedText("COMMIT", 20).bytes));
    // The value comes back at the full width it was set with: six letters and 14 blanks.
    EXPECT_EQ(valueText(c, number++, KvoTextById(483)), "COMMIT              ");
}

// CURLIB follows the default collection the client sets; SPECIALAUTHORITY
// gives the profile's authorities as flag letters, *ALLOBJ first.
TEST(SignOn, CurrentLibraryAndSpecialAuthoritiesAreReadByName)
{
    TempFolder data;
    // The authorities are given in lower case, out of order and with mixed separators, yet the
    // flags below come in the host's fixed order.
    HostProcess host(data.path(), {"--user", "plain:secret", "--special-authority", "tester:*secadm, *allobj *audit"});
    RawConnection c(host.port()), plain(host.port());
    ASSERT_NE(signedOn(c.exchange(request(15, 1, initializeBody("tester")))), nullptr);
    ASSERT_NE(signedOn(plain.exchange(request(15, 1, initializeBody("plain", "secret")))), nullptr);
    EXPECT_EQ(valueText(c, 2, "SPECIALAUTHORITY"), "YYNNNNYN");
    // The value's name is asked in lower case here and must still be found; a profile without
    // special authorities has N in all eight places.
    EXPECT_EQ(valueText(plain, 2, "specialauthority"), "NNNNNNNN");
    EXPECT_EQ(valueText(c, 3, "CURLIB"), "TESTER    ");

    const char* collection = KvoTextById(kvotext::ValueDefaultCollection);
    // An empty default collection does not leave CURLIB empty: it reads *CRTDFT.
    struct Case {
        const char* set;
        const char* curlib;
    } cases[] = {{"KVDEMO", "KVDEMO"}, {"", "*CRTDFT"}, {"SALES", "SALES"}};
    uint32_t number = 4;
    for (const Case& k : cases) {
        c.exchange(request(10, number++, Body().text(collection).fixedText(k.set, 20).bytes));
        std::string curlib = valueText(c, number++, "CURLIB");
        // Trailing blanks are cut off before comparing: for "KVDEMO    " the last letter is at 5,
        // so 6 characters remain. For a value of blanks only, npos + 1 wraps to 0 and the text is
        // empty.
        EXPECT_EQ(curlib.substr(0, curlib.find_last_not_of(' ') + 1), k.curlib) << k.set;
    }
    // A reset job goes back to the profile's current library.
    c.exchange(request(27, number++, {}));
    ASSERT_NE(signedOn(c.exchange(request(15, number++, initializeBody("", "", " ")))), nullptr);
    EXPECT_EQ(valueText(c, number++, "CURLIB"), "TESTER    ");
    EXPECT_EQ(valueText(c, number++, "SPECIALAUTHORITY"), "YYNNNNYN");
}

TEST(SignOn, TheDemoLibraryIsMadeOnTheFirstRunOnly)
{
    TempFolder data;
    {
        HostProcess host(data.path());
        RawConnection c(host.port());
        ASSERT_NE(signedOn(c.exchange(request(15, 1, initializeBody("tester")))), nullptr);
        Body prepare;
        prepare.u16(1).text("SELECT NAME FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO").u16(0).u16(2);
        c.exchange(request(19, 2, prepare.bytes));
        c.exchange(request(20, 3, Body().u16(1).u16(4).u16(0).bytes));
        std::vector<Item> rows = c.exchange(request(21, 4, Body().u16(1).u32(10).u16(0).bytes));
        const Item* block = find(rows, 0x0406);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(be16(block->data.data()), 3);
        // The demo library is deleted so that the second host has something it could wrongly make
        // again.
        EXPECT_EQ(firstHostMessageId(c.exchange(request(18, 5, Body().text("DLTLIB KVDEMO").bytes))), "CPC2194");
    }
    {
        HostProcess again(data.path());
        RawConnection c(again.port());
        ASSERT_NE(signedOn(c.exchange(request(15, 1, initializeBody("tester")))), nullptr);
        // CRTLIB can make KVDEMO only when there is none, so CPC2102 proves that the restart did
        // not bring it back. It also leaves the library the last host finds.
        EXPECT_EQ(firstHostMessageId(c.exchange(request(18, 2, Body().text("CRTLIB KVDEMO").bytes))), "CPC2102");
    }
    // A folder without profiles but with a library of the demo's name keeps
    // that library and is served.
    std::filesystem::remove(data.path() + "/profiles.sqlite");
    HostProcess fresh(data.path());
    // The port is 0 when the host did not come up to serve, so any other value is enough here.
    EXPECT_NE(fresh.port(), 0);
}

TEST(LibraryListProcedures, FollowTheUsersLibraryList)
{
    TempFolder data;
    HostProcess host(data.path(), {"--user", "plain:secret", "--library-list", "tester:kvdemo"});
    RawConnection listed(host.port()), plain(host.port());
    std::vector<Item> signOn = listed.exchange(request(15, 1, initializeBody("tester")));
    ASSERT_NE(signedOn(signOn), nullptr);
    // The two bytes at 142 are 1 for the user with a library list and 0 for the one without.
    EXPECT_EQ(be16(&signedOn(signOn)->data[142]), 1);  // library-list mode
    std::vector<Item> plainSignOn = plain.exchange(request(15, 1, initializeBody("plain", "secret")));
    ASSERT_NE(signedOn(plainSignOn), nullptr);
    EXPECT_EQ(be16(&signedOn(plainSignOn)->data[142]), 0);

    // The lists offered: the user's own, or none.
    EXPECT_EQ(textRows(listed.exchange(request(12, 2, procedureCall(kvotext::ProcLibraryList, {})))),
              (std::vector<std::vector<std::string>>{{"KVDEMO", "Library list of user TESTER"}}));
    std::vector<Item> none = plain.exchange(request(12, 2, procedureCall(kvotext::ProcLibraryList, {})));
    // Without a list the reply is a single item whose SQLCODE is 0: the call succeeds and brings
    // no rows.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(sqlEntries(none[0]).at(0).sqlcode, 0);

    // A list naming a missing library is refused and changes nothing.
    const std::string list = KvoTextById(kvotext::ValueLibraryList);
    // KVDEMO in this list exists, but one missing library refuses the whole list.
    EXPECT_EQ(firstHostMessageText(listed.exchange(request(12, 3, procedureCall(kvotext::ProcConnect, {{880, "kvdemo, nothere"}})))),
              "Library NOTHERE not found.");
    // The blank after the name is compared too, so a longer name that begins with KVDEMO would not
    // pass.
    EXPECT_EQ(valueText(listed, 4, list).substr(0, 7), "KVDEMO ");
    // The user's library list, also by the name the transfer editor asks.
    EXPECT_EQ(valueText(listed, 4, "USRLIBL").substr(0, 7), "KVDEMO ");
    // SALES has to exist before it can be put on the list.
    listed.exchange(request(18, 5, Body().text("CRTLIB SALES").bytes));
    // Here the call goes out as request 24, with two zero bytes ahead of the same body. The list
    // takes effect in the order given, SALES first.
    std::vector<Item> changed = listed.exchange(request(24, 6, Body().u16(0).raw(procedureCall(kvotext::ProcConnect, {{880, "sales,kvdemo"}})).bytes));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(sqlEntries(changed[0]).at(0).sqlcode, 0);
    EXPECT_EQ(valueText(listed, 7, list).substr(0, 13), "SALES KVDEMO ");
}

TEST(LibraryListProcedures, ListLibrariesByPattern)
{
    TempFolder data;
    HostProcess host(data.path());
    RawConnection c(host.port());
    ASSERT_NE(signedOn(c.exchange(request(15, 1, initializeBody("tester")))), nullptr);
    c.exchange(request(18, 2, Body().text("CRTLIB KVSALES").bytes));
    c.exchange(request(18, 3, Body().text("CRTLIB STOCK").bytes));
    auto libraries = [&](const std::string& pattern) {
        std::vector<std::string> names;
        // The pattern goes into the second parameter; the other two are sent empty.
        auto call = procedureCall(kvotext::ProcListLibraries, {{880, ""}, {881, pattern}, {882, ""}});
        // Column 1 has the library's name and column 7 must repeat it. A difference adds a
        // question mark, so the comparison of the lists fails and shows which row it was.
        for (const auto& row : textRows(c.exchange(request(12, 4, call))))
            names.push_back(row.at(1) + (row.at(7) == row.at(1) ? "" : "?"));
        return names;
    };
    EXPECT_EQ(libraries("%"), (std::vector<std::string>{"KVDEMO", "KVSALES", "STOCK"}));
    // The pattern matches without regard to case. In the next one the underscore stands for
    // exactly one character, the V of KVSALES.
    EXPECT_EQ(libraries("kv%"), (std::vector<std::string>{"KVDEMO", "KVSALES"}));
    EXPECT_EQ(libraries("K_SALES"), (std::vector<std::string>{"KVSALES"}));
    EXPECT_EQ(libraries("%O%K"), (std::vector<std::string>{"STOCK"}));
    // No library ends in X, so nothing matches. The 5,000 percent signs would keep a matcher that
    // tries every way of dividing the name among them from ever finishing.
    EXPECT_EQ(libraries(std::string(5000, '%') + "X"), (std::vector<std::string>{}));
}

TEST(HostOptions, UserOptionsAreCheckedBeforeServing)
{
    // A user option is split at its first colon, so "pa:ss" is a password. Lengths are counted in
    // characters and not bytes: the six accented letters take 12 bytes and still fit the limit of
    // 10.
    struct Case {
        std::vector<std::string> args;
        const char* error;  // "" when accepted
    } cases[] = {
        {{"--data", "/tmp/x", "--user", "ann:pa:ss"}, ""},
        {{"--data", "/tmp/x", "--user", "ann"}, "\"ann\" does not start with a user name"},
        {{"--data", "/tmp/x", "--user", "ann:"}, "the password of user ANN must be 1 to 10 characters"},
        {{"--data", "/tmp/x", "--user", "ann:12345678901"}, "the password of user ANN must be 1 to 10 characters"},
        {{"--data", "/tmp/x", "--user", "ann:\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, ""},  // six characters
        {{"--data", "/tmp/x", "--max-sign-on-attempts", "25"}, ""},
        {{"--data", "/tmp/x", "--max-sign-on-attempts", "*nomax"}, ""},
        {{"--data", "/tmp/x", "--max-sign-on-attempts", "0"}, "the sign-on attempts must be a number from 1 to 25"},
        {{"--data", "/tmp/x", "--user", "1ann:x"}, "\"1ann:x\" does not start with a user name"},
        {{"--data", "/tmp/x", "--user"}, "--user needs a value"},
        {{"--data", "/tmp/x", "--library-list", "ann lib"}, "\"ann lib\" does not start with a user name"},
        {{"--port", "65536", "--data", "/tmp/x"}, "the port must be a number from 0 to 65535"},
        {{"--user", "ann:x"}, "no data folder given"},
        {{"--data", "/tmp/x", "--server-level", ""}, "the server level must be 1 to 10 characters"},
        {{"--data", "/tmp/x", "--server-level", "V10R10M100"}, ""},
        {{"--data", "/tmp/x", "--server-level", "V10R10M1000"}, "the server level must be 1 to 10 characters"},
        {{"--data", "/tmp/x", "--host-version", "5.4"}, ""},
        {{"--data", "/tmp/x", "--host-version", ""}, ""},
        {{"--data", "/tmp/x", "--host-version", "12345678901"}, "the host version must be at most 10 characters"},
        {{"--data", "/tmp/x", "--rdb-directory", "other_db"}, ""},
        {{"--data", "/tmp/x", "--rdb-directory", "OTHER DB"}, "a relational database name is 1 to 18"},
        {{"--data", "/tmp/x", "--rdb-directory", std::string(19, 'R')}, "a relational database name is 1 to 18"},
        {{"--data", "/tmp/x", "--refuse-sp-db2-dbn"}, ""},
        {{"--data", "/tmp/x", "--host-library", "O'NEIL\nLIB"}, ""},
        {{"--data", "/tmp/x", "--host-library", ""}, "the host library must be 1 to 128 characters"},
        {{"--data", "/tmp/x", "--enforce-all-object", "0"}, ""},
        {{"--data", "/tmp/x", "--enforce-all-object", "yes"}, "--enforce-all-object takes 0 or 1"},
        {{"--data", "/tmp/x", "--record-values"}, "--record-values needs a value"},
        {{"--data", "/tmp/x", "--special-authority", "ann:*allobj *jobctl"}, ""},
        {{"--data", "/tmp/x", "--special-authority", "ann:*allobj *all"}, "unknown special authority in \"*allobj *all\""},
        {{"--data", "/tmp/x", "--special-authority", "ann:*none *secadm"}, "unknown special authority"},
        {{"--data", "/tmp/x", "--query-resource", "ann:allow_print=0"}, ""},
        {{"--data", "/tmp/x", "--query-resource", "ann:ALLOW_EVERYTHING=1"},
         "\"ALLOW_EVERYTHING=1\" does not start with a query-resource keyword and '='"},
        {{"--data", "/tmp/x", "--query-resource", "ann:BATCH_JOBD"}, "\"BATCH_JOBD\" does not start with a query"},
        {{"--data", "/tmp/x", "--query-resource", "ann:BATCH_JOBD=" + std::string(131, 'J')},
         "the value of BATCH_JOBD is longer than 130 characters"},
    };
    for (const Case& c : cases) {
        // Each case parses into new options, so nothing an earlier case set can help a later one.
        kvhost::HostOptions options;
        std::string why;
        bool ok = kvhost::parseHostOptions(c.args, options, why);
        EXPECT_EQ(ok, *c.error == '\0') << c.args.back();
        // Only the beginning of the message is compared, as long as the expected text. For an
        // accepted case that is nothing, so there the result of the parser alone decides.
        EXPECT_EQ(why.substr(0, std::string(c.error).size()), c.error) << why;
    }
    kvhost::HostOptions options;
    std::string why;
    ASSERT_TRUE(kvhost::parseHostOptions({"--data", "d", "--user", "ann:pa:ss", "--library-list", "ann:a b"}, options, why));
    // The name is put in upper case, while the password is kept as typed.
    EXPECT_EQ(options.users.at(0), (std::pair<std::string, std::string>{"ANN", "pa:ss"}));
    EXPECT_EQ(options.libraryLists.at(0), (std::pair<std::string, std::string>{"ANN", "A B"}));
    ASSERT_TRUE(kvhost::parseHostOptions({"--data", "d", "--special-authority", "ann:*secadm,*allobj",
                                          "--special-authority", "bob:"}, options, why));
    // Whatever separated the authorities, they are stored with one blank between them in the order
    // given. An empty list becomes *NONE.
    EXPECT_EQ(options.authorities, (std::vector<std::pair<std::string, std::string>>{{"ANN", "*SECADM *ALLOBJ"},
                                                                                     {"BOB", "*NONE"}}));

    // Users from a file, one NAME:PASSWORD a line; a bad line is named
    // without its text, which holds a password.
    TempFolder files;
    const std::string good = files.path() + "/users", bad = files.path() + "/bad";
    // The carriage return must not become part of the first password, and the empty line is passed
    // over. The stream is a temporary, so the file is closed and complete before it is parsed.
    std::ofstream(good) << "ann:first\r\n\nbob:pa:ss\n";
    // The password in the second line has eleven characters, one too many.
    std::ofstream(bad) << "ann:first\nbob:much2longpw\n";
    kvhost::HostOptions fromFile;
    ASSERT_TRUE(kvhost::parseHostOptions({"--data", "d", "--user-file", good}, fromFile, why)) << why;
    EXPECT_EQ(fromFile.users, (std::vector<std::pair<std::string, std::string>>{{"ANN", "first"}, {"BOB", "pa:ss"}}));
    EXPECT_FALSE(kvhost::parseHostOptions({"--data", "d", "--user-file", bad}, options, why));
    // The whole message is compared here, so any part of the bad line in it would fail the test.
    EXPECT_EQ(why, "line 2 of " + bad + " is not NAME:PASSWORD (a user name, ':' and 1 to 10 characters)");
    EXPECT_FALSE(kvhost::parseHostOptions({"--data", "d", "--user-file", files.path() + "/none"}, options, why));

    // A profile option naming no profile stops the host before it serves.
    TempFolder data;
    // The options themselves parse; the host can find out only from its profiles that there is no
    // NOBODY, and it reports no port.
    HostProcess host(data.path(), {"--expire", "nobody"});
    EXPECT_EQ(host.port(), 0);
}

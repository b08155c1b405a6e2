// The exports as their callers bind them, against the stand-in: the frames
// they send (held to frames written from the protocol's layouts), each bound
// call, its failures, and the blocks it hands out.
#include "AnalysisEnvironment.h"
#include "PvapiModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>

using namespace pvapitest;

namespace {

// Gives each test an empty plan and an empty message list, and ends the instances it recorded even
// if an ASSERT stops it early. What the server has stored is not reset here, so a test that saves
// something must delete it or make sure that no other test minds.
class Exports : public testing::Test {
protected:
    void SetUp() override
    {
        CollectMessages();
        Server().SetPlan("");
        TakeMessages();
    }
    void TearDown() override
    {
        for (PVAPI_HANDLE h : m_handles)
            Bound().PVAPITerm(h);
        // The handshake test sets LC_ALL for the whole process; left in place, it would change the
        // handshakes of later tests.
        unsetenv("LC_ALL");
    }
    // An instance on server, logged in as DEMO.
    PVAPI_HANDLE Open(const char* server = "Main")
    {
        PVAPI_HANDLE h = 0;
        EXPECT_EQ(PVAPI_OK, Bound().KvlPVAPIInit(server, &h, 66));
        EXPECT_EQ(PVAPI_OK, Bound().PVAPILogin(h, kUser, kPassword));
        m_handles.push_back(h);
        return h;
    }
    static Frame Last(const std::string& code)
    {
        // The record gathers the frames of every connection of the program, so the search runs
        // from the newest back. When no frame has the code, an empty Frame is returned and
        // comparisons with it fail.
        const std::vector<Frame> frames = Server().Frames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (CodeOf(*it) == code)
                return *it;
        return {};
    }
    // Comparing this count before and after a call shows whether the call sent a request.
    static size_t FrameCount() { return Server().Frames().size(); }

    std::vector<PVAPI_HANDLE> m_handles;
};

std::string Plain(const std::string& message)
{
    return FrameHead(message.size()) + message;
}

// "?", the code, DC1, then a text item and binary items.
std::string Composite(const std::string& code, const std::string& text, const std::vector<std::string>& binaries)
{
    // Items carry a letter and a length word, so their bytes may hold delimiters. For the text
    // "300" with its ETX the body is "?91", DC1, "A", the word 4 and those four bytes.
    std::string body = "?" + code + "\x11" + "A" + Word(static_cast<uint32_t>(text.size())) + text;
    for (const std::string& b : binaries)
        body += "B" + Word(static_cast<uint32_t>(b.size())) + b;
    return FrameHead(body.size()) + body;
}

TEST_F(Exports, LoginSendsTheUserThePasswordAnEmptyFieldAndZero)
{
    Open();
    // The literals are split because a \x escape takes in all hex digits after it: unsplit, the D
    // and E of DEMO would become part of \x11.
    EXPECT_EQ(Plain("\x02LI\x11" "DEMO\x11" "demo1\x11\x11" "0\x03"), Last("LI").plain);
}

TEST_F(Exports, ListGroupsEndsWithAnEmptyField)
{
    const PVAPI_HANDLE h = Open();
    int32_t count = 0, size = 0;
    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, Bound().ListGroups(h, kUser, &count, 0, &size, &names));
    EXPECT_EQ(Plain("\x02LT\x11-1\x11" "DEMO\x11\x03"), Last("LT").plain);
    EXPECT_EQ(2, count);
    // The size counts the line ends too: 7 + 2 for Archive and 14 + 2 for Kestrova_Group make 25.
    // The string is built from that size and does not depend on a terminating zero.
    EXPECT_EQ("Archive\r\nKestrova_Group\r\n", std::string(names, static_cast<size_t>(size)));
}

TEST_F(Exports, ScrambledRequestsKeepStxInClearAndStartWithKeyZero)
{
    Open();
    const Frame connect = Last("CN");
    // Offset 13 is the first byte after "CN" and its DC1. The next DC1 ends "210" at offset 16, so
    // the client's 20 hex digits start at 17.
    const std::string key = connect.plain.substr(connect.plain.find('\x11', 13) + 1, 20);
    // Two hex digits make one key byte, and the first byte is the one that applies to the first
    // scrambled character.
    const int key0 = std::stoi(key.substr(0, 2), nullptr, 16);
    const Frame login = Last("LI");
    // Without this check a connection that did not scramble at all could be mistaken for a wrong
    // key further down.
    ASSERT_NE(login.raw, login.plain);
    EXPECT_EQ('\x02', login.raw[9]);
    // Offset 9 is STX, so the "L" of "LI" at offset 10 is the first byte to be combined with the
    // key.
    EXPECT_EQ(static_cast<char>(login.plain[10] ^ key0), login.raw[10]);
}

// The login goes through only when both sides hold the same key.
TEST_F(Exports, TheServersKeyHalfDecidesWhetherRequestsAreScrambled)
{
    struct Case {
        const char* plan;
        bool scrambled;
    };
    // Only a half of exactly 20 hex digits turns scrambling on. With 19 or 21 digits, or none
    // offered, the login still succeeds and travels in clear.
    const Case cases[] = {{"", true},
                          {"--key-field 0a1b2c3d4e5f6a7b8c9d", true},   // lower case reads as upper
                          {"--key-field 0A1B2C3D4E5F6A7B8C9", false},   // 19 digits
                          {"--key-field 0A1B2C3D4E5F6A7B8C9D0", false}, // 21 digits
                          {"--no-scramble", false}};
    for (const Case& c : cases) {
        // The plan must be set before Open, because a connection that already exists keeps the one
        // it started with.
        Server().SetPlan(c.plan);
        Open();
        const Frame login = Last("LI");
        EXPECT_EQ(c.scrambled, login.raw != login.plain) << c.plan;
        // The message in clear is the same in all five cases, so scrambling changes the bytes on
        // the wire and not the request.
        EXPECT_EQ(Plain("\x02LI\x11" "DEMO\x11" "demo1\x11\x11" "0\x03"), login.plain) << c.plan;
    }
    // Not offered: the client sends no half.
    EXPECT_EQ("0\x11", Last("CN").plain.substr(17, 2));
}

TEST_F(Exports, TheHandshakeTellsTheLocaleAndTheDriversWorkstationId)
{
    struct Case {
        const char* locale;
        // These are the fields that vary with the locale. The German case swaps the two separators
        // and has the euro sign as its three UTF-8 bytes.
        std::string fields; // language to currency
    };
    const Case cases[] = {{"en_US.UTF-8", "en\x11US\x11" "65001\x11.\x11,\x11$"},
                          {"de_DE.UTF-8", "de\x11" "DE\x11" "65001\x11,\x11.\x11\xE2\x82\xAC"}};
    for (const Case& c : cases) {
        // The locale has to be in place before Open, since the handshake is sent while connecting.
        setenv("LC_ALL", c.locale, 1);
        Open();
        const Frame connect = Last("CN");
        ASSERT_EQ(connect.raw, connect.plain) << "the handshake travels in clear";
        // The key half cannot be known beforehand, so it is taken from the frame, checked to be
        // upper-case hex, and put into the expected text. The rest is compared exactly.
        const std::string key = connect.plain.substr(17, 20);
        EXPECT_EQ(std::string::npos, key.find_first_not_of("0123456789ABCDEF")) << key;
        // The 66 is the number Open passes to KvlPVAPIInit.
        EXPECT_EQ(Plain("\x02" "CN\x11" "210\x11" + key + "\x11" "66\x11" + c.fields + "\x11" + DriverWorkstationId() +
                        "\x03"),
                  connect.plain)
            << c.locale;
    }
}

TEST_F(Exports, ADefinitionOfLengthZeroStillSendsItsBinaryItem)
{
    const PVAPI_HANDLE h = Open();
    ASSERT_EQ(PVAPI_OK, Bound().SaveModelDefn(h, "Empty\x1D/Models/Empty.sdm", kGroup, "", 0, nullptr));
    // The empty definition still goes out as a "B" with length word 0, so the request has the same
    // items as one with data. The null pointer is accepted with length 0.
    EXPECT_EQ(Composite("SA", "1\x11Kestrova_Group\x11" "Empty\x1D/Models/Empty.sdm\x11\x03", {""}), Last("SA").plain);
}

TEST_F(Exports, ACommandTravelsAsTheBinaryItemBesideThreeHundred)
{
    const PVAPI_HANDLE h = Open();
    const std::string record = CommandRecord(1000, 2, {{0, "/Reports\x1D*.*"}});
    void* reply = nullptr;
    int32_t length = 0;
    ASSERT_EQ(PVAPI_OK, Bound().RunKestrovaCommand(h, record.data(), static_cast<int32_t>(record.size()), &reply, &length));
    EXPECT_EQ(Composite("91", "300\x03", {record}), Last("91").plain);
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, reply));
    // The instance keeps track of the blocks it has handed out; the first call took this one off,
    // so the second is answered with an error and not with another release.
    EXPECT_EQ(PVAPI_NOT_HANDED_OUT, Bound().PVAPIFree(h, reply));
}

TEST_F(Exports, ATextHoldingAFieldDelimiterIsRefusedWithNothingSent)
{
    const PVAPI_HANDLE h = Open();
    const size_t before = FrameCount();
    // The 7s are markers: a refused call must leave the caller's count as it was.
    int32_t count = 7, size = 7;
    char* buffer = nullptr;
    EXPECT_EQ(PVAPI_SEND_FAILED, Bound().ListModels(h, "a\x11" "b", kGroup, &count, 0, &size, &buffer));
    EXPECT_EQ(7, count);
    // Each call reports the refusal in its own way: an error code from listing and saving, -1 from
    // deleting, a null pointer from loading. The four calls try DC1, ETX and STX between them.
    EXPECT_EQ(-1, Bound().DeleteModel(h, kGroup, "x\x03"));
    char name[PVAPI_DEFN_NAME_SIZE] = "Sales\x02";
    int32_t length = 0;
    EXPECT_EQ(nullptr, Bound().LoadModelDefn(h, kGroup, name, nullptr, &length));
    EXPECT_EQ(PVAPI_SEND_FAILED, Bound().SaveLookupDefn(h, "a", "g\x11", "", 0, nullptr));
    // One comparison after the four calls covers them all, as a single request sent would raise
    // the count.
    EXPECT_EQ(before, FrameCount());
}

TEST_F(Exports, InitialisingAKnownHandleAgainReconnectsThatInstance)
{
    const PVAPI_HANDLE h = Open();
    // A handle that is already known, passed in, selects that instance; the calls that want a new
    // one pass 0. Open has recorded it already, so it is not added to m_handles again.
    PVAPI_HANDLE again = h;
    EXPECT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("Quick", &again, 66));
    EXPECT_EQ(h, again);
    // The new connection starts without a user, so the login is repeated before anything is
    // listed.
    EXPECT_EQ(PVAPI_OK, Bound().PVAPILogin(again, kUser, kPassword));
    int32_t count = 0, size = 0;
    char* names = nullptr;
    EXPECT_EQ(PVAPI_OK, Bound().ListGroups(again, kUser, &count, 0, &size, &names));
}

TEST_F(Exports, LoggingOffClosesTheConnectionUntilTheInstanceIsInitialisedAgain)
{
    const PVAPI_HANDLE h = Open();
    // Taken before the logoff, so the comparison below also shows that logging off sends no
    // request frame of its own.
    const size_t before = FrameCount();
    EXPECT_EQ(PVAPI_OK, Bound().PVAPILogoff(h));
    int32_t count = -1, size = -1;
    char* names = nullptr;
    // The handle stays valid after a logoff; only the connection is gone. The call therefore fails
    // in sending, with a message, and not with PVAPI_NO_INSTANCE.
    EXPECT_EQ(PVAPI_SEND_FAILED, Bound().ListGroups(h, kUser, &count, 0, &size, &names));
    EXPECT_EQ(std::vector<std::string>{"1:Send after connection terminated."}, TakeMessages());
    EXPECT_EQ(-1, count);
    EXPECT_EQ(before, FrameCount());
    PVAPI_HANDLE again = h;
    // Initialising with the old handle brings the connection back under the same number, so a
    // caller need not replace its copies of it.
    ASSERT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("Main", &again, 66));
    EXPECT_EQ(h, again);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPILogin(h, kUser, kPassword));
    EXPECT_EQ(PVAPI_OK, Bound().ListGroups(h, kUser, &count, 0, &size, &names));
    EXPECT_EQ(PVAPI_NO_INSTANCE, Bound().PVAPILogoff(0));
}

TEST_F(Exports, TheServerNameUnderscoreMinusOneMakesAnInstanceWithoutTraffic)
{
    const size_t before = FrameCount();
    PVAPI_HANDLE h = 0;
    ASSERT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("_-1", &h, 66));
    // The handle is real and can be ended once, yet the calls that need a server answer
    // PVAPI_NO_INSTANCE, as they do for an unknown handle.
    EXPECT_NE(0, h);
    int32_t count = 0, size = 0;
    char* names = nullptr;
    EXPECT_EQ(PVAPI_NO_INSTANCE, Bound().ListGroups(h, kUser, &count, 0, &size, &names));
    EXPECT_EQ(PVAPI_NO_INSTANCE, Bound().PVAPILogin(h, kUser, kPassword));
    // Pointing reply at something makes it visible that the failing call sets it to null.
    void* reply = &count;
    int32_t length = 5;
    EXPECT_EQ(PVAPI_NO_INSTANCE, Bound().RunKestrovaCommand(h, "x", 1, &reply, &length));
    EXPECT_EQ(nullptr, reply);
    EXPECT_EQ(before, FrameCount());
    EXPECT_EQ(PVAPI_OK, Bound().PVAPITerm(h));
    EXPECT_EQ(PVAPI_NO_INSTANCE, Bound().PVAPITerm(h));
}

TEST_F(Exports, AWrongPasswordAndAnUnknownUserAreAnsweredAlike)
{
    PVAPI_HANDLE h = 0;
    ASSERT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("Main", &h, 66));
    m_handles.push_back(h);
    for (const char* user : {"DEMO", "NOBODY"}) {
        EXPECT_EQ(PVAPI_BAD_REPLY, Bound().PVAPILogin(h, user, "wrong")) << user;
        // The same text is expected for both users, and TakeMessages empties the list, so the
        // second round cannot pass on the first one's message.
        EXPECT_EQ(std::vector<std::string>{"1:Error: The user or password is not valid"}, TakeMessages()) << user;
    }
    // Two refused logins leave the connection usable, and the right password still works on it.
    EXPECT_EQ(PVAPI_OK, Bound().PVAPILogin(h, kUser, kPassword));
}

TEST_F(Exports, ModelsAreSavedListedLoadedAndDeleted)
{
    const PVAPI_HANDLE h = Open();
    int32_t count = 0, size = 0;
    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, Bound().ListModels(h, kUser, kGroup, &count, 0, &size, &names));
    // The listing is searched, not compared whole, because other tests save models into this group
    // too.
    EXPECT_NE(std::string::npos, std::string(names, static_cast<size_t>(size)).find("Sales\x1D/Models/Sales.sdm\r\n"));
    ASSERT_EQ(PVAPI_OK, Bound().SaveModelDefn(h, "Budget\x1D/Models/Budget.sdm", "Planning", "", 4, "abcd"));
    ASSERT_EQ(PVAPI_OK, Bound().ListModels(h, kUser, "Planning", &count, 0, &size, &names));
    EXPECT_EQ("Budget\x1D/Models/Budget.sdm\r\n", std::string(names, static_cast<size_t>(size)));
    // Loading writes into both buffers, so they have the full sizes the library defines and not
    // just room for this name.
    char name[PVAPI_DEFN_NAME_SIZE] = "Budget";
    char text[PVAPI_DEFN_TEXT_SIZE] = "";
    int32_t length = 0;
    void* definition = Bound().LoadModelDefn(h, "Planning", name, text, &length);
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ("abcd", std::string(static_cast<char*>(definition), static_cast<size_t>(length)));
    EXPECT_STREQ("Budget", name);
    // The saved name was two parts joined by 0x1D; loading by the first part gives the second back
    // in text.
    EXPECT_STREQ("/Models/Budget.sdm", text);
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, definition));
    EXPECT_EQ(PVAPI_OK, Bound().DeleteModel(h, "Planning", "Budget"));
    EXPECT_EQ(-1, Bound().DeleteModel(h, "Planning", "Budget"));
    EXPECT_EQ(std::vector<std::string>{"1:Error: No such entry"}, TakeMessages());
    // A failed load must leave the outputs alone: the length keeps its 99 and text the path from
    // the load before.
    length = 99;
    EXPECT_EQ(nullptr, Bound().LoadModelDefn(h, "Planning", name, text, &length));
    EXPECT_EQ(99, length);
    EXPECT_STREQ("/Models/Budget.sdm", text);
    // The group outlives its last model and has to be deleted by itself. Left behind, it would add
    // a third name where the group listing test expects exactly two.
    EXPECT_EQ(PVAPI_OK, Bound().DeleteGroup(h, "Planning"));
}

TEST_F(Exports, LookupsAndGroupsAreSavedListedLoadedAndDeleted)
{
    const PVAPI_HANDLE h = Open();
    ASSERT_EQ(PVAPI_OK, Bound().SaveLookupDefn(h, "Towns\x1D/Models/Towns.slp", "Spare", "", 2, "xy"));
    int32_t count = 0, size = 0;
    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, Bound().ListLookups(h, kUser, "Spare", &count, 0, &size, &names));
    EXPECT_EQ(1, count);
    char name[PVAPI_DEFN_NAME_SIZE] = "Towns";
    int32_t length = 0;
    // The text buffer is optional: with null the definition is still loaded and its length
    // reported.
    void* definition = Bound().LoadLookupDefn(h, "Spare", name, nullptr, &length);
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(2, length);
    EXPECT_EQ(PVAPI_OK, Bound().DeleteLookup(h, "Spare", "Towns"));
    EXPECT_EQ(PVAPI_OK, Bound().DeleteGroup(h, "Spare"));
    EXPECT_EQ(-1, Bound().DeleteGroup(h, "Spare"));
}

PVAPI_DATAFORMAT_T Format(const char* key, int16_t value16, int32_t value32, double scale)
{
    PVAPI_DATAFORMAT_T record;
    // The record is sent and compared as raw bytes, so padding and unset fields must be zero for
    // the comparison to hold.
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.key, key);
    std::strcpy(record.database, "Sales");
    record.value16 = value16;
    record.value8a = -1;
    record.value32 = value32;
    std::strcpy(record.text31, "#,##0.00");
    // Copying bytes avoids an access through a double pointer at offset 212, which is not a
    // multiple of 8.
    std::memcpy(reinterpret_cast<char*>(&record) + 212, &scale, sizeof scale);
    return record;
}

TEST_F(Exports, DataFormatsGoAndComeBackInBothKeyModes)
{
    const PVAPI_HANDLE h = Open();
    const PVAPI_DATAFORMAT_T saved[] = {Format("Default_Formatting\x1D", 2, 7, 1.0), Format("Amount\x1DRegion", -3, 70000, 2.5)};
    ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveDatabaseFormats(h, "Sales", saved, 2));
    // The array goes out as one binary item in the memory layout of the structure, with the number
    // of records as text beside it.
    EXPECT_EQ(Composite("SM", "Sales\x11" "2\x03", {std::string(reinterpret_cast<const char*>(saved), sizeof saved)}),
              Last("SM").plain);
    struct Mode {
        int32_t keyMode;
        std::vector<std::string> keys;
    };
    // Mode 1 splits keys at 0x1D and gives each non-empty part a record of its own: the first key
    // yields one and the second two, so two saved records come back as three.
    const Mode modes[] = {{0, {"Default_Formatting\x1D", "Amount\x1DRegion"}},
                          {0x100, {"Default_Formatting\x1D", "Amount\x1DRegion"}}, // only the low byte counts
                          {1, {"Default_Formatting", "Amount", "Region"}}};
    for (const Mode& mode : modes) {
        PVAPI_DATAFORMAT_T* records = nullptr;
        int32_t count = 0;
        ASSERT_EQ(PVAPI_OK, Bound().PVAPILoadDatabaseFormats(h, &records, &count, mode.keyMode));
        ASSERT_EQ(mode.keys.size(), static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            EXPECT_EQ(mode.keys[static_cast<size_t>(i)], records[i].key) << mode.keyMode;
        // The record at index 1 comes from the Amount format in each mode, so the same checks
        // serve all three. Negative and large numbers show that sign and width survive.
        EXPECT_EQ(-3, int{records[1].value16});
        EXPECT_EQ(70000, int32_t{records[1].value32});
        EXPECT_EQ(-1, int{records[1].value8a});
        EXPECT_STREQ("#,##0.00", records[1].text31);
        EXPECT_EQ(0, std::memcmp(reinterpret_cast<const char*>(&saved[1]) + 212, reinterpret_cast<char*>(&records[1]) + 212, 8));
        EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, records));
    }
    // Saving no records replaces the earlier ones, so the load that follows succeeds with a count
    // of 0.
    ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveDatabaseFormats(h, "Sales", nullptr, 0));
    PVAPI_DATAFORMAT_T* records = nullptr;
    int32_t count = -1;
    ASSERT_EQ(PVAPI_OK, Bound().PVAPILoadDatabaseFormats(h, &records, &count, 0));
    EXPECT_EQ(0, count);
}

// Runs one command; its reply records (freed).
std::vector<ReplyRecord> RunCommand(PVAPI_HANDLE h, const std::string& record)
{
    void* reply = nullptr;
    int32_t length = 0;
    EXPECT_EQ(PVAPI_OK, Bound().RunKestrovaCommand(h, record.data(), static_cast<int32_t>(record.size()), &reply, &length));
    // The records are copied into strings, so the block can be freed straight away. A malformed
    // reply also gives an empty list, which is why callers check the size before indexing.
    std::vector<ReplyRecord> records = reply ? ReplyRecords(reply, length) : std::vector<ReplyRecord>{};
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, reply));
    return records;
}

TEST_F(Exports, AFolderListingComesAsRowsOverSeveralFields)
{
    const PVAPI_HANDLE h = Open();
    const std::vector<ReplyRecord> records = RunCommand(h, CommandRecord(1000, 2, {{0, "/Reports\x1D*.*"}}));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(1000u, records[0].code);
    ASSERT_EQ(2u, records[0].fields.size());
    const std::vector<std::string> first = Items(records[0].fields[0].bytes);
    // A field starts with its number of rows and of columns. Two rows of nine after these two
    // items make 20; the first row is at items 2 to 10 and the second starts at 11.
    ASSERT_EQ(2u + 2 * 9, first.size());
    EXPECT_EQ("2", first[0]);
    EXPECT_EQ("9", first[1]);
    EXPECT_EQ("q1.pdf", first[2]);
    EXPECT_EQ("/Reports", first[3]);
    EXPECT_EQ("1", first[5]);  // a file
    EXPECT_EQ("3", first[6]);  // read and write
    EXPECT_EQ("application/pdf", first[10]);
    EXPECT_EQ("sales.rpt", first[11]);
    EXPECT_EQ("", first[12]); // the same path as the row before
    // The next field has its own two leading items, so its first file name is again at index 2.
    EXPECT_EQ("stock.rpt", Items(records[0].fields[1].bytes)[2]);
}

TEST_F(Exports, EnvironmentValuesNameTheVersionAndTheRights)
{
    const PVAPI_HANDLE h = Open();
    const std::vector<ReplyRecord> records = RunCommand(h, CommandRecord(1700, 1, {{0, kUser}}));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(1700u, records[0].code);
    // Three rows of two columns, a name and its value. The two rights are those granted to DEMO on
    // the server's command line.
    EXPECT_EQ((std::vector<std::string>{"3", "2", "VERSION", "4.5.21", "CRT_SQ", "1", "CRT_MOD", "1"}),
              Items(records[0].fields.at(0).bytes));
}

TEST_F(Exports, AFileIsOpenedAndSavedAgainstItsCheck)
{
    const PVAPI_HANDLE h = Open();
    std::vector<ReplyRecord> opened = RunCommand(h, CommandRecord(2100, 1, {{0, "/Reports/stock.rpt"}}));
    ASSERT_EQ(1u, opened.size());
    ASSERT_EQ(2u, opened[0].fields.size());
    // The first field is the check that belongs to the contents just read; a later save has to
    // hand it back.
    const std::string check = opened[0].fields[0].bytes;
    EXPECT_EQ("Stock on hand\n", opened[0].fields[1].bytes);
    const auto save = [](const std::string& with) {
        // The items are the path, 16, the check, 0 and an empty one, joined by 0x1D. The contents
        // and the third field follow as fields of their own kinds.
        return CommandRecord(2200, 1, {{0, "/Reports/stock.rpt\x1D" "16\x1D" + with + "\x1D" "0\x1D\x1D"}, {1, "Stock counted\n"},
                                       {2, "<prop/>"}});
    };
    struct Step {
        std::string check;
        uint32_t code;
        std::string messageId;
    };
    // The order matters: the first save changes the file and so makes the same check stale for the
    // second step.
    const Step steps[] = {{check, 2200, ""},                         // as opened: saved
                          {check, 100, "MSG_ID_FILEMODIFIED"},        // stale now
                          {"", 100, "MSG_ID_OVERWRITE"},              // no check on an existing file
                          {"0", 2200, ""}};                           // "0" overwrites
    for (const Step& step : steps) {
        const std::vector<ReplyRecord> saved = RunCommand(h, save(step.check));
        ASSERT_EQ(1u, saved.size());
        // A refused save still returns PVAPI_OK from the call; the refusal is the record's code
        // 100, with the message id at item 4.
        EXPECT_EQ(step.code, saved[0].code) << step.check;
        if (step.code == 100) {
            EXPECT_EQ(step.messageId, Items(saved[0].fields.at(0).bytes).at(4));
        }
    }
    opened = RunCommand(h, CommandRecord(2100, 1, {{0, "/Reports/stock.rpt"}}));
    // The last step's contents are on the server now. The file stays changed for the rest of the
    // run, so no later test may expect the original text.
    EXPECT_EQ("Stock counted\n", opened.at(0).fields.at(1).bytes);
}

// The stand-in's own rules, as the library meets them.
TEST_F(Exports, TheServerKeepsRightsPerPathAndUserAndPathsInsideItsTree)
{
    // Gives the id at item 4 for a single record of code 100 and an empty string for anything
    // else, so a request that was granted fails the comparison.
    const auto messageId = [](const std::vector<ReplyRecord>& records) {
        return records.size() == 1 && records[0].code == 100 ? Items(records[0].fields.at(0).bytes).at(4) : "";
    };
    const PVAPI_HANDLE demo = Open();
    EXPECT_EQ("MSG_ID_NOACCESS", messageId(RunCommand(demo, CommandRecord(1000, 2, {{0, "/Private\x1D*.*"}}))));
    // A path that climbs out of the tree is a bad request, a different answer from the missing
    // right to an existing folder above.
    EXPECT_EQ("MSG_ID_BADREQUEST", messageId(RunCommand(demo, CommandRecord(2100, 1, {{0, "/Reports/../../catalog.txt"}}))));
    PVAPI_HANDLE admin = 0;
    ASSERT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("Main", &admin, 66));
    m_handles.push_back(admin);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPILogin(admin, "ADMIN", "admin"));
    // The listing DEMO was refused is answered for ADMIN, so the refusal depends on the user and
    // not on the path alone.
    const std::vector<ReplyRecord> owned = RunCommand(admin, CommandRecord(1000, 2, {{0, "/Private\x1D*.*"}}));
    ASSERT_EQ(1u, owned.size());
    EXPECT_EQ("secret.txt", Items(owned[0].fields.at(0).bytes).at(2));
    PVAPI_HANDLE viewer = 0;
    ASSERT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("Main", &viewer, 66));
    m_handles.push_back(viewer);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPILogin(viewer, "VIEWER", "view"));
    // Clears the list so that the comparison below sees the message of the refused save alone.
    TakeMessages();
    EXPECT_EQ(PVAPI_BAD_REPLY, Bound().SaveModelDefn(viewer, "V\x1D/v.sdm", kGroup, "", 0, nullptr));
    EXPECT_EQ(std::vector<std::string>{"1:Error: You may not change models or lookups"}, TakeMessages());
    const std::string save = CommandRecord(2200, 1, {{0, "/Reports/new.txt\x1D" "16\x1D\x1D" "0\x1D\x1D"}, {1, "x"}, {2, ""}});
    // VIEWER has no grants. Saving a model fails as a call, with a message, while the file command
    // succeeds as a call and carries the refusal in its reply.
    EXPECT_EQ("MSG_ID_NOACCESS", messageId(RunCommand(viewer, save)));
}

TEST_F(Exports, AStatusOfMinusTwoFailsWithTheServersMessage)
{
    const PVAPI_HANDLE h = Open();
    Server().SetPlan("--fault status --reply 4"); // the greeting, CN, LI, then SA
    PVAPI_HANDLE faulted = Open();
    EXPECT_EQ(PVAPI_BAD_REPLY, Bound().SaveModelDefn(faulted, "A\x1D/a.sdm", kGroup, "", 0, nullptr));
    EXPECT_EQ(std::vector<std::string>{"1:Error: A general exception occurred"}, TakeMessages());
    // The instance opened before the plan was set is not touched by it, so the same save goes
    // through there.
    EXPECT_EQ(PVAPI_OK, Bound().SaveModelDefn(h, "A\x1D/a.sdm", kGroup, "", 0, nullptr));
}

TEST_F(Exports, AReplyWithAnotherNumberOfFieldsFails)
{
    // The model is saved while the plan is still empty, so that the deletion below has something
    // to delete. Each Open() after the plan makes a connection of its own, whose fourth reply is
    // the faulty one.
    ASSERT_EQ(PVAPI_OK, Bound().SaveModelDefn(Open(), "B\x1D/b.sdm", kGroup, "", 0, nullptr));
    Server().SetPlan("--fault fields --reply 4");
    EXPECT_EQ(PVAPI_FIELD_COUNT, Bound().SaveModelDefn(Open(), "A\x1D/a.sdm", kGroup, "", 0, nullptr));
    EXPECT_EQ(-1, Bound().DeleteModel(Open(), kGroup, "B")); // deleted, but the reply is not the one expected
    // The library finds the wrong field count itself; the server sent no error text, so no message
    // is expected.
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Exports, BlobsAreSavedListedLoadedAndDeletedPerUserAndType)
{
    const PVAPI_HANDLE h = Open();
    // The length 13 is given because the data starts with a zero byte: 1 + 6 + 2 + 4. It also
    // holds DC1 and ETX, which are allowed in a binary item though refused in a name.
    const std::string data("\0binary\x11\x03" "data", 13);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveBlob(h, 3, "Pins", static_cast<int32_t>(data.size()), data.data()));
    EXPECT_EQ(Composite("SB", "3\x11Pins\x03", {data}), Last("SB").plain);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveBlob(h, 3, std::string(60, 'n').c_str(), 1, "x"));
    ASSERT_EQ(PVAPI_OK, Bound().PVAPISaveBlob(h, 0, "Board", 1, "b"));

    int16_t count = -1;
    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, Bound().PVAPIGetBlobNames(h, 3, &count, &names));
    EXPECT_EQ(Plain("\x02" "BN\x11" "3\x03"), Last("BN").plain);
    ASSERT_EQ(2, count);
    EXPECT_STREQ("Pins", names);
    EXPECT_EQ(std::string(50, 'n'), names + PVAPI_BLOB_NAME_SIZE) << "slots of 51 bytes, the name cut to 50";

    int32_t length = -1;
    void* loaded = nullptr;
    ASSERT_EQ(PVAPI_OK, Bound().PVAPIGetBlob(h, 3, "Pins", &length, &loaded));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(data, std::string(static_cast<const char*>(loaded), static_cast<size_t>(length)));
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIFree(h, loaded));
    // A missing object is not an error: the call succeeds, with a null pointer and length 0, so
    // callers must look at the pointer.
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIGetBlob(h, 2, "Pins", &length, &loaded)) << "another type";
    EXPECT_EQ(nullptr, loaded);
    EXPECT_EQ(0, length);

    // Another user has objects of his own.
    PVAPI_HANDLE viewer = 0;
    ASSERT_EQ(PVAPI_OK, Bound().KvlPVAPIInit("Main", &viewer, 66));
    m_handles.push_back(viewer);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPILogin(viewer, "VIEWER", "view"));
    // A made-up pointer that is never followed; it shows that an empty list sets names to null.
    names = reinterpret_cast<char*>(1);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPIGetBlobNames(viewer, 3, &count, &names));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, names);

    EXPECT_EQ(PVAPI_OK, Bound().PVAPIDeleteBlob(h, 3, "Pins"));
    // The first field is 0 for one named object and 1 for a whole type, where the name is left
    // empty.
    EXPECT_EQ(Plain("\x02" "DB\x11" "0\x11" "3\x11" "Pins\x03"), Last("DB").plain);
    EXPECT_EQ(PVAPI_BAD_VALUE, Bound().PVAPIDeleteBlob(h, 3, "Pins")) << "nothing deleted";
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIDeleteBLOBType(h, 3));
    EXPECT_EQ(Plain("\x02" "DB\x11" "1\x11" "3\x11\x03"), Last("DB").plain);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPIGetBlobNames(h, 3, &count, &names));
    EXPECT_EQ(0, count);
    ASSERT_EQ(PVAPI_OK, Bound().PVAPIGetBlobNames(h, 0, &count, &names));
    EXPECT_EQ(1, count) << "other types stay";
    // Removes the remaining object, so that this user is left with none of the test's objects.
    EXPECT_EQ(PVAPI_OK, Bound().PVAPIDeleteBLOBType(h, 0));
    const size_t before = FrameCount();
    EXPECT_EQ(PVAPI_SEND_FAILED, Bound().PVAPISaveBlob(h, 0, "a\x11" "b", 1, "x")) << "a DC1 is refused unsent";
    EXPECT_EQ(before, FrameCount());
}

TEST_F(Exports, EndingAnInstanceFreesEveryBlockItHandedOut)
{
    PVAPI_HANDLE h = Open();
    int32_t count = 0, size = 0;
    char* names = nullptr;
    ASSERT_EQ(PVAPI_OK, Bound().ListGroups(h, kUser, &count, 0, &size, &names));
    // The second call overwrites the pointer to the first block, which only ending the instance
    // can still free.
    ASSERT_EQ(PVAPI_OK, Bound().ListGroups(h, kUser, &count, 0, &size, &names));
    EXPECT_EQ(PVAPI_OK, Bound().PVAPITerm(h));
    // The instance is looked up first and is gone, so the answer is PVAPI_NO_INSTANCE and not
    // PVAPI_NOT_HANDED_OUT.
    EXPECT_EQ(PVAPI_NO_INSTANCE, Bound().PVAPIFree(h, names));
    // The handle has been ended here, so TearDown must not end it again.
    m_handles.clear();
}

} // namespace

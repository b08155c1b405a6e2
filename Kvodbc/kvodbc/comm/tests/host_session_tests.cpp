// Host commands against the host stand-in on loopback: sign-on, server
// values, host commands and rows from its library databases, with replies
// read plain and run-length coded in small continued blocks.
#include "comm_fixtures.h"
#include "kvo_texts.h"
#include "test_environment.h"
#include "ycommands.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "yrouterlist.h"
#include "ytcpip.h"
#include "ytcprouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace commtest;

namespace {

// The parameter picks the form of the host's replies: false leaves them plain, true starts the
// host with --split=23. Each test body must hold for both.
class HostSession : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        host = std::make_unique<HostStandIn>(GetParam() ? std::vector<std::string>{"--split=23"}
                                                        : std::vector<std::string>{});
        if (!host->running())
            GTEST_SKIP() << "kvhost is not built beside the tests";
        comm = std::make_unique<YTcpIp>(static_cast<YTcpRouterBase*>(YRouterList::Create(YRouterList::kTcpIp)),
                                        "127.0.0.1", host->port(), 32768);
        comm->Open(nullptr, nullptr);
        ASSERT_EQ(comm->GetError(), 0);
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp skipped or failed, when `comm` may still be null or not
        // open.
        if (comm && comm->IsOpen())
            comm->Close();
    }

    // Sign-on as the driver does it: a batched set-value, then the
    // initialize request with its reply deferred, read by a results reader.
    void SignOn()
    {
        // `commit.value` points to this object, so it has to outlive the Execute call. The two
        // bytes are the value 1, high byte first.
        YShort level(kTypeHostNumber);
        uint8_t one[] = {0x00, 0x01};
        level.SetData(2, one, false);
        YCmdSetValue commit(&env, comm.get());
        commit.name.Assign("COMMIT_LEVEL");
        commit.value = &level;
        // The set-value is only held back here. It travels with the initialize request, the next
        // one that is sent.
        commit.SetMode(YCmdObject::kDoNotSend);
        commit.Execute(nullptr);
        YCmdInitialize init(&env, comm.get());
        init.SetProtocolLevel(3.0);
        init.SetServerValue(2);
        init.applicationName.Assign("COMMTEST");
        init.user.Assign("tester");
        init.password.Assign("secret");
        // Execute returns without reading the reply, which stays on the conversation until
        // `results` takes it. No other command may come between the two.
        init.SetMode(YCmdObject::kDeferReply);
        init.Execute(nullptr);
        YCmdResults results(&env, comm.get());
        results.Execute(nullptr);
        ASSERT_FALSE(results.Status() & (YCmdObject::kExchangeFailed | YCmdObject::kErrorFiled));
        ASSERT_TRUE(results.Status() & YCmdObject::kServerAttributes);
        EXPECT_DOUBLE_EQ(results.ProtocolLevel(), 3.0);
        ASSERT_NE(results.NamedValues(), nullptr);
        // The list counts from 1, so the loop includes Count() itself.
        for (int16_t i = 1; i <= results.NamedValues()->Count(); ++i) {
            auto* f = static_cast<YField*>(results.NamedValues()->At(i));
            char name[64], value[64];
            f->GetName(name, sizeof name);
            f->GetText(value, sizeof value);
            serverValues[name] = value;
        }
    }

    // Runs SQL that returns no rows: prepare and execute in one block.
    void Run(int16_t number, const char* sql)
    {
        YCmdPrepare prepare(&env, comm.get());
        // The same number here and in `execute` ties the two requests together. The callers'
        // negative numbers become high unsigned ones: -1 is 65,535 and -2 is 65,534.
        prepare.statementOption = static_cast<uint16_t>(number);
        prepare.statementText.Assign(sql);
        prepare.SetMode(YCmdObject::kDoNotSend);
        prepare.Execute(nullptr);
        YCmdExecute execute(&env, comm.get());
        execute.statementNumber = static_cast<uint16_t>(number);
        // This Execute sends the held prepare along with its own request and reads the reply, so
        // an error in the SQL shows up in its status.
        execute.Execute(nullptr);
        ASSERT_FALSE(execute.Status() & (YCmdObject::kExchangeFailed | YCmdObject::kErrorFiled)) << sql;
    }

    std::unique_ptr<HostStandIn> host;
    // Declared after `host`, so it is destroyed first and the conversation is gone before the host
    // it talks to.
    std::unique_ptr<YTcpIp> comm;
    TestEnvironment env;
    std::map<std::string, std::string> serverValues;
};

} // namespace

TEST_P(HostSession, SignOnValuesAndCommands)
{
    SignOn();
    // SignOn sent the user in lower case; the host reports it in capitals.
    EXPECT_EQ(serverValues[KvoTextById(kvotext::ValueUserName)], "TESTER");
    EXPECT_EQ(serverValues[KvoTextById(kvotext::ValueServerJob)].size(), 26u);

    YCmdGetValue get(&env, comm.get());
    get.name.Assign("COMMIT_LEVEL");
    get.Execute(nullptr);
    ASSERT_TRUE(get.Status() & YCmdObject::kRowsInRecord);
    // Taking the record passes it to the test, which deletes it below.
    YRecord* record = get.TakeFirstRecord();
    ASSERT_NE(record, nullptr);
    // The record stands before its first row, so NextRow must come before a field is read.
    ASSERT_TRUE(record->NextRow());
    // This is the 1 that SignOn set in its held request, so it shows that the batched command
    // reached the host.
    EXPECT_EQ(record->Field(1)->GetShort(), 1);
    delete record;

    YCmdCommand create(&env, comm.get());
    create.commandText.Assign("CRTLIB LIB(SALES)");
    create.Execute(nullptr);
    EXPECT_FALSE(create.Status() & YCmdObject::kErrorFiled);
    EXPECT_STREQ(create.resultText.Text(), "Library SALES created.");
    YCmdCommand again(&env, comm.get());
    // Names the same library without the LIB keyword. The host must read both forms alike for this
    // to fail as a duplicate, with native code 2111.
    again.commandText.Assign("CRTLIB SALES");
    again.Execute(nullptr);
    EXPECT_TRUE(again.Status() & YCmdObject::kErrorFiled);
    ASSERT_FALSE(env.posted.empty());
    EXPECT_EQ(env.posted.back().native, 2111);

    YCmdGetXLTbl table(&env, comm.get());
    table.sourceCodePage = 850;
    table.targetCodePage = 37;
    table.Execute(nullptr);
    ASSERT_TRUE(table.Status() & YCmdObject::kTranslationTable);
    // The table is indexed by the source byte: 'A' is 0x41 in code page 850 and 0xC1 in code page
    // 37.
    EXPECT_EQ(table.TranslationTable()['A'], 0xC1);
}

TEST_P(HostSession, RowsFromTheLibraryDatabase)
{
    SignOn();
    YCmdCommand create(&env, comm.get());
    create.commandText.Assign("CRTLIB STOCK");
    create.Execute(nullptr);
    Run(-1, "CREATE TABLE STOCK.ITEMS (ID INTEGER, NAME VARCHAR(30))");
    // The recursive query counts from 1 to 3000, so one statement fills the table with known ids
    // and names.
    Run(-2,
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 3000) "
        "INSERT INTO STOCK.ITEMS SELECT I, 'item number ' || I FROM N");
    // The last code posted by the server is the number of rows inserted.
    EXPECT_EQ(env.serverCodes.back(), 3000);

    YCmdPrepare prepare(&env, comm.get(), 19);
    prepare.statementOption = 1;
    prepare.statementText.Assign("SELECT ID, NAME FROM STOCK.ITEMS ORDER BY ID");
    prepare.Execute(nullptr);
    ASSERT_TRUE(prepare.Status() & YCmdObject::kRecordLayout);
    // Owns the record for the whole test. Each fetch below fills this same one through a plain
    // pointer.
    std::unique_ptr<YRecord> layout(prepare.TakeFirstRecord());
    ASSERT_EQ(layout->FieldCount(), 2);

    YCmdOpenCsr open(&env, comm.get());
    open.cursorNumber = 1;
    open.Execute(nullptr);
    ASSERT_FALSE(open.Status() & YCmdObject::kErrorFiled);

    // Block fetches read by a deferred reader into the statement's record.
    int32_t seen = 0, sum = 0;
    std::string last;
    // 3000 rows at 1000 a fetch should take three rounds and one more to learn of the end. The
    // bound of ten keeps a missing end of data from looping forever, and a posted error stops the
    // loop at once.
    for (int round = 0; round < 10 && !(env.posted.size()); ++round) {
        YCmdFetch fetch(&env, comm.get());
        fetch.cursorNumber = 1;
        fetch.rowCount = 1000;
        fetch.SetMode(YCmdObject::kDeferReply);
        fetch.Execute(nullptr);
        YCmdResults rows(&env, comm.get());
        rows.resultRecord = layout.get();
        rows.Execute(nullptr);
        ASSERT_FALSE(rows.Status() & YCmdObject::kExchangeFailed);
        // Leaves before any rows are read, so a row that arrived together with the end of data
        // would be missing from the count below.
        if (rows.Status() & YCmdObject::kEndOfData)
            break;
        auto readAll = [&](YRecord& r) {
            while (r.NextRow()) {
                ++seen;
                sum += r.Field(1)->GetLong();
                char text[64];
                r.Field(2)->GetText(text, sizeof text);
                last = text;
            }
        };
        readAll(*layout);
        // Rows that did not go into the statement's record come in further ones. The list may be
        // null, and it counts from 1.
        if (YList* more = rows.Records())
            for (int16_t i = 1; i <= more->Count(); ++i)
                readAll(*static_cast<YRecord*>(more->At(i)));
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(env.posted.empty()) << env.posted.front().text;
    EXPECT_EQ(seen, 3000);
    // The count alone would miss one row read twice and another skipped. The sum of the ids,
    // 4,501,500, catches that.
    EXPECT_EQ(sum, 3000 * 3001 / 2);
    EXPECT_EQ(last, "item number 3000");
}

// Bool() yields false and true, so the tests above run once with plain and once with split
// replies.
INSTANTIATE_TEST_SUITE_P(PlainAndSplit, HostSession, ::testing::Bool());

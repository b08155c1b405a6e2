// Golden request bytes of every command class, captured by a loopback peer.
#include "comm_fixtures.h"
#include "test_environment.h"
#include "ycommands.h"
#include "ydescriptorarea.h"
#include "yrecord.h"
#include "yrouterlist.h"
#include "ytcpip.h"
#include "ytcprouter.h"
#include "ytext.h"
#include "ynumeric.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/socket.h>

using namespace commtest;

namespace {

// Runs `build` to make and execute one command on an open conversation
// (reply deferred, so nothing is read) and returns the block the peer got.
std::vector<uint8_t> Capture(const std::function<std::unique_ptr<YCmdObject>(TestEnvironment&, YComm&)>& build,
                             uint32_t* number = nullptr)
{
    // Declared outside the inner scope because the peer's thread fills it. Leaving that scope
    // joins the thread, so the block is complete before it is looked at below.
    std::vector<uint8_t> block;
    {
        ScriptedPeer peer([&](int fd) {
            block = ReadRequestBlock(fd);
            uint8_t wait;
            // Waiting for one more byte keeps the connection open while the command finishes. The
            // wait ends when the client closes.
            ReadExactly(fd, &wait, 1);
        });
        auto* router = static_cast<YTcpRouterBase*>(YRouterList::Create(YRouterList::kTcpIp));
        YTcpIp comm(router, "127.0.0.1", peer.port(), 8192);
        comm.Open(nullptr, nullptr);
        TestEnvironment env;
        std::unique_ptr<YCmdObject> command = build(env, comm);
        // The number is read after the command has run, so the caller can build the header it
        // expects around it.
        if (number)
            *number = command->RequestNumber();
        EXPECT_TRUE(env.posted.empty()) << env.posted.front().text;
        // Closing ends the peer's wait for one more byte; the peer's destructor, which joins that
        // thread, runs after this.
        comm.Close();
    }
    // The block head, then the request.
    if (block.size() < 4)
        return {};
    // The four bytes of the block head are dropped, so offsets in the tests count from the start
    // of the request itself.
    return std::vector<uint8_t>(block.begin() + 4, block.end());
}

// Takes any command class and returns it as the base pointer that Capture wants. The mode must be
// set before Execute, since the scripted peer sends no reply that could be read.
template <class C>
std::unique_ptr<YCmdObject> Deferred(std::unique_ptr<C> command)
{
    command->AddMode(YCmdObject::kDeferReply);
    command->Execute(nullptr);
    return command;
}

// The eight bytes that open each request: length, kind and number, all high byte first. The length
// counts these eight bytes too, so a request without data has length 8. The casts are needed
// because a uint32_t may not narrow to int inside braces.
std::vector<uint8_t> Header(uint16_t length, uint16_t kind, uint32_t number)
{
    return Bytes({length >> 8, length & 0xFF, kind >> 8, kind & 0xFF, static_cast<int>(number >> 24),
                  static_cast<int>((number >> 16) & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                  static_cast<int>(number & 0xFF)});
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(CommandRequests, FixedLayouts)
{
    uint32_t n = 0;
    std::vector<uint8_t> table = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdGetXLTbl>(&env, &comm);
            c->sourceCodePage = 850;
            c->targetCodePage = 37;
            return Deferred(std::move(c));
        },
        &n);
    // 0x0352 is 850 and 0x0025 is 37, the two code pages set above; the word between them comes
    // from the command itself. Eight header bytes and three words make 14.
    EXPECT_EQ(table, Join(Header(14, 17, n), Bytes({0x03, 0x52, 0x01, 0x51, 0x00, 0x25})));

    std::vector<uint8_t> reset = Capture(
        [](TestEnvironment& env, YComm& comm) { return Deferred(std::make_unique<YCmdResetCnct>(&env, &comm)); }, &n);
    EXPECT_EQ(reset, Header(8, 27, n));

    // These three kinds share one layout, the header and a single word of 1. For kind 22 that word
    // is the cursor number set here, while commit and rollback supply it themselves.
    struct OneWord {
        uint16_t kind;
        std::function<std::unique_ptr<YCmdObject>(TestEnvironment&, YComm&)> make;
    } words[] = {
        {7, [](TestEnvironment& e, YComm& c) { return Deferred(std::make_unique<YCmdCommit>(&e, &c)); }},
        {8, [](TestEnvironment& e, YComm& c) { return Deferred(std::make_unique<YCmdRollback>(&e, &c)); }},
        {22,
         [](TestEnvironment& e, YComm& c) {
             auto cmd = std::make_unique<YCmdCloseCsr>(&e, &c);
             cmd->cursorNumber = 1;
             return Deferred(std::move(cmd));
         }},
    };
    for (const OneWord& w : words) {
        std::vector<uint8_t> got = Capture(w.make, &n);
        EXPECT_EQ(got, Join(Header(10, w.kind, n), Bytes({0x00, 0x01}))) << w.kind;
    }

    std::vector<uint8_t> fetch = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdFetch>(&env, &comm);
            c->cursorNumber = 3;
            c->rowCount = 0;
            return Deferred(std::move(c));
        },
        &n);
    // A row count of 0 goes out as 1 under kind 5.
    EXPECT_EQ(fetch, Join(Header(16, 5, n), Bytes({0x00, 0x03, 0, 0, 0, 1, 0, 0})));
    std::vector<uint8_t> block = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdFetch>(&env, &comm);
            c->cursorNumber = 3;
            c->rowCount = 500;
            return Deferred(std::move(c));
        },
        &n);
    // With 500 rows the same class changes its kind from 5 to 21, and the count goes out as
    // 0x01F4.
    EXPECT_EQ(block, Join(Header(16, 21, n), Bytes({0x00, 0x03, 0, 0, 0x01, 0xF4, 0, 0})));
}

TEST(CommandRequests, TextsGoOutInTheHostCodePage)
{
    uint32_t n = 0;
    std::vector<uint8_t> get = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdGetValue>(&env, &comm);
            c->name.Assign("AB");
            return Deferred(std::move(c));
        },
        &n);
    // Each text is a two-byte length and its EBCDIC characters: AB becomes 0x00, 0x02, 0xC1, 0xC2.
    EXPECT_EQ(get, Join(Header(12, 14, n), Bytes({0x00, 0x02, 0xC1, 0xC2})));

    // A 16-bit value and a variable text value.
    YShort level(kTypeHostNumber);
    uint8_t two[] = {0x00, 0x02};
    level.SetData(2, two, false);
    std::vector<uint8_t> set = Capture(
        [&](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdSetValue>(&env, &comm);
            c->name.Assign("AB");
            c->value = &level;
            return Deferred(std::move(c));
        },
        &n);
    // The last two bytes are the value 2 itself. A fixed-size value has no length word before it.
    EXPECT_EQ(set, Join(Header(14, 10, n), Bytes({0x00, 0x02, 0xC1, 0xC2, 0x00, 0x02})));
    YEbcdic library(10, nullptr, false, true);
    uint8_t lib[] = {0xD3, 0xC9, 0xC2};
    library.SetData(3, lib, false);
    std::vector<uint8_t> setText = Capture(
        [&](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdSetValue>(&env, &comm);
            c->name.Assign("A");
            c->value = &library;
            return Deferred(std::move(c));
        },
        &n);
    // The variable text does carry a length word, 0x0003, ahead of its three bytes. The bytes were
    // already EBCDIC and go out unchanged.
    EXPECT_EQ(setText, Join(Header(16, 10, n), Bytes({0x00, 0x01, 0xC1, 0x00, 0x03, 0xD3, 0xC9, 0xC2})));

    std::vector<uint8_t> command = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdCommand>(&env, &comm);
            c->commandText.Assign("CRTLIB A");
            return Deferred(std::move(c));
        },
        &n);
    EXPECT_EQ(command, Join(Header(18, 18, n), Bytes({0x00, 0x08, 0xC3, 0xD9, 0xE3, 0xD3, 0xC9, 0xC2, 0x40, 0xC1})));

    std::vector<uint8_t> connect = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdConnect>(&env, &comm);
            c->database.Assign("D");
            c->user.Assign("U");
            return Deferred(std::move(c));
        },
        &n);
    // The third text was not assigned and still takes its place as a zero length word, which gives
    // 8 + 3 + 3 + 2 = 16.
    EXPECT_EQ(connect, Join(Header(16, 13, n), Bytes({0x00, 0x01, 0xC4, 0x00, 0x01, 0xE4, 0x00, 0x00})));

    std::vector<uint8_t> end = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdEndJob>(&env, &comm);
            c->jobName.Assign("QZDASOINIT");
            c->immediate = true;
            return Deferred(std::move(c));
        },
        &n);
    // Two blank-padded fields without length words follow the header: the job name in 26 bytes (8
    // to 33) and the option in 10 (34 to 43), so 8 + 26 + 10 = 44.
    ASSERT_EQ(end.size(), 44u);
    EXPECT_EQ(std::vector<uint8_t>(end.begin(), end.begin() + 8), Header(44, 29, n));
    EXPECT_EQ(end[8], 0xD8);   // Q
    EXPECT_EQ(end[33], 0x40);  // blank padding of the job name
    EXPECT_EQ(std::vector<uint8_t>(end.begin() + 34, end.end()),
              Bytes({0x5C, 0xC9, 0xD4, 0xD4, 0xC5, 0xC4, 0x40, 0x40, 0x40, 0x40}));  // *IMMED
}

// Checks how a null, a number given as text and the word "null" differ on the wire. Each parameter
// is its name with a length, an indicator word, a value length and the value.
TEST(CommandRequests, StoredProcedureParameters)
{
    uint32_t n = 0;
    std::vector<uint8_t> call = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdStoredProc>(&env, &comm);
            c->collection.Assign("L");
            c->procedure.Assign("P");
            c->AddNullParameter("X");
            c->AddParameter("Y", "1");
            c->AddParameter("Z", "null");  // a text, never SQL null
            return Deferred(std::move(c));
        },
        &n);
    // X is null, with indicator 0xFFFF and value length 0. Y and Z have indicator 0 and go out as
    // EBCDIC text, so the word "null" is four ordinary characters. The body is 38 bytes, the whole
    // request 46.
    std::vector<uint8_t> body = Bytes({0x00, 0x00,                          // database
                                       0x00, 0x01, 0xD3,                    // collection
                                       0x00, 0x01, 0xD7,                    // procedure
                                       0x00, 0x01, 0x00, 0x03,              // 1, three parameters
                                       0x00, 0x01, 0xE7, 0xFF, 0xFF, 0x00, 0x00,
                                       0x00, 0x01, 0xE8, 0x00, 0x00, 0x00, 0x01, 0xF1,
                                       0x00, 0x01, 0xE9, 0x00, 0x00, 0x00, 0x04, 0x95, 0xA4, 0x93, 0x93});
    EXPECT_EQ(call, Join(Header(static_cast<uint16_t>(8 + body.size()), 12, n), body));

    std::vector<uint8_t> ext = Capture(
        [](TestEnvironment& env, YComm& comm) {
            return Deferred(std::make_unique<YCmdExtStoredProc>(&env, &comm, "P", 201));
        },
        &n);
    // The constructor's 201 leads the body as 0x00C9. Database and collection are empty, the
    // procedure is P, and the last word is a parameter count of 0, which makes 8 + 13 = 21 bytes.
    EXPECT_EQ(ext, Join(Header(21, 24, n), Bytes({0x00, 0xC9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xD7, 0x00,
                                                  0x01, 0x00, 0x00})));
}

TEST(CommandRequests, PrepareShrinksToItsLimit)
{
    uint32_t n = 0;
    std::vector<uint8_t> small = Capture(
        [](TestEnvironment& env, YComm& comm) {
            // The third argument becomes the kind in the request header, as the comparison below
            // shows.
            auto c = std::make_unique<YCmdPrepare>(&env, &comm, 19);
            c->statementOption = 1;
            c->statementText.Assign("A");
            c->entries.assign(10, 0x11);
            c->tree = {0x22, 0x33};
            return Deferred(std::move(c));
        },
        &n);
    std::vector<uint8_t> body = Bytes({0x00, 0x01, 0x00, 0x01, 0xC1, 0x00, 0x01});
    body.insert(body.end(), 10, 0x11);
    // The length word before the tree counts itself, so two tree bytes give 4.
    body.insert(body.end(), {0x00, 0x04, 0x22, 0x33});
    EXPECT_EQ(small, Join(Header(static_cast<uint16_t>(8 + body.size()), 19, n), body));

    // A tree that would pass 32,760 bytes goes out as its length word alone.
    std::vector<uint8_t> big = Capture([](TestEnvironment& env, YComm& comm) {
        auto c = std::make_unique<YCmdPrepare>(&env, &comm);
        c->statementText.Assign("A");
        c->entries.assign(100, 0x11);
        c->tree.assign(32700, 0x44);
        return Deferred(std::move(c));
    });
    // Header 8, option 2, text 3, a word of 2, entries 100 and the tree's length word 2 make 117.
    // With the 32,700 tree bytes it would have been 32,817, past the limit. The entries stay; the
    // tree is what gives way.
    ASSERT_EQ(big.size(), 8u + 2 + 3 + 2 + 100 + 2);
    // The length word counts itself, so an absent tree reads as 2, not 0.
    EXPECT_EQ(std::vector<uint8_t>(big.end() - 2, big.end()), Bytes({0x00, 0x02}));
}

TEST(CommandRequests, InitializeCutsItsTexts)
{
    uint32_t n = 0;
    std::vector<uint8_t> init = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdInitialize>(&env, &comm);
            c->SetProtocolLevel(3.0);
            c->SetServerValue(2);
            c->updateSwitch = 1;
            c->applicationName.Assign("APP");
            c->user.Assign("ABCDEFGHIJKLMNOP");  // cut to 10
            c->clientText.Assign("");
            return Deferred(std::move(c));
        },
        &n);
    // The level 3.0 leads as an eight-byte IEEE double, high byte first: 0x4008 and six zero
    // bytes. The server value 2 and the update switch 1 follow, with four zero bytes between them.
    std::vector<uint8_t> body = Bytes({0x40, 0x08, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0, 0, 0, 0, 0x00, 0x01,
                                       0x00, 0x03, 0xC1, 0xD7, 0xD7,  // application
                                       0x00, 0x00,                    // version
                                       0x00, 0x0A, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // password, workstation, text
                                       0x00, 0x01, 0x40});                  // new password: one blank
    // 38 is the header (8), the fixed part (16) and seven length words (14). The texts add 3 for
    // the application, 10 for the cut user and 1 for the blank new password, 52 in all.
    EXPECT_EQ(init, Join(Header(static_cast<uint16_t>(38 + 3 + 10 + 1), 15, n), body));
}

TEST(CommandRequests, ValueRowsAndRowBlocks)
{
    // A record of a nullable SMALLINT and a variable EBCDIC text.
    YRecord parameters(2);
    auto* number = new YShort(kTypeHostNumber, 5, 0, nullptr, true);
    uint8_t seven[] = {0x00, 0x07};
    number->SetData(2, seven, false);
    auto* text = new YEbcdic(8, nullptr, false, true);
    uint8_t ab[] = {0xC1, 0xC2};
    text->SetData(2, ab, false);
    // Both fields are set with 0 as their place, and the rows below show that they line up in the
    // order of these calls, number first.
    parameters.SetField(number, 0);
    parameters.SetField(text, 0);
    // Row length word 2, null indicator 2, number 2, text length word 2 and text 2. The text is
    // not nullable and has no indicator.
    EXPECT_EQ(YCmdValuesLength(parameters, 0), 2 + 2 + 2 + 2 + 2);
    std::vector<uint8_t> row;
    ASSERT_TRUE(YCmdWriteValues(row, parameters, 0, nullptr));
    EXPECT_EQ(row, Bytes({0x00, 0x0A, 0x00, 0x00, 0x00, 0x07, 0x00, 0x02, 0xC1, 0xC2}));
    std::vector<uint8_t> first;
    // A count of 1 writes the first field alone, and the row length shrinks to 2 + 2 + 2 = 6. The
    // count 0 used before stands for all fields.
    ASSERT_TRUE(YCmdWriteValues(first, parameters, 1, nullptr));
    EXPECT_EQ(first, Bytes({0x00, 0x06, 0x00, 0x00, 0x00, 0x07}));

    uint32_t n = 0;
    std::vector<uint8_t> open = Capture(
        [&](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdOpenCsr>(&env, &comm);
            c->cursorNumber = 1;
            c->parameters = &parameters;
            return Deferred(std::move(c));
        },
        &n);
    std::vector<uint8_t> body = Join(Bytes({0x00, 0x01, 0x00, 0x04, 0x00, 0x00}), row);
    EXPECT_EQ(open, Join(Header(static_cast<uint16_t>(8 + body.size()), 20, n), body));

    YRecord rows(2);
    ASSERT_GT(rows.AppendRow(parameters), 0);
    ASSERT_GT(rows.AppendRow(parameters), 0);
    std::vector<uint8_t> execute = Capture(
        [&](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdExecute>(&env, &comm);
            c->statementNumber = 0xFFFF;
            c->parameterRows = &rows;
            return Deferred(std::move(c));
        },
        &n);
    // The word after the statement number is the row count, 2. The rows follow back to back, each
    // with its own length word.
    body = Join(Join(Bytes({0xFF, 0xFF, 0x00, 0x02}), row), row);
    EXPECT_EQ(execute, Join(Header(static_cast<uint16_t>(8 + body.size()), 6, n), body));
}

namespace {

// A descriptor area of fixed entries, as the statement's area writes it.
class FixedArea : public YDescriptorArea {
public:
    // A count of 0 or above 2 comes out as 2, the number of entries this area has; 1 stays 1. The
    // length and the written block both go by this result, so they agree.
    uint16_t EntryCount(uint16_t count) const override { return count == 0 || count >= 2 ? 2 : count; }
    uint16_t GetRequestLength(uint16_t count) const override { return static_cast<uint16_t>(4 + 17 * EntryCount(count)); }
    bool WriteToRequest(std::vector<uint8_t>& body, uint16_t count) const override
    {
        uint16_t n = EntryCount(count);
        // The block opens with its own length, these four bytes included, then the entry count.
        // Two entries give 4 + 34 = 38, still within the one byte used for it here.
        std::vector<uint8_t> block = Bytes({0, 4 + 17 * n, 0, n});
        // Entries are numbered from 1, and each starts with its length of 17.
        for (uint16_t i = 1; i <= n; ++i)
            block = Join(block, Bytes({0, 17, 0, i, 0x01, 0xF5, 0, 2, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0xC1}));
        // The block is added at the end, so whatever the command has already put in the body stays
        // in front of it.
        body.insert(body.end(), block.begin(), block.end());
        return true;
    }
};

} // namespace

TEST(CommandRequests, DescriptorParseTreeAndPreparedCall)
{
    FixedArea area;
    uint32_t n = 0;
    std::vector<uint8_t> describe = Capture(
        [&](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdSetDulDA>(&env, &comm);
            c->statementNumber = 0xFFFF;
            c->fieldCount = 1;
            c->area = &area;
            return Deferred(std::move(c));
        },
        &n);
    // One field gives a block of 4 + 17 = 21 bytes, the 0x0015 here. Ahead of it go the statement
    // number 0xFFFF and the field count 1.
    std::vector<uint8_t> body = Join(Bytes({0xFF, 0xFF, 0x00, 0x01, 0x00, 0x15, 0x00, 0x01}),
                                     Bytes({0, 17, 0, 1, 0x01, 0xF5, 0, 2, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0xC1}));
    EXPECT_EQ(describe, Join(Header(static_cast<uint16_t>(8 + body.size()), 4, n), body));

    std::vector<uint8_t> tree = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdParseTree>(&env, &comm);
            c->statementText.Assign("B");
            c->tree = {0x01};
            return Deferred(std::move(c));
        },
        &n);
    // The tree's length word counts itself here as well: one tree byte gives 3. The zero word
    // before it stands between text and tree, so 8 + 3 + 2 + 3 = 16.
    EXPECT_EQ(tree, Join(Header(16, 26, n), Bytes({0x00, 0x01, 0xC2, 0x00, 0x00, 0x00, 0x03, 0x01})));

    std::vector<uint8_t> prepared = Capture(
        [](TestEnvironment& env, YComm& comm) {
            auto c = std::make_unique<YCmdPrepareStoredProc>(&env, &comm, "P", 202);
            c->AddParameter("X", "5");
            return Deferred(std::move(c));
        },
        &n);
    // The layout is that of YCmdExtStoredProc with 202 (0x00CA) in front, but the count is now 1
    // and the parameter follows: name X, indicator 0, length 1 and the digit 5 as 0xF5.
    body = Bytes({0x00, 0xCA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xD7, 0x00, 0x01, 0x00, 0x01,
                  0x00, 0x01, 0xE7, 0x00, 0x00, 0x00, 0x01, 0xF5});
    EXPECT_EQ(prepared, Join(Header(static_cast<uint16_t>(8 + body.size()), 28, n), body));
}

// The reply loop over crafted reply messages from a loopback peer.
#include "comm_fixtures.h"
#include "commtext.h"
#include "languagelibrary.h"
#include "test_environment.h"
#include "ycommands.h"
#include "yrecord.h"
#include "yrouterlist.h"
#include "ytcpip.h"
#include "ytcprouter.h"
#include "ynumeric.h"
#include "ytext.h"
#include "yxlate.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

using namespace commtest;

namespace {

// Item values name requests: N(0) is the next command's number, N(1) the one after.
uint32_t N(uint32_t ahead) { return YCmdObject::PeekNextRequestNumber() + ahead; }

// An item's two-byte length counts its own eight-byte head as well as the data, and its numbers
// are big-endian. Item(0x0401, 7, {0, 4, 0, 1}) gives 00 0C 04 01 00 00 00 07 00 04 00 01. Empty
// data gives length 8. Tests that want a wrong length write or patch the bytes by hand.
std::vector<uint8_t> Item(uint16_t kind, uint32_t value, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> item = Bytes({static_cast<int>((data.size() + 8) >> 8), static_cast<int>((data.size() + 8) & 0xFF), kind >> 8, kind & 0xFF,
                                       static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xFF),
                                       static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)});
    item.insert(item.end(), data.begin(), data.end());
    return item;
}

// The block's length counts its own four-byte head, so a 12-byte item travels as 16 bytes starting
// 00 10. Several blocks joined with Cat make several messages on the wire, while several items
// joined inside one Block make a single message.
std::vector<uint8_t> Block(const std::vector<uint8_t>& message, uint16_t word = 0)
{
    std::vector<uint8_t> b = Bytes({static_cast<int>((message.size() + 4) >> 8), static_cast<int>((message.size() + 4) & 0xFF), word >> 8, word & 0xFF});
    b.insert(b.end(), message.begin(), message.end());
    return b;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One host byte comes out for each character, so the size of the result can serve directly as the
// length that Counted and SqlEntry write ahead of a text.
std::vector<uint8_t> Ebcdic(const std::string& s)
{
    std::vector<uint8_t> out(s.size());
    YDefaultXlate()->PcToHost(s.data(), out.data(), static_cast<int32_t>(s.size()), static_cast<int32_t>(s.size()));
    return out;
}

// The length counts only the text, unlike the lengths of items, blocks and inline rows, which
// include themselves. An empty string still gives the two bytes 00 00.
std::vector<uint8_t> Counted(const std::string& s)
{
    std::vector<uint8_t> e = Ebcdic(s);
    std::vector<uint8_t> out = Bytes({static_cast<int>(e.size() >> 8), static_cast<int>(e.size() & 0xFF)});
    out.insert(out.end(), e.begin(), e.end());
    return out;
}

// Three counted texts follow the id and the severity. The first is left empty here, and an omitted
// second text still sends its zero length, because the reader needs it to find where the next
// message begins.
std::vector<uint8_t> HostMessage(const std::string& id, uint16_t severity, const std::string& text,
                                 const std::string& second = "")
{
    std::vector<uint8_t> m = Ebcdic(id);
    // The id takes exactly seven bytes, filled up with EBCDIC blanks; the severity follows at a
    // fixed place.
    m.resize(7, 0x40);
    return Cat({m, Bytes({severity >> 8, severity & 0xFF}), Counted(""), Counted(text), Counted(second)});
}

// An entry is a fixed head of 45 bytes followed by its text. The code is at 0 to 3, the row count
// at 12 to 15, the five-character state at 31 to 35 and the text's length at 43 and 44. Whatever
// is not set stays zero.
std::vector<uint8_t> SqlEntry(int32_t sqlcode, uint32_t rows, const std::string& state, const std::string& text)
{
    std::vector<uint8_t> e(45, 0);
    for (int i = 0; i < 4; ++i) {
        // The unsigned cast gives the two's complement bytes of a negative code: -204 goes out as
        // FF FF FF 34.
        e[i] = static_cast<uint8_t>(static_cast<uint32_t>(sqlcode) >> (24 - 8 * i));
        e[12 + i] = static_cast<uint8_t>(rows >> (24 - 8 * i));
    }
    std::vector<uint8_t> s = Ebcdic(state);
    std::copy(s.begin(), s.end(), e.begin() + 31);
    std::vector<uint8_t> t = Ebcdic(text);
    e[43] = static_cast<uint8_t>(t.size() >> 8);
    e[44] = static_cast<uint8_t>(t.size());
    e.insert(e.end(), t.begin(), t.end());
    return e;
}

// A peer that answers the first request block with `wire` (several
// messages may follow one another), then waits for the client to go.
struct Exchange {
    // The wire is captured by value because the peer still uses it after this constructor's
    // parameters are gone. The peer reads the request before it sends, so no reply bytes can
    // arrive ahead of the request.
    explicit Exchange(std::vector<uint8_t> wire, bool closeAfter = false)
        : peer([wire, closeAfter](int fd) {
              ReadRequestBlock(fd);
              SendBytes(fd, wire);
              if (closeAfter)
                  return;
              // Waiting for a byte that the client does not send keeps the socket open. A test of
              // silence or of a broken reply then sees that condition and not a closed connection.
              uint8_t wait;
              ReadExactly(fd, &wait, 1);
          }),
          comm(static_cast<YTcpRouterBase*>(YRouterList::Create(YRouterList::kTcpIp)), "127.0.0.1", peer.port(),
               8192)
    {
        comm.Open(nullptr, nullptr);
    }
    // Closing the conversation ends the peer's one-byte wait. It has to happen here, before the
    // members are destroyed, since the peer is the last of them to go.
    ~Exchange()
    {
        if (comm.IsOpen())
            comm.Close();
    }
    // The order of these members matters: they are initialised as declared, and comm needs the
    // port of a peer that already exists.
    ScriptedPeer peer;
    YTcpIp comm;
    TestEnvironment env;
};

// The data opens with a four-byte column count, of which only the last byte is filled, so up to
// 255 columns fit. Each column is 14 fixed bytes, with the type at 4 and 5 and the length at 6 and
// 7, then its counted name.
std::vector<uint8_t> RecordFormat(const std::vector<std::pair<uint16_t, std::string>>& columns)
{
    std::vector<uint8_t> data = Bytes({0, 0, 0, static_cast<int>(columns.size())});
    for (const auto& [type, name] : columns) {
        // Clearing the lowest bit treats the nullable type like the plain one, so 497 counts as
        // 496. For these integer types the length bytes stand for precision and scale and are sent
        // as zero; the other types get a length of 4.
        bool precision = (type & ~1) == 496 || (type & ~1) == 500;
        std::vector<uint8_t> column =
            Bytes({0, 0, 0, 0, type >> 8, type & 0xFF, 0, precision ? 0 : 4, 0, 37, 0x40, 0, 0, 0});
        data.insert(data.end(), column.begin(), column.end());
        std::vector<uint8_t> n = Counted(name);
        data.insert(data.end(), n.begin(), n.end());
    }
    return data;
}

} // namespace

// Each row starts with a length that includes itself: 12 is 2 for the length, 4 for the integer, 2
// for the indicator and 4 for the characters. Only the nullable column has an indicator, and the
// null in the second row still takes up its four value bytes.
TEST(ReplyLoop, RowsGoIntoTheRecordThatJustArrived)
{
    // INTEGER NOT NULL and a nullable CHAR(4), then two rows.
    std::vector<uint8_t> rows = Bytes({0x00, 0x0C, 0x00, 0x00, 0x00, 0x2A, 0x00, 0x00, 0xC1, 0xC2, 0x40, 0x40,
                                       0x00, 0x0C, 0x00, 0x00, 0x00, 0x2B, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00});
    std::vector<uint8_t> message =
        Cat({Item(0x0400, N(0), RecordFormat({{496, "N"}, {453, "  NAME"}})), Item(0x0401, N(0), rows)});
    Exchange x(Block(message));
    YCmdGetValue command(&x.env, &x.comm);
    command.name.Assign("V");
    command.Execute(nullptr);
    EXPECT_EQ(command.Status() & (YCmdObject::kRecordLayout | YCmdObject::kRowsInRecord),
              YCmdObject::kRecordLayout | YCmdObject::kRowsInRecord);
    // The items were built with N(0) before the command existed. This confirms that the command
    // really ran under that number; otherwise its reply would be refused as another request's.
    EXPECT_EQ(command.RequestNumber(), YCmdObject::PeekNextRequestNumber() - 1);
    YRecord* record = command.TakeFirstRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->FieldCount(), 2);
    char name[16];
    record->GetFieldName(2, name, sizeof name);
    // The leading blanks of the described name are dropped on reading.
    EXPECT_STREQ(name, "NAME");
    ASSERT_EQ(record->RowCount(), 2);
    ASSERT_TRUE(record->NextRow());
    EXPECT_EQ(record->Field(1)->GetLong(), 42);
    char text[16];
    record->Field(2)->GetText(text, sizeof text);
    // The two trailing EBCDIC blanks of the CHAR(4) value are not part of the text that is read.
    EXPECT_STREQ(text, "AB");
    ASSERT_TRUE(record->NextRow());
    EXPECT_EQ(record->Field(1)->GetLong(), 43);
    EXPECT_TRUE(record->Field(2)->IsNull());
    delete record;
    EXPECT_TRUE(x.env.posted.empty());
}

// A reply with a second result layout: the rows after it are that result's,
// a further row item of it read on from its own first, never rows of the
// result before it read through that one's columns; a parameter layout
// between takes none.
TEST(ReplyLoop, RowsAfterASecondLayoutAreItsOwn)
{
    // Row lengths are 6 here: 2 for the length and 4 for either the integer or the characters. As
    // both layouts accept rows of that size, only the text read shows which columns were used; the
    // length check could not tell them apart.
    const uint32_t r = N(0);
    std::vector<uint8_t> message = Cat({Item(0x0400, r, RecordFormat({{496, "N"}})),
                                        Item(0x0401, r, Bytes({0, 6, 0, 0, 0, 7})),
                                        Item(0x0400, r, RecordFormat({{452, "C"}})),
                                        Item(0x0407, r, RecordFormat({{500, "P"}})),
                                        Item(0x0401, r, Bytes({0, 6, 0xC1, 0xC2, 0xC3, 0xC4})),
                                        Item(0x0401, r, Bytes({0, 6, 0xC5, 0xC6, 0xC7, 0xC8}))});
    Exchange x(Block(message));
    YCmdGetValue command(&x.env, &x.comm);
    command.name.Assign("V");
    command.Execute(nullptr);
    EXPECT_TRUE(x.env.posted.empty());
    EXPECT_TRUE(command.Status() & YCmdObject::kRowsInRecord);
    std::vector<std::string> read;
    // Each call hands over the next record, which the caller then deletes, and null ends the list.
    // The records come in the order of their layouts, the parameter layout included.
    while (YRecord* record = command.TakeFirstRecord()) {
        char text[16];
        record->GetFieldName(1, text, sizeof text);
        // The name is copied out before the loop below reuses the buffer for values.
        std::string rows = std::string(text) + ":";
        while (record->NextRow()) {
            record->Field(1)->GetText(text, sizeof text);
            rows += std::string(" ") + text;
        }
        read.push_back(rows);
        delete record;
    }
    EXPECT_EQ(read, (std::vector<std::string>{"N: 7", "C: ABCD EFGH", "P:"}));
}

// Six messages go in and three diagnostics come out. The host message of severity 0 is not posted,
// SQL code 100 only sets the end-of-data status, and SQL code 0 only delivers its row count. The
// item of kind 0x0777 between the two lists does not stop the second from being read.
TEST(ReplyLoop, HostAndSqlMessagesBecomeDiagnostics)
{
    std::vector<uint8_t> hostMessages =
        Cat({Bytes({0, 3}), HostMessage("CPF22E4", 40, "Bad", "More"), HostMessage("SQL2105", 10, "Hmm"),
             HostMessage("CPC1234", 0, "Info")});
    std::vector<uint8_t> sqlMessages = Cat({Bytes({0, 3}), SqlEntry(100, 0, "02000", ""), SqlEntry(0, 5, "00000", ""),
                                            SqlEntry(-204, 0, "42704", "Not found")});
    std::vector<uint8_t> message =
        Cat({Item(0x0402, N(0), hostMessages), Item(0x0777, N(0), Bytes({1, 2, 3})), Item(0x0403, N(0), sqlMessages)});
    Exchange x(Block(message));
    x.comm.SetTag(1);
    // Starting from 10 shows that the row count is added to the variable and does not replace it:
    // 10 + 5 = 15.
    x.env.variables[127] = 10;
    YCmdResetCnct command(&x.env, &x.comm);
    command.Execute(nullptr);
    uint32_t status = command.Status();
    EXPECT_TRUE(status & YCmdObject::kErrorFiled);
    EXPECT_TRUE(status & YCmdObject::kWarning);
    EXPECT_TRUE(status & YCmdObject::kEndOfData);
    ASSERT_EQ(x.env.posted.size(), 3u);
    // The four characters after CPF are read as hexadecimal, 0x22E4 being 8932, while those after
    // SQL are read as decimal, so SQL2105 below gives 2105.
    EXPECT_EQ(x.env.posted[0].native, 8932);
    EXPECT_EQ(x.env.posted[0].text, "Bad\n\nMore");
    // Host messages carry no state of their own. Severity 40 and severity 10 get theirs from two
    // different driver strings, while an SQL entry brings its state along, as 42704 does below.
    char errorState[8], warningState[8];
    LoadDriverString(2095, errorState, sizeof errorState);
    LoadDriverString(2227, warningState, sizeof warningState);
    EXPECT_EQ(x.env.posted[0].state, errorState);
    EXPECT_EQ(x.env.posted[1].native, 2105);
    EXPECT_EQ(x.env.posted[1].state, warningState);
    EXPECT_EQ(x.env.posted[2].native, -204);
    EXPECT_EQ(x.env.posted[2].state, "42704");
    EXPECT_EQ(x.env.posted[2].text, "Not found");
    EXPECT_EQ(x.env.serverCodes, std::vector<int32_t>{5});
    EXPECT_EQ(x.env.variables[127], 15);
}

TEST(ReplyLoop, ServerAttributesNamedValuesTableAndText)
{
    // The first eight bytes are the big-endian double 3.0 and the last two the server value 2.
    std::vector<uint8_t> attributes = Bytes({0x40, 0x08, 0, 0, 0, 0, 0, 0, 0x00, 0x02});
    std::vector<uint8_t> named(168, 0x40);
    std::vector<uint8_t> nameBytes = Ebcdic("LEVEL"), valueBytes = Ebcdic("3.01");
    named[0] = named[1] = 0;
    named[3] = 5;
    // The name's characters start at byte 4 and the value's at byte 28. The rest of the 168 bytes
    // stays EBCDIC blank apart from the bytes set by hand.
    std::copy(nameBytes.begin(), nameBytes.end(), named.begin() + 4);
    named[24] = named[25] = 0;
    named[26] = 0;
    named[27] = 4;
    std::copy(valueBytes.begin(), valueBytes.end(), named.begin() + 28);
    std::vector<uint8_t> table(262, 0);
    // The 256 entries of the table start after six bytes, so the entry for host code 0xC1 is at 6
    // + 0xC1. TranslationTable is indexed below without that offset.
    table[6 + 0xC1] = 'A';
    // This text has a four-byte length, not the two-byte one that Counted writes.
    std::vector<uint8_t> result = Cat({Bytes({0, 0, 0, 2}), Ebcdic("OK")});
    std::vector<uint8_t> message = Cat({Item(0x0404, N(0), attributes), Item(0x0409, N(0), named),
                                        Item(0x0405, N(0), table), Item(0x0408, N(0), result)});
    Exchange x(Block(message));
    YCmdCommand command(&x.env, &x.comm);
    command.commandText.Assign("X");
    command.Execute(nullptr);
    EXPECT_DOUBLE_EQ(command.ProtocolLevel(), 3.0);
    EXPECT_EQ(command.ServerValue(), 2);
    EXPECT_TRUE(command.Status() & YCmdObject::kServerAttributes);
    EXPECT_TRUE(command.Status() & YCmdObject::kTranslationTable);
    ASSERT_NE(command.NamedValues(), nullptr);
    // The protocol level (the only value of a 10-byte item) and LEVEL.
    ASSERT_EQ(command.NamedValues()->Count(), 2);
    // Positions count from 1 and follow the order of arrival: the attributes item came first, so
    // LEVEL is second. Its 3.01 leaves ProtocolLevel at the 3.0 of the attributes.
    auto* level = static_cast<YField*>(command.NamedValues()->At(2));
    char text[64];
    level->GetName(text, sizeof text);
    EXPECT_STREQ(text, "LEVEL");
    level->GetText(text, sizeof text);
    EXPECT_STREQ(text, "3.01");
    EXPECT_EQ(command.TranslationTable()[0xC1], 'A');
    EXPECT_STREQ(command.resultText.Text(), "OK");
}

// An item of kind 0x4B11 makes the reader drop what it has and go on with the next block as the
// reply. Both blocks carry the same request number, since the command is not sent again.
TEST(ReplyLoop, RestartContinuesOnTheNextMessage)
{
    std::vector<uint8_t> first = Block(Item(0x4B11, N(0), Bytes({0, 0, 0, 0})));
    std::vector<uint8_t> second = Block(Item(0x0403, N(0), Cat({Bytes({0, 1}), SqlEntry(-1, 0, "58004", "Late")})));
    Exchange x(Cat({first, second}));
    YCmdResetCnct command(&x.env, &x.comm);
    command.Execute(nullptr);
    EXPECT_FALSE(command.Status() & YCmdObject::kExchangeFailed);
    ASSERT_EQ(x.env.posted.size(), 1u);
    EXPECT_EQ(x.env.posted[0].text, "Late");

    // Restarts without end are cut off.
    std::vector<uint8_t> endless;
    // N(0) is read again here, after the first command took its number, so these items belong to
    // the second command. Forty restarts are well past the limit of 16 named in the expected text.
    for (int i = 0; i < 40; ++i)
        endless = Cat({endless, Block(Item(0x4B11, N(0), Bytes({0, 0, 0, 0})))});
    Exchange y(endless);
    YCmdResetCnct again(&y.env, &y.comm);
    again.Execute(nullptr);
    EXPECT_TRUE(again.Status() & YCmdObject::kExchangeFailed);
    ASSERT_EQ(y.env.posted.size(), 1u);
    EXPECT_EQ(y.env.posted[0].text, FormatCommText(16571, {"16"}));
}

// A reply that cannot be read ends the exchange with one link failure that
// says what was wrong, and leaves the connection unusable: the next request
// fails at once with the same reason instead of reading the rest as its reply.
TEST(ReplyLoop, BrokenRepliesFailTheLinkWithTheirReason)
{
    // All cases are built before the first command runs, so each one relies on its place in the
    // list. A new case in the middle, or a third command in the loop below, shifts the numbers of
    // those after it, and they would then fail as items of another request.
    const uint32_t r = N(0);  // case k's command is r + 2k, the one after it r + 2k + 1
    auto sqlCount = [](uint32_t request, uint32_t rows) {
        return Item(0x0403, request, Cat({Bytes({0, 1}), SqlEntry(0, rows, "00000", "")}));
    };
    std::vector<uint8_t> twoShorts = RecordFormat({{500, "A"}, {500, "B"}});
    std::vector<uint8_t> longItem = Item(0x0777, r + 4, Bytes({1, 2, 3, 4}));
    longItem[0] = 0x04;  // claims 1,024 bytes
    // The index skips the four-byte column count and the 14 fixed bytes of the first column to
    // reach the low byte of its name length, which goes from 1 to 2.
    std::vector<uint8_t> nameTooLong = twoShorts;
    nameTooLong[4 + 14 + 1] += 1;  // the first name claims a byte of the next column
    // Some sizes behind the cases: the first block promises 64 bytes and sends 8. 0x7FFF rows of
    // 0xFFFF indicators at two bytes each need 4294770690 bytes, which would be -196606 in a
    // signed 32-bit number. Two SMALLINTs take 4 bytes, so a count of one row leaves 4 of the 8
    // sent. With its length such a row is 6 bytes, not 8.
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        bool close;
        std::string text;
    } cases[] = {
        {"peer closes mid-reply", Bytes({0x00, 0x40, 0x00, 0x00, 0x00, 0x10, 0x04, 0x03}), true,
         FormatCommText(16552, {"127.0.0.1", "the host closed the connection"})},
        {"item under its head", Block(Bytes({0x00, 0x04, 0x04, 0x03, 0, 0, 0, 0})), false,
         FormatCommText(16564, {"0x0403"})},
        // The item claims more than the message holds: the next block on the
        // wire (here a whole reply of its own) is never read as its rest.
        {"item past the message", Cat({Block(longItem), Block(sqlCount(r + 4, 1))}),
         false, FormatCommText(16561, {})},
        {"item of another request", Block(sqlCount(r + 1006, 1)), false,
         FormatCommText(16563, {std::to_string(r + 1006), std::to_string(r + 6)})},
        {"table item too short", Block(Item(0x0405, r + 8, Bytes({0, 0, 0}))), false,
         FormatCommText(16564, {"0x0405"})},
        {"rows whose lengths overrun",
         Block(Cat({Item(0x0400, r + 10, RecordFormat({{497, "N"}})), Item(0x0401, r + 10, Bytes({0x00, 0x40, 0, 0}))})),
         false, FormatCommText(16565, {})},
        // 0x7FFF rows of 0xFFFF indicators: the indicator count must not wrap to a small or negative size.
        {"null area past the block",
         Block(Cat({Item(0x0400, r + 12, RecordFormat({{497, "N"}})),
                    Item(0x0406, r + 12, Bytes({0x7F, 0xFF, 0xFF, 0xFF, 0, 0}))})),
         false, FormatCommText(16564, {"0x0406"})},
        {"fewer rows counted than sent",
         Block(Cat({Item(0x0400, r + 14, twoShorts), Item(0x0406, r + 14, Bytes({0, 1, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4}))})),
         false, FormatCommText(16565, {})},
        {"row longer than its fields",
         Block(Cat({Item(0x0400, r + 16, twoShorts), Item(0x0401, r + 16, Bytes({0, 8, 0, 1, 0, 2, 0, 3}))})), false,
         FormatCommText(16565, {})},
        {"column name past its column", Block(Item(0x0400, r + 18, nameTooLong)), false, FormatCommText(16564, {"0x0400"})},
    };
    // The Exchange is new for each case because a failed link stays unusable; sharing one would
    // let the first failure answer for all the cases.
    for (const Case& c : cases) {
        Exchange x(c.wire, c.close);
        YCmdResetCnct command(&x.env, &x.comm);
        command.Execute(nullptr);
        EXPECT_TRUE(command.Status() & YCmdObject::kExchangeFailed) << c.name;
        ASSERT_EQ(x.env.posted.size(), 1u) << c.name;
        EXPECT_EQ(x.env.posted[0].messageId, 2024) << c.name;
        EXPECT_EQ(x.env.posted[0].state, "08S01") << c.name;
        EXPECT_EQ(x.env.posted[0].text, c.text) << c.name;
        EXPECT_EQ(x.comm.GetError(), 0) << c.name;  // cleared for the next command

        // The second command uses the same conversation. Its text wraps the first reason, which
        // shows that the reason is kept although GetError was cleared.
        YCmdResetCnct next(&x.env, &x.comm);
        next.Execute(nullptr);
        ASSERT_EQ(x.env.posted.size(), 2u) << c.name;
        EXPECT_EQ(x.env.posted[1].text, FormatCommText(16566, {c.text})) << c.name;
    }
}

// A restarted reply carries the whole answer again: rows read before the
// restart are not kept beside those sent after it.
TEST(ReplyLoop, RestartDropsTheRowsReadBeforeIt)
{
    // The second block repeats the row 1 and adds 2. Had the row before the restart been kept, the
    // result would be 1, 1, 2.
    const uint32_t r = N(0);
    std::vector<uint8_t> layout = Item(0x0400, r, RecordFormat({{500, "S"}}));
    std::vector<uint8_t> first = Block(Cat({layout, Item(0x0401, r, Bytes({0, 4, 0, 1})), Item(0x4B11, r, Bytes({0, 0, 0, 0}))}));
    std::vector<uint8_t> second = Block(Item(0x0401, r, Bytes({0, 4, 0, 1, 0, 4, 0, 2})));
    Exchange x(Cat({first, second}));
    YCmdGetValue request(&x.env, &x.comm);
    request.name.Assign("V");
    // The request is only sent. Its reply stays unread on the connection until the YCmdResults
    // below picks it up, under the number of this request.
    request.SetMode(YCmdObject::kDeferReply);
    request.Execute(nullptr);
    YRecord target(1);
    // SetField counts from 0 and Field from 1, so this is the field read as Field(1) below.
    target.SetField(new YShort(kTypeHostNumber), 0);
    YCmdResults reader(&x.env, &x.comm);
    reader.resultRecord = &target;
    reader.Execute(nullptr);
    EXPECT_TRUE(x.env.posted.empty());
    // The layout came before the restart and was dropped with its row. The second block has none,
    // so its rows go into resultRecord and no record of the reply's own is left.
    EXPECT_EQ(reader.Records(), nullptr);
    ASSERT_EQ(target.RowCount(), 2);
    std::vector<int32_t> values;
    while (target.NextRow())
        values.push_back(target.Field(1)->GetLong());
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2}));
}

// Further row items of a reply are held in the record that took the first,
// inline and null-area blocks alike, and read on in order from it; one
// that breaks or holds an unsound value fails the reply.
TEST(ReplyLoop, FurtherRowItemsAreReadOnFromTheFirstRecord)
{
    // Rows of a nullable SMALLINT: its indicator in the row, or two rows'
    // indicators ahead of their values in a null-area block.
    const std::vector<uint8_t> inlineRows = Bytes({0, 6, 0, 0, 0, 1, 0, 6, 0, 0, 0, 2});
    const std::vector<uint8_t> moreRows = Bytes({0, 6, 0, 0, 0, 3});
    // A null-area block gives the row count and the indicators per row, then all the indicators,
    // then the values without row lengths. Here that is 2 rows of 1 indicator, 0 and FFFF, and the
    // values 4 and 0: the first row reads 4, the second null.
    const std::vector<uint8_t> nullAreaRows = Bytes({0, 2, 0, 1, 0, 0, 0xFF, 0xFF, 0, 4, 0, 0});
    struct Case {
        const char* name;
        uint16_t kind;
        std::vector<uint8_t> further;
        int32_t failure;  // 0: the rows are read
    } cases[] = {
        {"inline rows", 0x0401, moreRows, 0},
        {"null-area rows", 0x0406, nullAreaRows, 0},
        {"rows whose lengths break their item", 0x0401, Bytes({0, 6, 0, 0, 0, 3, 0, 9}), 16565},
        {"a null indicator of 0xE400", 0x0401, Bytes({0, 6, 0, 0, 0, 3, 0, 6, 0xE4, 0, 0, 5}), 16574},
    };
    for (const Case& c : cases) {
        // The number is read anew in each round because the commands of the round before have
        // moved it on.
        const uint32_t r = N(0);
        Exchange x(Block(Cat({Item(0x0401, r, inlineRows), Item(c.kind, r, c.further), Item(0x0401, r, moreRows)})));
        YCmdGetValue request(&x.env, &x.comm);
        request.name.Assign("V");
        request.SetMode(YCmdObject::kDeferReply);
        request.Execute(nullptr);
        YRecord target(1);
        // No layout is sent in this reply, so the field itself has to be nullable for the reader
        // to expect the two indicator bytes of each row.
        target.SetField(new YShort(kTypeHostNumber, 5, 0, nullptr, true), 0);
        YCmdResults reader(&x.env, &x.comm);
        reader.resultRecord = &target;
        reader.Execute(nullptr);
        std::vector<std::string> values;
        // A null is checked for first and recorded as a word; its value bytes are zero and could
        // be taken for a real 0.
        auto take = [&] {
            values.push_back(target.Field(1)->IsNull() ? "null" : std::to_string(target.Field(1)->GetLong()));
            return true;
        };
        // The rows are read before the status is examined, and in the failing cases the values
        // collected so far are not compared.
        target.ReadRows(take);
        EXPECT_EQ(reader.Records(), nullptr) << c.name;
        if (c.failure != 0) {
            EXPECT_TRUE(reader.Status() & YCmdObject::kExchangeFailed) << c.name;
            ASSERT_FALSE(x.env.posted.empty()) << c.name;
            EXPECT_EQ(x.env.posted[0].text, FormatCommText(c.failure, {})) << c.name;
            continue;
        }
        EXPECT_TRUE(x.env.posted.empty()) << c.name;
        // The item under test is the second of three. The closing 3 from the last item shows that
        // reading goes on past it, also when the kind changes from inline to null-area and back.
        const std::vector<std::string> expected =
            c.kind == 0x0406 ? std::vector<std::string>{"1", "2", "4", "null", "3"}
                             : std::vector<std::string>{"1", "2", "3", "3"};
        EXPECT_EQ(values, expected) << c.name;
    }
}

// The first command is held back by kDoNotSend and leaves with the second. If it had gone on its
// own, the peer's single block would hold 11 bytes of requests and not 22.
TEST(ReplyLoop, BatchedRequestsShareOneBlock)
{
    std::vector<uint8_t> block;
    ScriptedPeer peer([&](int fd) {
        // The peer stores the block before it answers, and the second command returns only after
        // that answer, so the test can read the variable afterwards.
        block = ReadRequestBlock(fd);
        // One empty item with request number 0 is enough to end the reply for both requests.
        SendBytes(fd, Block(Item(0x0000, 0, {})));
        uint8_t wait;
        ReadExactly(fd, &wait, 1);
    });
    YTcpIp comm(static_cast<YTcpRouterBase*>(YRouterList::Create(YRouterList::kTcpIp)), "127.0.0.1", peer.port(),
                8192);
    comm.Open(nullptr, nullptr);
    TestEnvironment env;
    YCmdGetValue first(&env, &comm);
    first.name.Assign("A");
    first.SetMode(YCmdObject::kDoNotSend);
    first.Execute(nullptr);
    YCmdGetValue second(&env, &comm);
    second.name.Assign("B");
    second.Execute(nullptr);
    comm.Close();
    ASSERT_EQ(block.size(), 4u + 11 + 11);
    // The length of 26 covers the four-byte head and both requests of 11 bytes.
    EXPECT_EQ(block[1], 26);
    EXPECT_EQ(block[4 + 3], 14);
    EXPECT_EQ(block[4 + 11 + 3], 14);
}

TEST(ReplyLoop, ReadingInPartsContinuesTheSameMessage)
{
    std::vector<uint8_t> layout = Item(0x0400, N(0), RecordFormat({{500, "S"}}));
    std::vector<uint8_t> row1 = Item(0x0401, N(0), Bytes({0x00, 0x04, 0x00, 0x01}));
    std::vector<uint8_t> row2 = Item(0x0401, N(0), Bytes({0x00, 0x04, 0x00, 0x02}));
    Exchange x(Block(Cat({layout, row1, row2})));
    YCmdGetValue request(&x.env, &x.comm);
    request.name.Assign("V");
    request.SetMode(YCmdObject::kDeferReply);
    request.Execute(nullptr);
    EXPECT_TRUE(request.Status() & YCmdObject::kReplyDeferred);
    YRecord target(1);
    target.SetField(new YShort(kTypeHostNumber), 0);
    YCmdResults reader(&x.env, &x.comm);
    reader.resultRecord = &target;
    // With this mode one Execute returns after a row item even though the message holds more.
    // Pending tells the caller to run the same object again, and the second Execute goes on at the
    // next item without sending anything.
    reader.SetMode(YCmdObject::kStopAfterRows);
    reader.Execute(nullptr);
    EXPECT_TRUE(reader.Pending());
    // The layout in this reply makes a record of its own, so Records is set here although
    // resultRecord was given too.
    ASSERT_NE(reader.Records(), nullptr);
    reader.Execute(nullptr);
    EXPECT_FALSE(reader.Pending());
    EXPECT_TRUE(x.env.posted.empty());
}

// Two pipes fix the order of events: the peer may send only after a byte on the first, and reports
// on the second that it has sent. Without them the reply could already be there when the early
// reader looks, and the deferred outcome would depend on timing.
TEST(ReplyLoop, DeferredReplyIsReadOnlyOnceItHasArrived)
{
    int go[2], sent[2];
    // The number is taken before the request runs and copied into the peer. Reading it inside the
    // peer would give the number after it.
    uint32_t number = N(0);
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(sent), 0);
    ScriptedPeer peer([&, number](int fd) {
        ReadRequestBlock(fd);
        char c;
        if (read(go[0], &c, 1) != 1)
            return;
        SendBytes(fd, Block(Item(0x0403, number, Cat({Bytes({0, 1}), SqlEntry(0, 9, "00000", "")}))));
        (void)!write(sent[1], "s", 1);
        uint8_t wait;
        ReadExactly(fd, &wait, 1);
    });
    YTcpIp comm(static_cast<YTcpRouterBase*>(YRouterList::Create(YRouterList::kTcpIp)), "127.0.0.1", peer.port(),
                8192);
    comm.Open(nullptr, nullptr);
    TestEnvironment env;
    YCmdGetValue request(&env, &comm);
    request.name.Assign("V");
    request.SetMode(YCmdObject::kDeferReply);
    request.Execute(nullptr);

    YCmdResults early(&env, &comm);
    early.SetMode(YCmdObject::kDeferReply);
    // In this mode the reader does not wait: with nothing received it returns as deferred and
    // leaves the reply for a later reader.
    early.Execute(nullptr);
    EXPECT_TRUE(early.Status() & YCmdObject::kReplyDeferred);
    EXPECT_TRUE(env.serverCodes.empty());

    (void)!write(go[1], "g", 1);
    char c;
    ASSERT_EQ(read(sent[0], &c, 1), 1);
    // Sent on loopback; the bytes reach this socket without further help.
    for (int spins = 0; spins < 1000000 && !comm.HasData(); ++spins)
        std::this_thread::yield();
    YCmdResults ready(&env, &comm);
    ready.SetMode(YCmdObject::kDeferReply);
    ready.Execute(nullptr);
    EXPECT_FALSE(ready.Status() & YCmdObject::kReplyDeferred);
    EXPECT_EQ(env.serverCodes, std::vector<int32_t>{9});
    comm.Close();
    for (int fd : {go[0], go[1], sent[0], sent[1]})
        close(fd);
}

// A host that stops answering, before its reply or in the middle of it: the
// wait ends at the reply's time limit, and the connection, one reply behind
// from then on, refuses the next exchange.
TEST(ReplyLoop, ASilentHostEndsTheWaitAtItsTimeLimit)
{
    // The first round sends nothing at all, the second 8 bytes of a block that promises 64. The
    // peer keeps the socket open in both, so only the time limit can end the wait.
    for (bool partReply : {false, true}) {
        std::vector<uint8_t> part = Bytes({0x00, 0x40, 0x00, 0x00, 0x00, 0x10, 0x04, 0x03});
        Exchange x(partReply ? part : std::vector<uint8_t>{});
        x.comm.SetDefaultReplyTimeout(50);
        YCmdResetCnct command(&x.env, &x.comm);
        command.Execute(nullptr);
        EXPECT_TRUE(command.Status() & YCmdObject::kExchangeFailed) << partReply;
        ASSERT_EQ(x.env.posted.size(), 1u) << partReply;
        EXPECT_EQ(x.env.posted[0].state, "S1T00") << partReply;
        EXPECT_EQ(x.env.posted[0].text, FormatCommText(16567, {"1"})) << partReply;

        // The late reply could still arrive and be taken for the answer to this request, so the
        // exchange is refused. The state changes from the timeout's S1T00 to the link failure's
        // 08S01, with the timeout text inside the new one.
        YCmdResetCnct next(&x.env, &x.comm);
        next.Execute(nullptr);
        ASSERT_EQ(x.env.posted.size(), 2u) << partReply;
        EXPECT_EQ(x.env.posted[1].state, "08S01") << partReply;
        EXPECT_EQ(x.env.posted[1].text, FormatCommText(16566, {FormatCommText(16567, {"1"})})) << partReply;
    }
}

// Another thread ends the wait of the call reading a reply, named by its
// handle, whether it is waiting already or about to; a handle whose request
// did not go last is not touched.
TEST(ReplyLoop, AnInterruptEndsTheWaitOfItsCall)
{
    // The peer sends nothing, so the command can return only through the interrupt.
    Exchange x({});
    int other = 0;
    // Before a request has gone out there is no call to end, and the interrupt reports that by
    // returning false.
    EXPECT_FALSE(x.comm.Interrupt(&x.env));
    std::thread canceller([&] {
        // Repeating until it succeeds covers the time before the command has registered its
        // request. The handle is the address of the environment the command was given.
        while (!x.comm.Interrupt(&x.env))
            std::this_thread::yield();
        EXPECT_FALSE(x.comm.Interrupt(&other));
    });
    YCmdResetCnct command(&x.env, &x.comm);
    command.Execute(nullptr);
    // The thread uses the conversation and a local variable of this test, so it has to finish
    // before either goes away.
    canceller.join();
    ASSERT_EQ(x.env.posted.size(), 1u);
    EXPECT_EQ(x.env.posted[0].state, "S1008");
    EXPECT_EQ(x.env.posted[0].text, FormatCommText(16568, {}));
}

// A statement's reply may not hide data in an item no reader takes (a
// kind no reader knows, or the skip kind with data): its rows or counts may
// be in it. An empty skip item hides nothing.
TEST(ReplyLoop, AStatementReplyRefusesItemsWhoseDataNoReaderTakes)
{
    struct Case {
        uint16_t kind;
        std::vector<uint8_t> data;
        std::string text;  // empty: the reply stands
    } cases[] = {
        {0x0777, Bytes({0, 4, 0, 3}), FormatCommText(16570, {"0x0777"})},
        {0x0000, Bytes({0, 4, 0, 3}), FormatCommText(16570, {"0x0000"})},
        {0x0000, {}, ""},
    };
    for (const Case& c : cases) {
        const uint32_t r = N(0);
        // A sound layout and row precede the item in question, so that item alone decides the
        // outcome.
        std::vector<uint8_t> layout = Item(0x0400, r, RecordFormat({{500, "S"}}));
        Exchange x(Block(Cat({layout, Item(0x0401, r, Bytes({0, 4, 0, 1})), Item(c.kind, r, c.data)})));
        YCmdGetValue request(&x.env, &x.comm);
        request.name.Assign("V");
        request.Execute(nullptr);
        // The check is a separate step after Execute. A command that does not make it tolerates
        // such items, as the 0x0777 item in the diagnostics test shows.
        request.RefuseUnknownItems();
        if (c.text.empty()) {
            EXPECT_TRUE(x.env.posted.empty()) << c.kind;
            continue;
        }
        ASSERT_EQ(x.env.posted.size(), 1u) << c.kind;
        EXPECT_EQ(x.env.posted[0].state, "08S01") << c.kind;
        EXPECT_EQ(x.env.posted[0].text, c.text) << c.kind;
        EXPECT_TRUE(request.Status() & YCmdObject::kExchangeFailed) << c.kind;
    }
}

namespace {

// One described column: its type, the two bytes of its length (precision
// and scale for numbers) and its name.
std::vector<uint8_t> Column(uint16_t type, uint8_t first, uint8_t second, const std::string& name)
{
    // Unlike RecordFormat, this leaves both length bytes to the caller: 3 and 1 for a decimal of
    // three digits with one decimal place, 0 and 10 for ten characters.
    return Cat({Bytes({0, 0, 0, 0, type >> 8, type & 0xFF, first, second, 0, 37, 0x40, 0, 0, 0}), Counted(name)});
}

// More entries than a reply usually carries: each keeps its own text and
// count, in order.
TEST(ReplyLoop, ManySqlEntriesKeepTheirOwnTextsAndCounts)
{
    // Entries with and without text alternate, so a text length read from the wrong entry would
    // shift those after it. The codes -204 and 10 are posted, and the four entries of code 0
    // deliver the counts 1 to 4.
    std::vector<uint8_t> sqlMessages =
        Cat({Bytes({0, 6}), SqlEntry(0, 1, "00000", ""), SqlEntry(-204, 0, "42704", "First"),
             SqlEntry(0, 2, "00000", ""), SqlEntry(0, 3, "00000", ""), SqlEntry(10, 0, "01003", "Second one"),
             SqlEntry(0, 4, "00000", "")});
    Exchange x(Block(Item(0x0403, N(0), sqlMessages)));
    x.comm.SetTag(1);
    x.env.variables[127] = 10;
    YCmdResetCnct command(&x.env, &x.comm);
    command.Execute(nullptr);
    ASSERT_EQ(x.env.posted.size(), 2u);
    EXPECT_EQ(x.env.posted[0].state, "42704");
    EXPECT_EQ(x.env.posted[0].text, "First");
    EXPECT_EQ(x.env.posted[1].state, "01003");
    EXPECT_EQ(x.env.posted[1].text, "Second one");
    EXPECT_EQ(x.env.serverCodes, (std::vector<int32_t>{1, 2, 3, 4}));
    // The counts add up on top of the starting value: 10 + 1 + 2 + 3 + 4 = 20.
    EXPECT_EQ(x.env.variables[127], 20);
    EXPECT_TRUE(command.Status() & YCmdObject::kErrorFiled);
}

std::vector<uint8_t> OneColumn(uint16_t type, uint8_t first, uint8_t second)
{
    return Cat({Bytes({0, 0, 0, 1}), Column(type, first, second, "C")});
}

} // namespace

// Values no column of the described type can hold, and message counts that
// do not match their bytes, refuse the whole reply: the link fails with a
// text saying what was wrong, nothing of the reply is taken, and the next
// exchange is refused with that reason.
TEST(ReplyLoop, ValuesTheirTypeCannotHoldFailTheLink)
{
    // As in the broken replies above, the numbers depend on the position in the list and on
    // exactly two commands for each case.
    const uint32_t r = N(0);  // case k's command is r + 2k
    std::vector<uint8_t> date = Ebcdic("2024-03-04");
    std::vector<uint8_t> badDate = date;
    badDate[5] = 0x42;  // a letter where a digit goes
    const std::string values = FormatCommText(16574, {});
    struct Case {
        const char* name;
        std::vector<uint8_t> message;  // r stands for the case's request
        std::string text;
    };
    auto at = [&](size_t k) { return r + 2 * static_cast<uint32_t>(k); };
    // In the packed values the last nibble is the sign and the others are digits: 1E 3C has E as
    // its second digit, and 12 35 ends in 5, which is no sign. The last case puts one such row
    // among three sound ones to show that a bad value refuses them all.
    std::vector<Case> cases = {
        {"INTEGER of precision 255 and scale 248", Item(0x0400, at(0), OneColumn(496, 255, 248)),
         FormatCommText(16572, {"1", "496", "255", "248"})},
        {"DECIMAL whose scale passes its precision", Item(0x0400, at(1), OneColumn(485, 5, 6)),
         FormatCommText(16572, {"1", "485", "5", "6"})},
        {"SQL messages counting 63 entries, holding one",
         Item(0x0403, at(2), Cat({Bytes({0, 63}), SqlEntry(0, 1, "00000", "")})), FormatCommText(16573, {"63"})},
        {"SQL messages counting one entry, holding two",
         Item(0x0403, at(3), Cat({Bytes({0, 1}), SqlEntry(0, 1, "00000", ""), SqlEntry(0, 1, "00000", "")})),
         FormatCommText(16573, {"1"})},
        {"host messages counting two, holding one",
         Item(0x0402, at(4), Cat({Bytes({0, 2}), HostMessage("CPF22E4", 40, "Bad")})), FormatCommText(16573, {"2"})},
        {"packed decimal with the digit nibble E",
         Cat({Item(0x0400, at(5), OneColumn(484, 3, 0)), Item(0x0401, at(5), Bytes({0, 4, 0x1E, 0x3C}))}), values},
        {"packed decimal without a sign",
         Cat({Item(0x0400, at(6), OneColumn(484, 3, 0)), Item(0x0401, at(6), Bytes({0, 4, 0x12, 0x35}))}), values},
        {"date text with a letter in it",
         Cat({Item(0x0400, at(7), OneColumn(384, 0, 10)), Item(0x0401, at(7), Cat({Bytes({0, 12}), badDate}))}),
         values},
        {"inline null indicator 0xE400",
         Cat({Item(0x0400, at(8), OneColumn(501, 0, 0)), Item(0x0401, at(8), Bytes({0, 6, 0xE4, 0x00, 0, 5}))}),
         values},
        {"null-area indicator 0xE400",
         Cat({Item(0x0400, at(9), OneColumn(501, 0, 0)), Item(0x0406, at(9), Bytes({0, 1, 0, 1, 0xE4, 0x00, 0, 5}))}),
         values},
        {"packed decimal with the digit nibble E, sound rows after it",
         Cat({Item(0x0400, at(10), OneColumn(484, 3, 0)),
              Item(0x0401, at(10), Bytes({0, 4, 0x12, 0x3C, 0, 4, 0x1E, 0x3C, 0, 4, 0x12, 0x3C, 0, 4, 0x12, 0x3C}))}),
         values},
    };
    for (const Case& c : cases) {
        Exchange x(Block(c.message));
        x.env.variables[127] = 10;
        YCmdGetValue command(&x.env, &x.comm);
        command.name.Assign("V");
        command.Execute(nullptr);
        EXPECT_TRUE(command.Status() & YCmdObject::kExchangeFailed) << c.name;
        // The sound rows before a bad one are not delivered either: the status that announces rows
        // stays unset.
        EXPECT_FALSE(command.Status() & YCmdObject::kRowsInRecord) << c.name;
        ASSERT_EQ(x.env.posted.size(), 1u) << c.name;
        EXPECT_EQ(x.env.posted[0].state, "08S01") << c.name;
        EXPECT_EQ(x.env.posted[0].text, c.text) << c.name;
        EXPECT_TRUE(x.env.serverCodes.empty()) << c.name;
        EXPECT_EQ(x.env.variables[127], 10) << c.name << ": no row count taken";

        YCmdGetValue next(&x.env, &x.comm);
        next.name.Assign("V");
        next.Execute(nullptr);
        ASSERT_EQ(x.env.posted.size(), 2u) << c.name;
        EXPECT_EQ(x.env.posted[1].text, FormatCommText(16566, {c.text})) << c.name;
    }
}

// The same values told soundly are read: a packed decimal, a date, nulls
// and a value beside them in both places an indicator can be.
TEST(ReplyLoop, SoundValuesBesideTheCheckedOnesAreRead)
{
    // All three columns have the odd, nullable type, so each value in the row has an indicator
    // ahead of it.
    std::vector<uint8_t> format =
        Cat({Bytes({0, 0, 0, 3}), Column(485, 3, 1, "P"), Column(385, 0, 10, "D"), Column(501, 0, 0, "S")});
    // The length 22 is made up of 2 for itself, 2 + 2 for the decimal, 2 + 10 for the date and 2 +
    // 2 for the SMALLINT, each with its indicator first.
    std::vector<uint8_t> row = Cat({Bytes({0, 22, 0, 0, 0x12, 0x3D, 0, 0}), Ebcdic("2024-03-04"),
                                    Bytes({0xFF, 0xFF, 0, 0})});
    Exchange x(Block(Cat({Item(0x0400, N(0), format), Item(0x0401, N(0), row)})));
    YCmdGetValue command(&x.env, &x.comm);
    command.name.Assign("V");
    command.Execute(nullptr);
    ASSERT_TRUE(command.Status() & YCmdObject::kRowsInRecord);
    EXPECT_TRUE(x.env.posted.empty());
    // The record belongs to the caller once taken, and the pointer frees it even when an assertion
    // leaves the test early.
    std::unique_ptr<YRecord> record(command.TakeFirstRecord());
    ASSERT_TRUE(record && record->NextRow());
    char text[32];
    record->Field(1)->GetText(text, sizeof text);
    // 12 3D holds the digits 1, 2, 3 and the minus sign D; the scale of 1 makes that -12.3.
    EXPECT_STREQ(text, "-12.3");
    EXPECT_TRUE(record->Field(3)->IsNull());
}

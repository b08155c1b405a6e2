// kvhost as a process on loopback, driven with raw request bytes.
#include "host_client.h"
#include "kvo_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kvhost_test;

namespace {

// A signed-on connection with helpers for the SQL requests.
class Session {
public:
    // Signs on as "tester" in the constructor, so a test can issue SQL at once. The result isn't
    // checked here: a test that depends on the sign-on looks for item 0x0404 in `items`.
    explicit Session(uint16_t port) : c(port)
    {
        items = c.exchange(request(15, next++, initializeBody("tester")));
    }
    std::vector<Item> command(const std::string& text)
    {
        return c.exchange(request(18, next++, Body().text(text).bytes));
    }
    // Negative statement numbers travel as their two's complement, so -2 is sent as 0xFFFE; a test
    // that builds its own request for the same statement must write it that way. Tests that need
    // the row format (item 0x0400) in the reply pass kind 19.
    std::vector<Item> prepare(int16_t number, const std::string& sql, uint16_t kind = 2)
    {
        Body b;
        b.u16(static_cast<uint16_t>(number)).text(sql).u16(0).u16(2);
        return c.exchange(request(kind, next++, b.bytes));
    }
    // Joins a prepare and an execute into a single block and returns the items of both in request
    // order. The last item therefore belongs to the execute, while a failed prepare shows up in an
    // earlier one.
    std::vector<Item> executeDirect(int16_t number, const std::string& sql)
    {
        std::vector<uint8_t> both = request(2, next++, Body().u16(static_cast<uint16_t>(number)).text(sql).u16(0).u16(2).bytes);
        std::vector<uint8_t> exec = request(6, next++, Body().u16(static_cast<uint16_t>(number)).u16(0).bytes);
        both.insert(both.end(), exec.begin(), exec.end());
        return c.exchange(both);
    }
    RawConnection c;
    // Holds the sign-on reply only; later exchanges return their items and leave this alone.
    std::vector<Item> items;
    // Sign-on takes 1 and the helpers count on from there. Tests that call `c.exchange` directly
    // choose their own numbers and don't advance this.
    uint32_t next = 1;
};

// Descriptor area of one nullable VARCHAR(20) and one INTEGER parameter.
std::vector<uint8_t> twoParameterDescriptor()
{
    Body area;
    // The area length counts itself and the entry count (4 bytes) plus two entries of 17: five
    // 2-byte fields, one 4-byte field and a name of one letter behind its 2-byte length, 10 + 4 +
    // 3. A longer name needs both lengths raised.
    area.u16(4 + 17 + 17).u16(2);
    area.u16(17).u16(1).u16(449).u16(20).u16(0xFFFF).u32(0).text("A");
    area.u16(17).u16(2).u16(496).u16(4).u16(0xFFFF).u32(0).text("B");
    return area.bytes;
}

// Builds one row in the layout of twoParameterDescriptor: the text has a null indicator because
// type 449 is nullable, the integer has none because 496 is not.
std::vector<uint8_t> parameterRow(const std::string& name, int32_t number)
{
    std::vector<uint8_t> text = toEbcdic(name);
    Body row;
    // The row length includes its own two bytes: "bolt" gives 2 + 2 + 2 + 4 + 4 = 14. The zero
    // after it is the indicator for a value that is not null.
    row.u16(static_cast<uint16_t>(2 + 2 + 2 + text.size() + 4)).u16(0).u16(static_cast<uint16_t>(text.size()));
    row.raw(text).u32(static_cast<uint32_t>(number));
    return row.bytes;
}

} // namespace

TEST(HostStandIn, SignOnAnswersWithServerAttributes)
{
    TempFolder data;
    HostProcess host(data.path());
    ASSERT_NE(host.port(), 0);
    Session s(host.port());
    const Item* a = find(s.items, 0x0404);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 1u);
    // The sum is 62, the end of the user name. By these offsets the job name takes bytes 26 to 51
    // and the user bytes 52 to 61, so the slice below stays inside the data.
    ASSERT_GE(a->data.size(), 8u + 2 + 2 + 2 + 2 + 10 + 26 + 10);
    double level;
    uint64_t bits = 0;
    // The level arrives as a big-endian double. Shifting the bytes together gives the right bits
    // on a machine of either byte order, and memcpy turns them into a double without breaking the
    // aliasing rules.
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | a->data[i];
    std::memcpy(&level, &bits, 8);
    EXPECT_DOUBLE_EQ(level, 3.0);
    EXPECT_EQ(be16(&a->data[8]), 2);    // the mode sent
    EXPECT_EQ(be16(&a->data[12]), 37);  // host CCSID
    // The name was sent in lower case and comes back in upper case, padded with blanks to ten
    // characters.
    EXPECT_EQ(fromEbcdic({a->data.begin() + 52, a->data.begin() + 62}), "TESTER    ");

    // Without a user there is no sign-on.
    RawConnection anonymous(host.port());
    EXPECT_EQ(firstHostMessageId(anonymous.exchange(request(15, 7, initializeBody("")))), "CPF2204");
}

TEST(HostStandIn, ListensOnTheGivenPort)
{
    // A port that was free a moment ago.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    // The port stays zero, which makes bind pick a free one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    // The probe has to let go of the port before the host starts, or the host could not bind it.
    close(probe);
    const uint16_t port = ntohs(address.sin_port);

    TempFolder data;
    HostProcess host(data.path(), {"--port", std::to_string(port)});
    ASSERT_EQ(host.port(), port);
    Session s(port);
    EXPECT_NE(find(s.items, 0x0404), nullptr);
}

TEST(HostStandIn, SetValuesAreReadBack)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    // A set-value batched ahead of a get-value: one block, one reply.
    std::vector<uint8_t> batch = request(10, 20, Body().text("commitlevel").u16(2).bytes);
    // Asks in upper case for what was set in lower case, so the test also shows that names match
    // regardless of case.
    std::vector<uint8_t> get = request(14, 21, Body().text("COMMITLEVEL").bytes);
    batch.insert(batch.end(), get.begin(), get.end());
    std::vector<Item> items = s.c.exchange(batch);
    ASSERT_EQ(items.size(), 4u);
    // The first item answers the set-value, request 20; the format and the row come from the
    // get-value behind it.
    EXPECT_EQ(items[0].value, 20u);
    const Item* format = find(items, 0x0400);
    const Item* rows = find(items, 0x0401);
    ASSERT_TRUE(format && rows);
    EXPECT_EQ(be16(&format->data[2]), 1);      // one column
    EXPECT_EQ(be16(&format->data[8]), 500);    // SMALLINT
    // A row of four bytes, its length included, then the value 2. SMALLINT 500 is not nullable, so
    // no indicator stands between them.
    EXPECT_EQ(rows->data, (std::vector<uint8_t>{0x00, 0x04, 0x00, 0x02}));

    std::vector<Item> unknown = s.c.exchange(request(14, 22, Body().text("NOSUCHVALUE").bytes));
    ASSERT_EQ(unknown.size(), 1u);
    // An unknown name yields a single item of kind 0, with neither a format nor a row.
    EXPECT_EQ(unknown[0].kind, 0x0000);

    // Values the job starts with, named as the driver's catalogue names them.
    std::vector<Item> ccsid = s.c.exchange(request(14, 23, Body().text(KvoTextById(kvotext::ValueHostCcsid)).bytes));
    const Item* row = find(ccsid, 0x0401);
    ASSERT_NE(row, nullptr);
    // 0x25 is 37, the same CCSID that the sign-on reply reports.
    EXPECT_EQ(row->data, (std::vector<uint8_t>{0x00, 0x04, 0x00, 0x25}));
}

TEST(HostStandIn, UnknownProceduresAreReported)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    Body call;
    call.text("").text("QSYS").text("NO_SUCH_PROC").u16(1).u16(1).text("P1").u16(0).text("x");
    std::vector<Item> items = s.c.exchange(request(12, 5, call.bytes));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(sqlEntries(items[0]).at(0).sqlcode, -440);
    // The extended form carries its option word first; a cut request is refused.
    EXPECT_EQ(firstHostMessageId(s.c.exchange(request(24, 6, Body().u16(201).text("").bytes))), "CPF9898");
}

TEST(HostStandIn, RowsComeBackFromTheLibraryDatabaseAndSurviveARestart)
{
    TempFolder data;
    {
        // The inner scope destroys the session and then this host before the second one starts, so
        // the rows read later can only have come from the data folder.
        HostProcess host(data.path());
        Session s(host.port());
        EXPECT_EQ(firstHostMessageId(s.command("CRTLIB LIB(SALES)")), "CPC2102");
        // The same library without the LIB keyword: the "already exists" answer shows that both
        // spellings name one library.
        EXPECT_EQ(firstHostMessageId(s.command("CRTLIB SALES")), "CPF2111");
        std::vector<Item> created =
            s.executeDirect(-1, "CREATE TABLE SALES.ITEMS (NAME VARCHAR(20), QTY INTEGER, PRICE DECIMAL(7,2))");
        ASSERT_EQ(sqlEntries(created.back()).back().sqlcode, 0);

        // An insert with parameter values, two rows in one execute.
        s.prepare(-2, "INSERT INTO SALES.ITEMS (NAME, QTY, PRICE) VALUES (?, ?, 1.25)");
        // 0xFFFE is statement -2, prepared just above. The descriptor goes ahead of the execute in
        // the same block, because the execute's rows can't be read without it.
        std::vector<uint8_t> desc = request(4, 40, Body().u16(0xFFFE).u16(2).raw(twoParameterDescriptor()).bytes);
        Body exec;
        exec.u16(0xFFFE).u16(2).raw(parameterRow("bolt", 10)).raw(parameterRow("nut", -3));
        std::vector<uint8_t> both = desc;
        std::vector<uint8_t> e = request(6, 41, exec.bytes);
        both.insert(both.end(), e.begin(), e.end());
        std::vector<Item> inserted = s.c.exchange(both);
        ASSERT_EQ(inserted.size(), 2u);
        // One entry reports both rows; there is no separate status for each row.
        EXPECT_EQ(sqlEntries(inserted[1]).at(0).rows, 2u);
    }
    // Splitting the replies makes the formats and rows below cross block boundaries, so they are
    // checked after being put together again.
    HostProcess host(data.path(), {"--split=37"});
    Session s(host.port());
    std::vector<Item> prepared = s.prepare(1, "SELECT NAME, QTY, PRICE FROM SALES.ITEMS ORDER BY QTY", 19);
    const Item* format = find(prepared, 0x0400);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(be16(&format->data[2]), 3);
    std::vector<uint16_t> types;
    size_t pos = 4;
    // Each column entry has 16 fixed bytes, with the type at offset 4 and the name length at
    // offset 14, followed by the name. The step to the next entry therefore depends on the name.
    for (int i = 0; i < 3; ++i) {
        types.push_back(be16(&format->data[pos + 4]));
        pos += 16 + be16(&format->data[pos + 14]);
    }
    // Odd types are the nullable forms: the columns were created without NOT NULL, so QTY is 497
    // here although its parameter was sent as 496.
    EXPECT_EQ(types, (std::vector<uint16_t>{449, 497, 485}));

    s.c.exchange(request(20, 50, Body().u16(1).u16(4).u16(0).bytes));
    std::vector<Item> one = s.c.exchange(request(5, 51, Body().u16(1).u32(1).u16(0).bytes));
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].kind, 0x0401);
    // Row: length, then per nullable column an indicator; NAME "nut" as a
    // variable text, QTY -3, PRICE 1.25 as DECIMAL(7,2) packed in 4 bytes.
    std::vector<uint8_t> expected = {0x00, 0x15, 0x00, 0x00, 0x00, 0x03, 0x95, 0xA4, 0xA3, 0x00, 0x00,
                                     0xFF, 0xFF, 0xFF, 0xFD, 0x00, 0x00, 0x00, 0x00, 0x12, 0x5F};
    // The length 0x15 is 21: 2 for itself, 7 for NAME, 6 for QTY and 6 for PRICE. "nut" comes
    // first because -3 sorts before 10.
    EXPECT_EQ(one[0].data, expected);

    // Asks for ten rows when only "bolt" is left, so the reply has to carry a short block and the
    // end of data together.
    std::vector<Item> block = s.c.exchange(request(21, 52, Body().u16(1).u32(10).u16(0).bytes));
    ASSERT_EQ(block.size(), 2u);
    ASSERT_EQ(block[0].kind, 0x0406);
    EXPECT_EQ(be16(&block[0].data[0]), 1);  // one row left
    EXPECT_EQ(be16(&block[0].data[2]), 3);  // three indicators a row
    // The last rows carry the end of data with them.
    EXPECT_EQ(sqlEntries(block[1]).at(0).sqlcode, 100);

    // A fetch past the end repeats SQLCODE 100 and is not an error.
    std::vector<Item> end = s.c.exchange(request(5, 53, Body().u16(1).u32(1).u16(0).bytes));
    ASSERT_EQ(end.size(), 1u);
    SqlEntry last = sqlEntries(end[0]).at(0);
    EXPECT_EQ(last.sqlcode, 100);
    EXPECT_EQ(last.state, "02000");
    EXPECT_TRUE(last.text.empty());

    std::vector<Item> missing = s.prepare(2, "SELECT * FROM SALES.NOTHERE", 19);
    EXPECT_EQ(sqlEntries(missing.back()).at(0).sqlcode, -204);
}

TEST(HostStandIn, SplitModeCodesAndContinuesEveryReply)
{
    TempFolder data;
    HostProcess host(data.path(), {"--split=40"});
    RawConnection c(host.port());
    // Sends and reads separately, since `exchange` returns only the items and this test needs the
    // block counts.
    ASSERT_TRUE(c.sendBlock(request(15, 1, initializeBody("tester"))));
    std::vector<uint8_t> message;
    int blocks = 0, coded = 0;
    ASSERT_TRUE(c.readMessage(message, &blocks, &coded));
    // The attributes alone are at least 62 bytes, and the settings follow, so blocks limited by a
    // split of 40 must number several.
    EXPECT_GT(blocks, 3);
    EXPECT_GT(coded, 0);
    // The server attributes, then the user's settings as named values.
    std::vector<Item> items = parseItems(message);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, 0x0404);
    EXPECT_EQ(fromEbcdic({items[0].data.begin() + 52, items[0].data.begin() + 62}), "TESTER    ");
    EXPECT_EQ(items[1].kind, 0x0409);
}

TEST(HostStandIn, MalformedRequestsGetAnErrorAndOthersKeepBeingServed)
{
    TempFolder data;
    HostProcess host(data.path());
    Session bystander(host.port());

    RawConnection c(host.port());
    // A request whose length runs past its block, then an unknown kind.
    std::vector<uint8_t> bad = request(14, 9, Body().text("X").bytes);
    // Changes only the length; the block around the request stays well formed, which is why the
    // connection can go on after the error.
    bad[1] = 0x40;
    EXPECT_EQ(firstHostMessageId(c.exchange(bad)), "CPF9898");
    EXPECT_EQ(firstHostMessageId(c.exchange(request(999, 10, {}))), "CPF9898");
    // A translation-table request cut short.
    EXPECT_EQ(firstHostMessageId(c.exchange(request(17, 11, Body().u16(850).bytes))), "CPF9898");
    // The same connection still answers.
    EXPECT_NE(find(c.exchange(request(15, 12, initializeBody("tester"))), 0x0404), nullptr);
    // Two blocks that arrive together are both answered, in order.
    std::vector<uint8_t> together;
    for (const std::vector<uint8_t>& r : {request(999, 13, {}), request(15, 14, initializeBody("tester"))}) {
        // Each block head is four bytes, and its length counts the head as well as the request.
        Body head;
        head.u16(static_cast<uint16_t>(r.size() + 4)).u16(0);
        together.insert(together.end(), head.bytes.begin(), head.bytes.end());
        together.insert(together.end(), r.begin(), r.end());
    }
    // Both blocks go out in one write, so the host may receive them in one read and must keep the
    // second while it answers the first.
    ASSERT_TRUE(c.sendRaw(together));
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(c.readMessage(first));
    ASSERT_TRUE(c.readMessage(second));
    EXPECT_EQ(firstHostMessageId(parseItems(first)), "CPF9898");
    EXPECT_NE(find(parseItems(second), 0x0404), nullptr);

    // A block head shorter than itself ends that connection after the error.
    RawConnection broken(host.port());
    // A length of 2 can't cover the four-byte head, so the start of a next block can't be found.
    // Hence one error message, then the end of the connection.
    ASSERT_TRUE(broken.sendRaw({0x00, 0x02, 0x00, 0x00}));
    std::vector<uint8_t> message;
    ASSERT_TRUE(broken.readMessage(message));
    EXPECT_EQ(firstHostMessageId(parseItems(message)), "CPF9898");
    EXPECT_FALSE(broken.readMessage(message));

    EXPECT_NE(find(bystander.c.exchange(request(15, 30, initializeBody("tester"))), 0x0404), nullptr);
}

TEST(HostStandIn, EndJobEndsAnotherConnection)
{
    TempFolder data;
    HostProcess host(data.path());
    Session busy(host.port());
    const Item* a = find(busy.items, 0x0404);
    ASSERT_NE(a, nullptr);
    // The job name stays in the host's encoding and goes back byte for byte in the end-job
    // request.
    std::vector<uint8_t> jobName(a->data.begin() + 26, a->data.begin() + 52);

    Session canceller(host.port());
    Body end;
    end.raw(jobName).fixedText("*IMMED", 10);
    std::vector<Item> ended = canceller.c.exchange(request(29, 5, end.bytes));
    EXPECT_EQ(firstHostMessageId(ended), "CPC1224");
    std::vector<uint8_t> message;
    EXPECT_FALSE(busy.c.readMessage(message));
    // The same request finds no such job the second time, which shows that the job is gone and not
    // just its connection.
    EXPECT_EQ(firstHostMessageId(canceller.c.exchange(request(29, 6, end.bytes))), "CPF1321");
}

TEST(HostStandIn, TranslationTablesFollowTheCodePages)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    std::vector<Item> items = s.c.exchange(request(17, 3, Body().u16(850).u16(337).u16(37).bytes));
    const Item* t = find(items, 0x0405);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->data.size(), 6u + 256);
    EXPECT_EQ(t->data[6 + 'A'], 0xC1);
    EXPECT_EQ(t->data[6 + ' '], 0x40);
    items = s.c.exchange(request(17, 4, Body().u16(37).u16(337).u16(850).bytes));
    // The assignment to `items` replaced the vector that `t` pointed into, so the item must be
    // looked up again.
    t = find(items, 0x0405);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->data[6 + 0xC1], 'A');
}

TEST(HostStandIn, StopsCleanlyOnSigtermWithConnectionsOpen)
{
    TempFolder data;
    HostProcess host(data.path());
    Session one(host.port()), two(host.port());
    // Makes sure the second session is really signed on before the stop; otherwise the test might
    // stop a host with fewer jobs than intended.
    ASSERT_NE(find(two.items, 0x0404), nullptr);
    EXPECT_EQ(host.stop(), 0);
    std::vector<uint8_t> message;
    EXPECT_FALSE(one.c.readMessage(message));
}

TEST(HostStandIn, UnqualifiedNamesLiveInTheDefaultCollection)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());  // user TESTER: the default collection
    // Without a library of that name an unqualified table has no home.
    std::vector<Item> refused = s.prepare(-1, "CREATE TABLE T (A INTEGER)");
    EXPECT_EQ(sqlEntries(refused.back()).at(0).sqlcode, -204);
    // The message must name the missing library, TESTER, which the statement itself never
    // mentions.
    EXPECT_NE(sqlEntries(refused.back()).at(0).text.find("TESTER"), std::string::npos);

    EXPECT_EQ(firstHostMessageId(s.command("CRTLIB TESTER")), "CPC2102");
    ASSERT_EQ(sqlEntries(s.executeDirect(-2, "CREATE TABLE T (A INTEGER)").back()).back().sqlcode, 0);
    ASSERT_EQ(sqlEntries(s.executeDirect(-3, "INSERT INTO T VALUES (7)").back()).back().sqlcode, 0);
    // The same table by its qualified name.
    // Its one row comes whole with the open, and the end of data with it.
    s.prepare(1, "SELECT A FROM TESTER.T", 19);
    std::vector<Item> open = s.c.exchange(request(20, 60, Body().u16(1).u16(4).u16(0).bytes));
    const Item* row = find(open, 0x0401);
    ASSERT_NE(row, nullptr);
    // Eight bytes: the length, a zero indicator as A is nullable, and the integer 7.
    EXPECT_EQ(row->data, (std::vector<uint8_t>{0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07}));
    EXPECT_TRUE(endsData(open));
}

TEST(HostStandIn, TablesAndRowsWiderThanTheHostHoldsAreRefused)
{
    TempFolder data;
    HostProcess host(data.path());
    Session s(host.port());
    ASSERT_EQ(firstHostMessageId(s.command("CRTLIB WIDE")), "CPC2102");
    struct Case {
        const char* sql;
        int32_t sqlcode;
    } cases[] = {
        {"CREATE TABLE WIDE.T1 (A CHAR(30000), B CHAR(30000), C CHAR(10000))", -670},
        {"CREATE TABLE WIDE.T2 (A CHAR(70000))", -670},  // not wrapped round to 4464
        {"CREATE TABLE WIDE.T3 (A VARCHAR(32765))", -670},  // with its length word, one past
        {"CREATE TABLE WIDE.HALF (A CHAR(20000), B INTEGER)", 0},
        {"CREATE TABLE WIDE.OTHER (A CHAR(20000))", 0},
        {"ALTER TABLE WIDE.HALF ADD COLUMN C CHAR(20000)", -670},
        {"INSERT INTO WIDE.HALF VALUES ('x', 1)", 0},  // the table kept its two columns
        {"SELECT * FROM WIDE.T1", -204},
    };
    // Counts down so that each case has a statement number of its own. The order of the cases
    // matters: HALF must exist before it is altered and filled, and the last SELECT shows that the
    // refused T1 was not created.
    int16_t number = -1;
    for (const Case& c : cases) {
        // The first error of the prepare and execute, else the execute's entry.
        SqlEntry last{};
        // A zero SQLCODE is overwritten by the next entry and the first nonzero one stays. Looking
        // at the last item alone could report the execute of a statement that was never prepared
        // instead of the real cause.
        for (const Item& item : s.executeDirect(number--, c.sql))
            if (item.kind == 0x0403 && last.sqlcode == 0)
                last = sqlEntries(item).back();
        EXPECT_EQ(last.sqlcode, c.sqlcode) << c.sql;
        if (c.sqlcode == -670) {
            EXPECT_EQ(last.state, "54010");
            EXPECT_NE(last.text.find("more than the 32766 bytes"), std::string::npos) << last.text;
        }
    }
    // A result row wider than a row item is refused when it is prepared.
    std::vector<Item> joined = s.prepare(1, "SELECT * FROM WIDE.HALF, WIDE.OTHER", 19);
    SqlEntry refused = sqlEntries(joined.back()).back();
    EXPECT_EQ(refused.sqlcode, -670);
    // The two tables hold 20004 and 20000 bytes and each is accepted alone. The joined row adds
    // three 2-byte indicators and its 2-byte length: 40004 + 6 + 2 = 40012.
    EXPECT_NE(refused.text.find("The result row is 40012 bytes long"), std::string::npos) << refused.text;
    // No row format may accompany the refusal, or a client could take the statement for a usable
    // query.
    EXPECT_EQ(find(joined, 0x0400), nullptr);
}

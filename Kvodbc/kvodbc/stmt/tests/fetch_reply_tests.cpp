// SQLFetch over replies written here byte by byte: blocks of rows, the end
// of data, bound columns, further row items and a reply cut short.
#include "memory_statement.h"
#include "yxlate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps only the low 16 bits of the value, high byte first, as all the numbers in these replies
// are written.
void Put16(Bytes& out, size_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// The output has exactly one host byte for each source character, so lengths taken from the source
// text also hold for the host bytes.
Bytes Ebcdic(const std::string& text)
{
    Bytes host(text.size());
    YDefaultXlate()->PcToHost(text.data(), host.data(), int32_t(text.size()), int32_t(text.size()));
    return host;
}

// One row of the memory statement's columns; a negative id is null.
Bytes Row(int32_t id, const std::string& name, const Bytes& packedPrice, const std::string& code)
{
    // The two bytes reserved here take the row's own length once the rest is built. Then come ID
    // (null indicator, four bytes), NAME (indicator, length, text), PRICE (indicator, packed
    // digits), CODE (four characters) and an eight-byte float; the last two carry no indicator.
    // Row(1, "BOLT", kPrice125, "ABCD") takes 2+6+8+6+4+8 = 34 bytes.
    Bytes row(2);
    Put16(row, id < 0 ? 0xFFFF : 0);
    Put32(row, uint32_t(id < 0 ? 0 : id));
    Put16(row, 0);
    Put16(row, name.size());
    Bytes text = Ebcdic(name);
    row.insert(row.end(), text.begin(), text.end());
    Put16(row, 0);
    row.insert(row.end(), packedPrice.begin(), packedPrice.end());
    Bytes host = Ebcdic(code);  // CODE is CHAR(4): a shorter code makes a broken row
    row.insert(row.end(), host.begin(), host.end());
    row.insert(row.end(), {0x40, 0x04, 0, 0, 0, 0, 0, 0}); // 2.5
    // The length counts its own two bytes. It is taken from what was really written, so a row with
    // a short CODE states its short size truthfully and breaks only against the column layout.
    row[0] = uint8_t(row.size() >> 8);
    row[1] = uint8_t(row.size());
    return row;
}

// An item's length includes its eight-byte head: length, kind and a four-byte number that is 1
// throughout these tests. An empty body would give 8, the smallest length that covers the head.
Bytes Item(uint16_t kind, const Bytes& body)
{
    Bytes item;
    Put16(item, body.size() + 8);
    Put16(item, kind);
    Put32(item, 1);
    item.insert(item.end(), body.begin(), body.end());
    return item;
}

// One 45-byte entry follows a count of 1. Byte 3 is the low byte of a big-endian 100, the SQL code
// for no more rows, and the matching state 02000 stands at bytes 31 to 35 in the host's code page.
Bytes EndOfData()
{
    Bytes body;
    Put16(body, 1);
    Bytes entry(45, 0);
    entry[3] = 100;
    Bytes state = Ebcdic("02000");
    std::copy(state.begin(), state.end(), entry.begin() + 31);
    body.insert(body.end(), entry.begin(), entry.end());
    return Item(0x0403, body);
}

// One reply message in a single plain block.
Bytes Reply(const std::vector<Bytes>& items)
{
    Bytes data;
    for (const Bytes& i : items)
        data.insert(data.end(), i.begin(), i.end());
    // The block length counts its own four-byte head, so a reply with 47 bytes of items states 51.
    Bytes block;
    Put16(block, data.size() + 4);
    Put16(block, 0);
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

// Puts all the rows into one item; calling it twice for one reply gives two row items, which is
// how the tests make a further item.
Bytes Rows(std::initializer_list<Bytes> rows)
{
    Bytes body;
    for (const Bytes& r : rows)
        body.insert(body.end(), r.begin(), r.end());
    return Item(0x0401, body);
}

// Packed decimals hold one digit per half byte and the sign in the last: C is plus, D is minus.
// Four bytes give seven digits, and with a scale of 2 the digits 0000125 read as 1.25.
const Bytes kPrice125 = {0x00, 0x00, 0x12, 0x5C}; // 1.25
const Bytes kPrice999 = {0x00, 0x99, 0x99, 0x9D}; // -999.99

TEST(FetchReplies, ABlockIsDeliveredRowByRowAndItsEndNeedsNoRequest)
{
    // The id of -1 makes the second row's ID null, and its empty name checks a varying column of
    // length 0 ahead of another column.
    Bytes wire = Reply({Rows({Row(1, "BOLT", kPrice125, "ABCD"), Row(-1, "", kPrice999, "CDEF")}), EndOfData()});
    kvfetch::MemoryStatement memory(wire.data(), wire.size());
    YStmt& s = memory.stmt();
    SQLINTEGER id = 0;
    char name[11] = "";
    double price = 0;
    SQLLEN idLength = 0, nameLength = 0;
    ASSERT_EQ(s.BindCol(1, SQL_C_LONG, &id, 0, &idLength), SQL_SUCCESS);
    ASSERT_EQ(s.BindCol(2, SQL_C_CHAR, name, sizeof name, &nameLength), SQL_SUCCESS);
    ASSERT_EQ(s.BindCol(3, SQL_C_DOUBLE, &price, 0, nullptr), SQL_SUCCESS);

    ASSERT_EQ(s.Fetch(), SQL_SUCCESS);
    EXPECT_EQ(id, 1);
    EXPECT_STREQ(name, "BOLT");
    EXPECT_EQ(nameLength, 4);
    EXPECT_DOUBLE_EQ(price, 1.25);
    ASSERT_EQ(s.Fetch(), SQL_SUCCESS);
    EXPECT_EQ(idLength, SQL_NULL_DATA);
    EXPECT_DOUBLE_EQ(price, -999.99);
    // The reply said no rows follow: no further request (the peer has nothing left to read).
    EXPECT_EQ(s.Fetch(), SQL_NO_DATA);
    // The fetch that found no data adds nothing to the counter, and it leaves no diagnostic
    // either, since the end of data is not an error.
    EXPECT_EQ(s.rowCounter, 2u);
    EXPECT_EQ(memory.env().ErrorCount(&s), 0);
}

TEST(FetchReplies, FurtherRowItemsFollowAndKeepTheColumnNames)
{
    Bytes wire = Reply({Rows({Row(1, "A", kPrice125, "ABCD")}), Rows({Row(2, "B", kPrice125, "ABCD")}), EndOfData()});
    kvfetch::MemoryStatement memory(wire.data(), wire.size());
    YStmt& s = memory.stmt();
    SQLINTEGER id = 0;
    ASSERT_EQ(s.BindCol(1, SQL_C_LONG, &id, 0, nullptr), SQL_SUCCESS);
    ASSERT_EQ(s.Fetch(), SQL_SUCCESS);
    EXPECT_EQ(id, 1);
    ASSERT_EQ(s.Fetch(), SQL_SUCCESS);
    EXPECT_EQ(id, 2);
    // The description is asked for after the second row item has been reached, so it shows that
    // moving on to that item did not lose the column's name, precision or scale.
    char name[8] = "";
    SQLSMALLINT length = 0, type = 0, scale = 0, nullable = 0;
    SQLULEN precision = 0;
    ASSERT_EQ(s.DescribeCol(3, name, sizeof name, &length, &type, &precision, &scale, &nullable), SQL_SUCCESS);
    EXPECT_STREQ(name, "PRICE");
    EXPECT_EQ(precision, 7u);
    EXPECT_EQ(scale, 2);
    EXPECT_EQ(nullable, 1);
    EXPECT_EQ(s.Fetch(), SQL_NO_DATA);
}

TEST(FetchReplies, CutTextWarnsAndGetDataGoesOnInPiecesThenNoData)
{
    Bytes wire = Reply({Rows({Row(1, "ABCDEFGHIJ", kPrice125, "WXYZ")}), EndOfData()});
    kvfetch::MemoryStatement memory(wire.data(), wire.size());
    YStmt& s = memory.stmt();
    // Five bytes hold four characters and the terminator. NAME has ten, so the fetch warns, yet
    // the length word gives the full 10 rather than the 4 delivered.
    char name[5] = "";
    SQLLEN nameLength = 0;
    ASSERT_EQ(s.BindCol(2, SQL_C_CHAR, name, sizeof name, &nameLength), SQL_SUCCESS);
    ASSERT_EQ(s.Fetch(), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(name, "ABCD");
    EXPECT_EQ(nameLength, 10);

    // Column 4 is not bound, so GetData reads it from its start. The first call delivers WXY and
    // reports the 4 characters that were there before it; the second delivers Z; the third finds
    // the value used up.
    char piece[4];
    SQLLEN length = 0;
    std::string got;
    EXPECT_EQ(s.GetData(4, SQL_C_CHAR, piece, sizeof piece, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(length, 4);
    got += piece;
    EXPECT_EQ(s.GetData(4, SQL_C_CHAR, piece, sizeof piece, &length), SQL_SUCCESS);
    got += piece;
    EXPECT_EQ(got, "WXYZ");
    EXPECT_EQ(s.GetData(4, SQL_C_CHAR, piece, sizeof piece, &length), SQL_NO_DATA);
    SQLINTEGER tiny = 0;
    EXPECT_EQ(s.GetData(9, SQL_C_LONG, &tiny, 0, nullptr), SQL_ERROR) << "no column 9";
}

TEST(FetchReplies, ARowShorterThanItsColumnsIsAnErrorNotTheEndOfData)
{
    // With two characters in a CHAR(4), the row is 29 bytes where its columns need 31, so the last
    // column runs past the row's end.
    Bytes wire = Reply({Rows({Row(1, "A", kPrice125, "AB")}), EndOfData()});
    kvfetch::MemoryStatement memory(wire.data(), wire.size());
    EXPECT_EQ(memory.stmt().Fetch(), SQL_ERROR);
    EXPECT_EQ(memory.env().ErrorCount(&memory.stmt()), 1);
}

TEST(FetchReplies, AReplyCutShortIsAnErrorAndTheRowIsNotCurrent)
{
    Bytes wire = Reply({Rows({Row(1, "A", kPrice125, "ABCD")})});
    // The block and item heads still state the full lengths, so the reader expects five bytes that
    // never come. They belong to the row's last column.
    wire.resize(wire.size() - 5);
    kvfetch::MemoryStatement memory(wire.data(), wire.size());
    YStmt& s = memory.stmt();
    EXPECT_EQ(s.Fetch(), SQL_ERROR);
    EXPECT_GT(memory.env().ErrorCount(&s), 0);
    EXPECT_FALSE(s.state & YStmt::kRowCurrent);
    SQLINTEGER id = 0;
    EXPECT_EQ(s.GetData(1, SQL_C_LONG, &id, 0, nullptr), SQL_ERROR);
}

TEST(FetchReplies, ColumnBindingRules)
{
    // Binding reads nothing from the host, so this statement needs no reply.
    kvfetch::MemoryStatement memory(nullptr, 0);
    YStmt& s = memory.stmt();
    SQLINTEGER value = 0;
    struct Case {
        uint16_t column;
        SQLSMALLINT cType;
        SQLLEN length;
        SQLRETURN result;
    } cases[] = {
        {0, SQL_C_LONG, 0, SQL_ERROR},       // bookmarks
        {8001, SQL_C_LONG, 0, SQL_ERROR},    // past the last column number
        {1, SQL_C_LONG, -1, SQL_ERROR},      // negative buffer length
        {1, 123, 0, SQL_ERROR},              // unknown C type
        {1, SQL_C_DEFAULT, 0, SQL_SUCCESS},  // the column's own C type
        {8000, SQL_C_LONG, 0, SQL_SUCCESS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.BindCol(c.column, c.cType, &value, c.length, nullptr), c.result) << c.column << " " << c.cType;
    // The refused 8001 must not have raised the highest bound column; 8000 is the last number
    // accepted.
    EXPECT_EQ(s.highestBoundColumn, 8000);
    // A column bound past the result fails the fetch after the others converted.
    Bytes wire = Reply({Rows({Row(1, "A", kPrice125, "ABCD")}), EndOfData()});
    kvfetch::MemoryStatement second(wire.data(), wire.size());
    SQLINTEGER id = 0;
    ASSERT_EQ(second.stmt().BindCol(1, SQL_C_LONG, &id, 0, nullptr), SQL_SUCCESS);
    // The result has five columns, so column 6 is the first one past it.
    ASSERT_EQ(second.stmt().BindCol(6, SQL_C_LONG, &value, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(second.stmt().Fetch(), SQL_ERROR);
    EXPECT_EQ(id, 1);
}

// A reply that fails (a row item that breaks its rows or holds an unsound
// value, an item that breaks the message) leaves no row of it, in that item
// or one before, for a later fetch to deliver as if the reply were good.
TEST(FetchReplies, NoRowOfAFailedReplyIsDeliveredAfterIt)
{
    const Bytes good = Rows({Row(1, "A", kPrice125, "ABCD")});
    const Bytes second = Rows({Row(2, "B", kPrice125, "ABCD")});
    // In the first, second and fourth cases the rows ahead of the fault are good and in items of
    // their own; in the third, the good row shares its item with the broken one. The fourth case's
    // last item states a length of 4, less than the eight bytes of an item's head.
    struct Case {
        const char* what;
        std::vector<Bytes> items;
    } cases[] = {
        {"a further item whose row is short", {good, second, Rows({Row(3, "C", kPrice125, "AB")}), EndOfData()}},
        {"a further item with a packed digit of 0xA",
         {good, second, Rows({Row(3, "C", {0x00, 0x00, 0xA2, 0x5C}, "ABCD")}), EndOfData()}},
        {"a first item whose last row is short",
         {Rows({Row(1, "A", kPrice125, "ABCD"), Row(2, "B", kPrice125, "AB")}), EndOfData()}},
        {"an item shorter than its head after the rows", {good, second, Bytes({0x00, 0x04, 0x04, 0x03, 0, 0, 0, 1})}},
    };
    for (const Case& c : cases) {
        Bytes wire = Reply(c.items);
        kvfetch::MemoryStatement memory(wire.data(), wire.size());
        YStmt& s = memory.stmt();
        SQLINTEGER id = 0;
        // Only ID is bound, so the bad packed digit in PRICE has to be noticed without the
        // application asking for that column's value.
        ASSERT_EQ(s.BindCol(1, SQL_C_LONG, &id, 0, nullptr), SQL_SUCCESS);
        EXPECT_EQ(s.Fetch(), SQL_ERROR) << c.what;
        // One error is not enough: a fetch that left the good rows queued would deliver row 1 or 2
        // on a later call. The id staying 0 also shows that no row reached the bound buffer before
        // the first error.
        for (int later = 0; later < 3; ++later)
            EXPECT_EQ(s.Fetch(), SQL_ERROR) << c.what << ": fetch " << later + 2 << " read row " << id;
        EXPECT_EQ(id, 0) << c.what;
    }
}

} // namespace

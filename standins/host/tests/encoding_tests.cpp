// The stand-in's own encoders against the byte tables of the protocol.
#include "blocks.h"
#include "library_store.h"
#include "reply.h"
#include "sql_errors.h"
#include "values.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <future>
#include <sys/socket.h>
#include <unistd.h>

using namespace kvhost;

namespace {

// Undoes the run-length coding by a route of its own, so that the tests do not judge the encoder
// by itself. The top two bits of a control byte choose the form and the low six give the count n:
// 10 is n blanks, 11 is the following byte n times, and otherwise n literal bytes follow.
std::vector<uint8_t> expand(const std::vector<uint8_t>& coded)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < coded.size();) {
        uint8_t c = coded[i++];
        size_t n = c & 0x3F;
        // A blank run carries no data byte because 0x40 is implied: 0x83 alone stands for three
        // blanks, while 0xC3 0x00 needs its second byte to say what is repeated three times.
        if ((c & 0xC0) == 0x80)
            out.insert(out.end(), n, 0x40);
        else if ((c & 0xC0) == 0xC0)
            out.insert(out.end(), n, coded.at(i++));
        else {
            out.insert(out.end(), coded.begin() + i, coded.begin() + i + n);
            i += n;
        }
    }
    return out;
}

} // namespace

TEST(HostEncoding, RunLengthCodesBlanksRepeatsAndLiterals)
{
    // Three blanks, three zeros and two unlike bytes take the three forms in turn: 0x83, then 0xC3
    // 0x00, then 0x02 0x41 0x42. Here the coded bytes themselves are compared, which pins the
    // format down.
    std::vector<uint8_t> plain = {0x40, 0x40, 0x40, 0x00, 0x00, 0x00, 0x41, 0x42};
    std::vector<uint8_t> coded = rleEncode(plain.data(), plain.size());
    EXPECT_EQ(coded, (std::vector<uint8_t>{0x83, 0xC3, 0x00, 0x02, 0x41, 0x42}));

    // Runs longer than 63 split; literals longer than 63 split.
    std::vector<uint8_t> mixed(200, 0x40);
    // Six bits count to 63 at most, so 200 blanks need at least four codes, 150 literals three and
    // 100 repeats two. The result is compared after expansion, which leaves the encoder free in
    // where it splits.
    for (int i = 0; i < 150; ++i)
        mixed.push_back(static_cast<uint8_t>(i));
    mixed.insert(mixed.end(), 100, 0x7F);
    EXPECT_EQ(expand(rleEncode(mixed.data(), mixed.size())), mixed);
}

TEST(HostEncoding, FramedRepliesKeepEveryBlockWithinItsLimits)
{
    // 70,000 bytes are more than a 16-bit length can state, so the reply has to be spread over
    // several blocks. Multiplying by 7 makes neighbouring bytes differ, which leaves no runs for
    // the coding to shorten.
    std::vector<uint8_t> message(70000);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<uint8_t>(i * 7);
    for (bool split : {false, true}) {
        BlockOptions options{split, split ? 32000u : 509u};
        std::vector<uint8_t> wire = frameReply(message, options);
        std::vector<uint8_t> rebuilt;
        size_t pos = 0;
        bool more = true;
        // Walks the blocks as a client would: a head of two 16-bit words, then the data, until a
        // block says that nothing follows.
        while (more) {
            ASSERT_LE(pos + 4, wire.size());
            uint16_t length = getU16(&wire[pos]), word = getU16(&wire[pos + 2]);
            // A nonzero length counts the four bytes of the head as well, and the second word then
            // holds flags. A length of zero changes the meaning of the second word: it is the
            // plain byte count of the last block.
            size_t n = length ? length - 4u : word;
            ASSERT_LE(n, kMaxBlockData);
            std::vector<uint8_t> data(wire.begin() + pos + 4, wire.begin() + pos + 4 + n);
            // The flag bits may be looked at only when the length is nonzero. In a block of length
            // zero the same bits belong to the byte count, and a count that happened to have the
            // coded bit set would be expanded by mistake.
            if (length && (word & kCodedBit))
                data = expand(data);
            // The limit on the data as sent was checked above; this one holds for the data after
            // expansion, since a short coded block can unfold into a much longer one.
            ASSERT_LE(data.size(), kMaxExpanded);
            rebuilt.insert(rebuilt.end(), data.begin(), data.end());
            more = length && (word & kContinuedBit);
            pos += 4 + n;
        }
        // Nothing may follow the block that ended the walk, or the client would take the rest for
        // the start of another reply.
        EXPECT_EQ(pos, wire.size());
        EXPECT_EQ(rebuilt, message) << "split " << split;
    }
}

namespace {

// Everything one end of a socket pair receives until the other is shut.
std::vector<uint8_t> receiveAll(int fd)
{
    std::vector<uint8_t> all;
    uint8_t buffer[4096];
    // read gives 0 once the other end is shut for writing and a negative value on an error; both
    // end the loop, and what has arrived so far is returned.
    for (ssize_t r; (r = ::read(fd, buffer, sizeof buffer)) > 0;)
        all.insert(all.end(), buffer, buffer + r);
    return all;
}

} // namespace

// Through a send buffer far smaller than the reply, so that the sender
// resumes mid-block and mid-head; the bytes must be the framed form.
TEST(HostEncoding, RepliesArriveInTheirFramedFormThroughASmallSocketBuffer)
{
    // The small reply goes out right behind the large one, so bytes left over or lost at the end
    // of the first would show up in the second.
    std::vector<uint8_t> large(70000), small = {1, 2, 3};
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i * 7);
    for (bool split : {false, true}) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        int tiny = 1024;
        ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &tiny, sizeof tiny);
        BlockOptions options{split, 509};
        // The reader has to run beside the sender: a reply larger than the buffer cannot be sent
        // until somebody empties it. std::launch::async guarantees a thread of its own, where a
        // deferred call would not start before get().
        std::future<std::vector<uint8_t>> received = std::async(std::launch::async, receiveAll, pair[1]);
        ReplySender sender(pair[0], options, -1);
        EXPECT_TRUE(sender.send(large));
        EXPECT_TRUE(sender.send(small));
        ::shutdown(pair[0], SHUT_WR);
        std::vector<uint8_t> expected = frameReply(large, options), second = frameReply(small, options);
        expected.insert(expected.end(), second.begin(), second.end());
        // get() returns when the reader sees the end of the stream, so the writing side has to be
        // shut down before this point or the test would hang.
        EXPECT_EQ(received.get(), expected) << "split " << split;
        ::close(pair[0]);
        ::close(pair[1]);
    }
}

TEST(HostEncoding, AReplyThePeerDoesNotTakeFails)
{
    // One mebibyte for a peer that reads nothing: the send cannot finish, and the outcome depends
    // on the last argument of the sender. The peer stays open for the first check and is closed
    // for the second.
    std::vector<uint8_t> large(1 << 20, 0x40);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_FALSE(ReplySender(pair[0], {}, 0).send(large)) << "a peer that does not read";
    ::close(pair[1]);
    // With the peer closed the write itself fails, so send has to return false even with -1, the
    // value with which the sender above waits for a slow reader.
    EXPECT_FALSE(ReplySender(pair[0], {}, -1).send(large)) << "a peer that has gone";
    ::close(pair[0]);
}

TEST(HostEncoding, DecimalsInPackedAndZonedForm)
{
    // Packed form puts two digits in a byte and the sign in the last half byte, F for plus and D
    // for minus; zoned form takes a byte a digit, with the sign in the upper half of the last. For
    // -1.5 with precision 4 and scale 1 the digits are 0015: packed 00 01 5D, with a zero in front
    // to fill the first byte, and zoned F0 F0 F1 D5. A negative zero gets the plus sign.
    struct Case {
        Value value;
        int precision, scale;
        std::vector<uint8_t> packed, zoned;
    } cases[] = {
        {int64_t{123}, 5, 2, {0x12, 0x30, 0x0F}, {0xF1, 0xF2, 0xF3, 0xF0, 0xF0}},
        {std::string("-1.5"), 4, 1, {0x00, 0x01, 0x5D}, {0xF0, 0xF0, 0xF1, 0xD5}},
        {std::string("0"), 1, 0, {0x0F}, {0xF0}},
        {std::string("-0.00"), 3, 2, {0x00, 0x0F}, {0xF0, 0xF0, 0xF0}},
        {-1234.56, 6, 2, {0x01, 0x23, 0x45, 0x6D}, {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xD6}},  // rounded, not cut
    };
    HostText text(37);
    for (const Case& c : cases) {
        EXPECT_EQ(packDecimal(c.value, c.precision, c.scale), c.packed) << valueText(c.value);
        EXPECT_EQ(zoneDecimal(c.value, c.precision, c.scale), c.zoned) << valueText(c.value);
        // Written into a row between other values, each takes its column's width.
        for (uint16_t type : {kDecimal, kNumeric}) {
            Column column;
            column.type = type | 1;
            column.length = static_cast<uint16_t>(c.precision);
            column.scale = static_cast<uint8_t>(c.scale);
            std::vector<uint8_t> row;
            WireWriter w(row);
            // The marker bytes on both sides catch a value written too short or too long, which in
            // a real row would shift the columns after it. The low bit set in the type adds
            // nothing between them.
            w.u8(0xAA);
            writeValue(w, column, c.value, text);
            w.u8(0xBB);
            std::vector<uint8_t> expected = type == kDecimal ? c.packed : c.zoned;
            expected.insert(expected.begin(), 0xAA);
            expected.push_back(0xBB);
            EXPECT_EQ(row, expected) << valueText(c.value);
        }
    }
    uint8_t packed[] = {0x01, 0x23, 0x4D};
    // The second argument counts bytes, not digits: three packed bytes hold the digits 01234 and
    // the sign D, and scale 2 makes that -12.34.
    EXPECT_EQ(unpackDecimal(packed, 3, 2, false), "-12.34");
    // The last byte, B1, shows that B is read as a minus sign too, although the packing side
    // writes D. The digits 051 at scale 3 give -0.051.
    uint8_t zoned[] = {0xF0, 0xF5, 0xB1};
    EXPECT_EQ(unpackDecimal(zoned, 3, 3, true), "-0.051");

    // A double stands for its shortest text: an average at 22 places has no
    // binary digits past it.
    EXPECT_EQ(packDecimal(617290.24, 31, 22), packDecimal(std::string("617290.24"), 31, 22));
    // The shortest text rounded half up at the scale, whether the digits are
    // found without the text (a whole number of the scale's places below 2^52
    // that reads back) or not.
    struct Rounded {
        // The double nearest to 1.005 lies slightly below it, so rounding its exact binary value
        // would give 1.00; its shortest text gives 1.01. The sum 0.1 + 0.2 prints as
        // 0.30000000000000004 and must still come to 0.30. The two long whole numbers lie on
        // either side of 2^52, which is 4503599627370496.
        double value;
        int scale;
        const char* text;
    } rounded[] = {
        {123.45, 2, "123.45"},
        {-1234.56, 2, "-1234.56"},
        {0.1 + 0.2, 2, "0.30"},
        {1.005, 2, "1.01"},
        {0.5, 0, "1"},
        {2.5, 0, "3"},
        {-0.0, 2, "0"},
        {1e-300, 2, "0"},
        {0.07, 15, "0.07"},
        {4503599627370495.0, 0, "4503599627370495"},
        {4503599627370497.0, 0, "4503599627370497"},
        {1234580.38 - 0.1, 2, "1234580.28"},
        {123456.789, 15, "123456.789"},
    };
    for (const Rounded& c : rounded)
        EXPECT_EQ(packDecimal(c.value, 31, c.scale), packDecimal(std::string(c.text), 31, c.scale))
            << c.value << " at " << c.scale;

    // A whole number past 64 bits read from a request keeps its digits.
    Column wide;
    // The number has 25 digits and a signed 64-bit integer holds 19 at most, so reading it into
    // the integer form of a value would overflow. A double would keep about 16 digits, which the
    // comparison of the text would show.
    wide.type = kDecimal | 1;
    wide.length = 31;
    std::vector<uint8_t> big = packDecimal(std::string("1234567890123456789012345"), 31, 0);
    WireReader r(big.data(), big.size());
    Value v;
    ASSERT_TRUE(readValue(r, wide, false, text, v));
    EXPECT_EQ(valueText(v), "1234567890123456789012345");
}

// Plain text is read by table; a byte outside it sends the whole text
// through the code page's conversion, shift states and all.
TEST(HostEncoding, HostTextReadsAsTheCodePageHasIt)
{
    struct Case {
        int ccsid;
        std::vector<uint8_t> host;
        std::string pc;
    } cases[] = {
        {37, {0xC1, 0xA9, 0x81, 0xF0, 0xF9, 0x40, 0x6B, 0x4B, 0x7D}, "Aza09 ,.'"},
        {37, {0xC1, 0x00, 0xC2}, std::string("A\0B", 3)},
        {37, {0xC1, 0x4A, 0xC2}, "A\u00a2B"},                  // a cent sign
        {273, {0xC1, 0x4A, 0xC2}, "A\u00c4B"},                 // the same byte in the German code page
        {930, {0xC1, 0x0E, 0x42, 0xC1, 0x0F, 0xC1}, "A\uff21A"},  // a double-byte A between shifts
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostText(c.ccsid).toPc(c.host), c.pc) << c.ccsid << " " << c.pc;
    HostText text(37);
    // Codes 1 to 127, control characters included, have to survive the way to the host and back.
    // This holds only if no two of them share a host byte.
    std::string ascii;
    for (int c = 1; c < 128; ++c)
        ascii += static_cast<char>(c);
    EXPECT_EQ(text.toPc(text.toHost(ascii)), ascii);
}

TEST(HostEncoding, SqlMessageIdsCarryTheCodesLastFourDigits)
{
    // The sign is dropped and the last four digits are kept, filled with zeros in front: -12345
    // gives 2345 and -7 gives 0007. INT32_MIN is here because its positive value, 2147483648, does
    // not fit 32 bits, so a plain change of sign would overflow. Code 0 has no message id.
    const std::pair<int32_t, const char*> cases[] = {
        {0, ""}, {-204, "SQL0204"}, {100, "SQL0100"}, {-7, "SQL0007"}, {-12345, "SQL2345"}, {INT32_MIN, "SQL3648"},
    };
    for (const auto& [sqlcode, id] : cases)
        EXPECT_EQ(sqlMessageId(sqlcode), id) << sqlcode;
}

TEST(HostEncoding, LibraryNamesCannotLeaveTheDataFolder)
{
    // Digits, an underscore and the signs #, $ and @ are accepted, though a digit may not come
    // first.
    for (const char* good : {"QGPL", "A", "MY_LIB#1", "$X@"})
        EXPECT_TRUE(LibraryStore::validName(good)) << good;
    // Besides the path characters this covers the empty name, a leading digit, eleven characters,
    // a small letter and a blank inside the name.
    for (const char* bad : {"", "1ABC", "../ETC", "ABCDEFGHIJK", "A/B", "a", "A B"})
        EXPECT_FALSE(LibraryStore::validName(bad)) << bad;
}

TEST(HostEncoding, RequestReaderStopsAtTheEnd)
{
    uint8_t data[] = {0x00, 0x05, 'a', 'b'};
    WireReader r(data, sizeof data);
    // The length word announces five bytes and two are left. The reader hands out nothing rather
    // than the two it has, and marks itself failed.
    EXPECT_TRUE(r.counted().empty());
    EXPECT_TRUE(r.failed());
    // After a failure a read gives zero and nothing remains, so a caller can read a whole request
    // and ask failed() once at the end.
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(HostEncoding, AnItemWhoseLengthsWouldBeCutBecomesTheHostsError)
{
    HostText text(37);
    // Comparing the length of the first item with that of the whole message proves that the error
    // stands alone. The SQLCODE is put together from two 16-bit halves and then read as signed:
    // 0xFFFF and 0xFF9B give -101.
    auto onlySqlcode = [](ReplyMessage& reply) {
        const std::vector<uint8_t>& bytes = reply.bytes();
        // One SQL-message item: length, kind 0x0403, request 7, count 1, SQLCODE.
        EXPECT_EQ(getU16(bytes.data()), bytes.size());
        EXPECT_EQ(getU16(bytes.data() + 2), 0x0403);
        EXPECT_EQ(bytes[7], 7);
        return static_cast<int32_t>(getU16(bytes.data() + 10) << 16 | getU16(bytes.data() + 12));
    };
    ReplyMessage longText(text);
    // A text of 70,000 characters cannot be described by a 16-bit length: cut to 16 bits it would
    // read 4464, and the client would lose its place in the reply.
    longText.hostMessages(7, {{"CPF9898", 40, std::string(70000, 'x'), ""}});
    EXPECT_EQ(onlySqlcode(longText), -101);

    // A row wider than a row item holds, with rows before it: only the error.
    Column wide;
    wide.type = kChar;
    wide.length = 40000;
    Column narrow;
    narrow.type = kChar;
    narrow.length = 10;
    // Both ways of writing rows are held to the same rule. The values themselves are one character
    // long; it is the declared width of 40,000 that makes the row too wide.
    for (bool block : {false, true}) {
        ReplyMessage rows(text);
        std::vector<Column> columns = {narrow, wide};
        std::vector<Row> values = {{std::string("a"), std::string("b")}};
        if (block)
            rows.rowBlock(7, columns, values);
        else
            rows.rows(7, columns, values);
        EXPECT_EQ(onlySqlcode(rows), -101) << block;
    }
}

TEST(HostEncoding, RowsSpreadOverItemsThatFitTheClientsRowBlock)
{
    // 1,002 bytes a row (length word and a CHAR(1000)): 32 rows fit an item.
    HostText text(37);
    Column wide;
    wide.type = kChar;
    wide.length = 1000;
    std::vector<Row> values;
    for (int i = 0; i < 100; ++i)
        values.push_back({"row " + std::to_string(i)});
    ReplyMessage reply(text);
    // A message item is written first so that the row items do not start at the beginning of the
    // reply; the walk below steps over it by its length.
    reply.sqlMessage(7, 0, 100, "00000", {});
    reply.rows(7, {wide}, values);
    const std::vector<uint8_t>& bytes = reply.bytes();
    std::vector<size_t> rowsPerItem;
    std::vector<std::string> seen;
    size_t at = getU16(bytes.data());
    ASSERT_EQ(getU16(bytes.data() + 2), 0x0403);
    while (at < bytes.size()) {
        size_t length = getU16(&bytes[at]);
        ASSERT_GE(length, 8u);
        ASSERT_LE(at + length, bytes.size());
        EXPECT_EQ(getU16(&bytes[at + 2]), 0x0401);
        EXPECT_EQ(bytes[at + 7], 7);
        EXPECT_LE(length - 8, kMaxRowItemData);
        size_t rows = 0;
        // The length word of a row counts itself, so adding it leads straight to the next row. The
        // rows begin after the eight bytes of the item's head, and a walk that does not end
        // exactly at the item's end would fail the length check.
        for (size_t row = at + 8; row < at + length; row += getU16(&bytes[row]), ++rows) {
            ASSERT_EQ(getU16(&bytes[row]), 1002u);
            seen.push_back(trimRight(text.toPc(&bytes[row + 2], 1000)));
        }
        rowsPerItem.push_back(rows);
        at += length;
    }
    // 32 rows take 32,064 bytes and a 33rd would make 33,066. Three full items carry 96 of the 100
    // rows and the last one carries 4.
    EXPECT_EQ(rowsPerItem, (std::vector<size_t>{32, 32, 32, 4}));
    ASSERT_EQ(seen.size(), values.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], std::get<std::string>(values[i][0]));

    // A row too long after many that fitted takes back every row item of
    // the call, but not the items written before it.
    Column longer = wide;
    longer.length = 40000;
    ReplyMessage failed(text);
    failed.sqlMessage(7, 0, 0, "00000", {});
    failed.rows(7, {longer}, std::vector<Row>(values.begin(), values.begin() + 1));
    const std::vector<uint8_t>& left = failed.bytes();
    size_t first = getU16(left.data());
    ASSERT_LT(first + 14, left.size());
    // The second item ends where the reply ends, so no row item is left beside the error, while
    // the message item in front is still there.
    EXPECT_EQ(getU16(&left[first]) + first, left.size());
    EXPECT_EQ(getU16(&left[first + 2]), 0x0403);
    EXPECT_EQ(static_cast<int32_t>(getU16(&left[first + 10]) << 16 | getU16(&left[first + 12])), -101);
}

TEST(HostEncoding, SqlMessagesCarryTextAsTheHostCodesIt)
{
    // Plain ASCII is read by table, other text converted; both come out alike.
    HostText text(37);
    // The second text has a two-byte UTF-8 letter that becomes a single byte in code page 37, so
    // its length in the item differs from the length of the string passed in.
    for (const std::string& message : {std::string("Row not found."), std::string("Zeile \xC3\xBC nicht gefunden.")}) {
        ReplyMessage one(text), listed(text);
        one.sqlMessage(9, 100, 3, "02000", message);
        listed.sqlMessages(9, {{100, 3, "02000", message}});
        EXPECT_EQ(one.bytes(), listed.bytes());
        const std::vector<uint8_t>& b = one.bytes();
        ASSERT_EQ(getU16(b.data()), b.size());
        // count, SQLCODE, 8 zeros, row count, 15 zeros, state, message id, text
        const uint8_t* entry = b.data() + 10;
        // The fields of four bytes are checked by their low halves, which is enough for numbers
        // this small: the SQLCODE starts at 0 and the row count at 12, so the halves lie at 2 and
        // 14.
        EXPECT_EQ(getU16(entry + 2), 100);
        EXPECT_EQ(getU16(entry + 14), 3);
        EXPECT_EQ(text.toPc(entry + 31, 5), "02000");
        EXPECT_EQ(text.toPc(entry + 36, 7), "SQL0100");
        size_t textLength = getU16(entry + 43);
        EXPECT_EQ(text.toPc(entry + 45, textLength), message);
        // The text has to close the item. Its length is counted in host bytes; counting the UTF-8
        // bytes would overshoot the end by one for the second message.
        EXPECT_EQ(size_t(entry + 45 + textLength - b.data()), b.size());
    }
    ReplyMessage tooLong(text);
    tooLong.sqlMessage(9, -204, 0, "42704", std::string(70000, 'x'));
    const std::vector<uint8_t>& b = tooLong.bytes();
    ASSERT_EQ(getU16(b.data()), b.size());
    // The error for the oversized item takes the place of the message's own code: the client sees
    // -101 and not -204.
    EXPECT_EQ(static_cast<int32_t>(getU16(b.data() + 10) << 16 | getU16(b.data() + 12)), -101);
}

TEST(HostEncoding, UntypedIntegersOfTheClientReadAsSignedBinary)
{
    HostText text(37);
    Column tiny;
    // One byte has to be widened with its sign: 0xFF is -1 and not 255, and 0x80 is -128, the
    // lowest value it can hold.
    tiny.type = kUntypedInteger | 1;
    tiny.length = 1;
    struct Case {
        std::vector<uint8_t> bytes;
        int64_t value;
    } cases[] = {{{0x7F}, 127}, {{0xFF}, -1}, {{0x80}, -128}, {{0x00}, 0}};
    for (const Case& c : cases) {
        WireReader r(c.bytes.data(), c.bytes.size());
        Value v;
        ASSERT_TRUE(readValue(r, tiny, false, text, v));
        EXPECT_EQ(std::get<int64_t>(v), c.value);
    }
}

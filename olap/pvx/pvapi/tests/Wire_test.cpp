// The protocol's bytes: request frames and items as built, replies as read
// (the protocol's own example bodies), the reply frame gathered from reads,
// the key halves and server-message sections.
#include "Handshake.h"
#include "ReplyBody.h"
#include "ReplyCollector.h"
#include "RequestText.h"
#include "ServerMessage.h"
#include "pvapi32.h"

#include <gtest/gtest.h>

#include <string>

using namespace pvapi;
using namespace std::string_literals;

namespace {

// Gives the four bytes of a length, highest first: 13 becomes 00 00 00 0D. The string is built
// from a list of four characters, so its zero bytes count as content and do not end it.
std::string BigEndian(uint32_t n)
{
    return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}

// Joins the fields with a bar, which is added only once something stands before it. The fields "1"
// and "" show as "1|", but an empty first field leaves no trace, so the expected text "bin:" of
// the EmptyItems case does not say whether an empty text field came before the binary one.
std::string Shown(const ReplyFields& fields)
{
    std::string out;
    for (const ReplyField& f : fields)
        out += (out.empty() ? "" : "|") + (f.binary ? "bin:" + f.bytes : f.text);
    return out;
}

// The bytes run 0x31, 0x38, 0x3F and so on. A step of 7 gives no value twice within 256 entries,
// so a scrambler that begins at a wrong key position yields other bytes and the tests notice it.
SessionKey TestKey()
{
    SessionKey key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(0x31 + 7 * i);
    return key;
}

// Works on its own copy, because Scramble changes the bytes in place, and with a fresh Scrambler,
// so nothing carries over from an earlier call.
std::string Scrambled(std::string text, const SessionKey& key)
{
    Scrambler s;
    s.Scramble(text.data(), text.size(), key);
    return text;
}

TEST(RequestFrame, APlainRequestIsItsHeaderAndTextWithTheEmptyLastFieldBeforeEtx)
{
    RequestText text;
    text.AppendText(PlainMessage("LT", {"-1", "DEMO", ""}));
    // The literal is split before DEMO because D and E are hexadecimal digits and would be
    // swallowed by the escape before them. The same split stands wherever a digit or a letter up
    // to F follows an escape.
    const std::string message = "\x02LT\x11-1\x11" "DEMO\x11\x03";
    // Five bytes, 04 and four zeros, come before the length. The s suffix keeps those zeros, which
    // a plain literal would lose. The length counts the message from STX to ETX, here 13 bytes.
    EXPECT_EQ("\x04\0\0\0\0"s + BigEndian(message.size()) + message, text.FinishText(false, nullptr));
}

TEST(RequestFrame, ScramblingLeavesStxInClearAndStartsWithKeyZero)
{
    const SessionKey key = TestKey();
    RequestText text;
    text.AppendText("\x02LI\x11");
    text.AppendText("DEMO\x03"); // built from several calls, scrambled as one unit
    const std::string frame = text.FinishText(false, &key);
    // Nine bytes of frame header, then nine of message: STX, LI, DC1, DEMO and ETX.
    ASSERT_EQ(9u + 9u, frame.size());
    EXPECT_EQ('\x02', frame[9]);
    EXPECT_EQ(static_cast<char>('L' ^ key[0]), frame[10]);
    // From the second byte on, the scrambled byte before it is mixed in as well. With this key L
    // (4C) becomes 4C ^ 31 = 7D, and I (49) becomes 49 ^ 7D ^ 38 = 0C.
    EXPECT_EQ(static_cast<char>('I' ^ static_cast<uint8_t>(frame[10]) ^ key[1]), frame[11]);
    // Compares with one pass over the whole text, which fails if the chain or the key position
    // starts again between the two AppendText calls.
    EXPECT_EQ(Scrambled("LI\x11" "DEMO\x03", key), frame.substr(10));
}

TEST(RequestFrame, ATextItemIsScrambledFromItsFirstByteAndABinaryItemNever)
{
    const SessionKey key = TestKey();
    RequestText text;
    text.AppendText(ItemMessage({"300"}));
    // With true the result is an item, not a request frame: the letter A, the length and the text.
    // There is no STX to leave in clear, so scrambling covers all four bytes of "300" and ETX.
    std::string stream = text.FinishText(true, &key);
    // An empty binary item still writes its letter and a zero length.
    RequestText::AppendBinary(stream, "");
    RequestText::AppendBinary(stream, "\x01\x02"s);
    EXPECT_EQ("A"s + BigEndian(4) + Scrambled("300\x03", key) + "B" + BigEndian(0) + "B" + BigEndian(2) + "\x01\x02",
              stream);
}

// One reply body and what reading it must give. The kind is the body's first byte, '?' for a list
// of items or STX for text, and it also picks the parser. The fields are in the form Shown gives;
// they and the marker are not compared when readable is false. The marker is the index of the
// first field of a server message, or -1 without one.
struct BodyCase {
    const char* name;
    std::string body;
    char kind;
    bool readable;
    std::string fields;
    int marker;
};

class ReplyBodies : public testing::TestWithParam<BodyCase> {};

TEST_P(ReplyBodies, ReadAsTheProtocolSays)
{
    const BodyCase& c = GetParam();
    ReplyReader reader(c.body, nullptr);
    // The header is read first, since the parsers go on from behind the reply code.
    ASSERT_TRUE(reader.ReadHeader(c.kind).matched);
    ReplyFields fields;
    // No case expects -2, so a parser that leaves the marker unset fails.
    int marker = -2;
    EXPECT_EQ(c.readable, c.kind == '?' ? reader.ParseList(fields, marker) : reader.ParseText(fields, marker));
    if (c.readable) {
        EXPECT_EQ(c.fields, Shown(fields));
        EXPECT_EQ(c.marker, marker);
    }
}

// In MarkerOfAServerMessage "a" is field 0, and STX, MG and DC1 open the section without becoming
// a field, so the marker 1 points at the severity "2". Without an ETX the same bytes stay in the
// field as "\x02MG" and the marker is -1. An item length beyond the body, such as 9 with two bytes
// left, makes the whole list unreadable, while a length with its top bit set only ends it.
INSTANTIATE_TEST_SUITE_P(
    Examples, ReplyBodies,
    testing::Values(
        BodyCase{"OneDigitThenDc1Etx", "\x02OK\x11" "1\x11\x03", '\x02', true, "1", -1},
        BodyCase{"TwoDc1GiveAnEmptyField", "\x02OK\x11" "1\x11\x11\x03", '\x02', true, "1|", -1},
        BodyCase{"TextAndBinaryItems", "?91\x11" "A"s + BigEndian(3) + "7\x11\x03" + "B" + BigEndian(2) + "xy", '?',
                 true, "7|bin:xy", -1},
        BodyCase{"MarkerOfAServerMessage", "\x02LT\x11" "a\x11\x02MG\x11" "2\x11LT\x11" "17\x11oops\x11\x03", '\x02',
                 true, "a|2|LT|17|oops", 1},
        BodyCase{"MarkerAfterEtx", "\x02LT\x11" "a\x11\x03\x02MG\x11" "0\x11LT\x11" "1\x11hi\x11\x03", '\x02', true,
                 "a|0|LT|1|hi", 1},
        BodyCase{"WithoutEtxTheFieldsStandAndNoMarker", "\x02LT\x11" "a\x11\x02MG\x11" "b", '\x02', true,
                 "a|\x02MG|b", -1},
        BodyCase{"ANulIsNoText", "\x02LT\x11" "a\0b\x11\x03"s, '\x02', false, "", -1},
        BodyCase{"AnItemPastTheBody", "?91\x11" "B"s + BigEndian(9) + "xy", '?', false, "", -1},
        BodyCase{"AnItemHeaderCutShort", "?91\x11" "B\0\0"s, '?', false, "", -1},
        BodyCase{"TopBitEndsTheListAndWhatCameBeforeStands",
                 "?91\x11" "A"s + BigEndian(3) + "7\x11\x03" + "B" + BigEndian(0x80000002) + "xy", '?', true, "7", -1},
        BodyCase{"EmptyItems", "?91\x11" "A"s + BigEndian(0) + "B" + BigEndian(0), '?', true, "bin:", -1},
        BodyCase{"ANulInATextItem", "?91\x11" "A"s + BigEndian(3) + "7\0\x03"s, '?', false, "", -1}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(ReplyBodies, EachTextItemStartsAgainAtKeyZero)
{
    const SessionKey key = TestKey();
    const std::string item = Scrambled("1\x11\x03", key);
    // Letters and lengths stay in clear and only the item texts are scrambled. Both items carry
    // the same scrambled bytes, so a reader that ran on through the key would get the second one
    // wrong.
    const std::string body = "?91\x11" "A" + BigEndian(3) + item + "A" + BigEndian(3) + item;
    ReplyReader reader(body, &key);
    ASSERT_EQ("91", reader.ReadHeader('?').code); // the code travels in clear
    ReplyFields fields;
    int marker = -1;
    ASSERT_TRUE(reader.ParseList(fields, marker));
    EXPECT_EQ("1|1", Shown(fields));
}

TEST(ReplyBodies, ATextReplyIsUnscrambledFromItsCodeOn)
{
    const SessionKey key = TestKey();
    // Code and fields form one scrambled run after the STX. The D of DEMO stands at key position
    // 3, so the fields must be read on from there and not from key zero as list items are.
    const std::string body = "\x02" + Scrambled("LI\x11" "DEMO\x11\x03", key);
    ReplyReader reader(body, &key);
    const ReplyHeader header = reader.ReadHeader('\x02');
    EXPECT_TRUE(header.matched);
    EXPECT_EQ("LI", header.code);
    ReplyFields fields;
    int marker = -1;
    ASSERT_TRUE(reader.ParseText(fields, marker));
    EXPECT_EQ("DEMO", Shown(fields));
}

TEST(ReplyBodies, AnEmptyBodyMatchesNothing)
{
    ReplyReader reader("", nullptr);
    EXPECT_FALSE(reader.ReadHeader(' ').matched);
}

TEST(ServerMessages, SectionsAreShownBySeverityOrAsNotUnderstood)
{
    struct Case {
        std::vector<std::string> fields;
        const char* expected;
        ServerMessage::Form form;
        int kind;
        size_t left;
    };
    const std::string code = "MG";
    // The four fields are severity, request code, number and text. Severity 7 is none of the known
    // ones and gives Unreadable, shown as an error. When a name is expected, the code "?" gives
    // NotUnderstood, but LT in the same place gives Unreadable.
    const Case cases[] = {
        {{"2", "LI", "1001", "bad"}, nullptr, ServerMessage::Error, PVAPI_MSG_ERROR, 0},
        {{"0", "LI", "1", "fine"}, nullptr, ServerMessage::Information, PVAPI_MSG_INFORMATION, 0},
        {{"1", "LI", "1", "careful"}, nullptr, ServerMessage::Warning, PVAPI_MSG_WARNING, 0},
        {{"7", "LI", "1", "odd"}, nullptr, ServerMessage::Unreadable, PVAPI_MSG_ERROR, 0},
        {{"2", "?", "0", "what"}, "MG", ServerMessage::NotUnderstood, PVAPI_MSG_ERROR, 0},
        {{"2", "LT", "0", "other"}, "MG", ServerMessage::Unreadable, PVAPI_MSG_ERROR, 0},
    };
    for (const Case& c : cases) {
        ReplyFields fields;
        for (const std::string& f : c.fields)
            fields.push_back({f, false, {}, nullptr});
        const std::string expected = c.expected ? c.expected : "";
        // The section starts at index 0 here. Taking it removes its four fields, which is why each
        // case expects none left.
        auto message = TakeServerMessage(fields, 0, c.expected ? &expected : nullptr);
        ASSERT_TRUE(message.has_value()) << c.fields[3];
        EXPECT_EQ(c.form, message->form) << c.fields[3];
        EXPECT_EQ(c.kind, message->kind) << c.fields[3];
        EXPECT_EQ(c.left, fields.size()) << c.fields[3];
    }
    // Three fields are too few for a section: nothing is returned and the fields stay as they
    // were.
    ReplyFields three{{"2", false, {}, nullptr}, {"LI", false, {}, nullptr}, {"1", false, {}, nullptr}};
    EXPECT_FALSE(TakeServerMessage(three, 0, nullptr).has_value());
    EXPECT_EQ(3u, three.size());
}

TEST(ReplyFrames, AreGatheredWholeAcrossReadsAndNothingPastThem)
{
    // The length 5 counts the body alone, so the whole frame has nine bytes.
    const std::string frame = BigEndian(5) + "\x02OK\x11\x03";
    ReplyCollector whole;
    whole.Feed(frame.data(), frame.size());
    EXPECT_TRUE(whole.Done());
    ReplyCollector bytewise;
    for (char c : frame) {
        // Checked before each byte, the last one included, so the frame may be done only with its
        // ninth byte.
        EXPECT_FALSE(bytewise.Done());
        bytewise.Feed(&c, 1);
    }
    ASSERT_TRUE(bytewise.Done());
    EXPECT_EQ("\x02OK\x11\x03", bytewise.TakeBody());

    ReplyCollector twice;
    const std::string doubled = frame + frame;
    twice.Feed(doubled.data(), doubled.size());
    EXPECT_EQ(ReplyCollector::State::Beyond, twice.Current());

    ReplyCollector huge;
    const std::string length = BigEndian(ReplyCollector::kMaxBody + 1);
    // The four length bytes alone must settle this, before any of the body arrives.
    huge.Feed(length.data(), 4);
    EXPECT_EQ(ReplyCollector::State::TooLong, huge.Current());
}

TEST(KeyHalves, OnlyATwentyDigitServerFieldTurnsScramblingOn)
{
    const unsigned char random[10] = {0x00, 0x1F, 0xA0, 0xFF, 1, 2, 3, 4, 5, 6};
    SessionKey key{};
    EXPECT_EQ("001FA0FF010203040506", ClientKeyHalf(random, key));
    // The client's ten bytes fill the even key positions, so random[2] lands in key[4]. The
    // server's ten go to the odd ones, its first byte to key[1] and its tenth to key[19].
    EXPECT_EQ(0xA0, key[4]);
    EXPECT_FALSE(ApplyServerKeyHalf(std::string(19, '1'), key));
    EXPECT_FALSE(ApplyServerKeyHalf(std::string(21, '1'), key));
    // Each spelling gets its own copy of the client half, so equal keys at the end show that the
    // case of the digits does not matter.
    SessionKey lower = key, upper = key;
    EXPECT_TRUE(ApplyServerKeyHalf("0a1b2c3d4e5f6a7b8c9d", lower));
    EXPECT_TRUE(ApplyServerKeyHalf("0A1B2C3D4E5F6A7B8C9D", upper));
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(0x0A, lower[1]);
    EXPECT_EQ(0x9D, lower[19]);
    SessionKey odd{};
    ApplyServerKeyHalf("zz000000000000000000", odd); // no hexadecimal digit counts as 0
    EXPECT_EQ(0, odd[1]);
}

} // namespace

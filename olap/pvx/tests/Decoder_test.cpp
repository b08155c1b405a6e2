// The reply decoder over records written here from their layouts: status
// records and their messages, replies short of their claims, and the
// readers of the schedule records, each leaving outputs untouched on failure.
#include "ReplyDecoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kvpvx::DecodeReply;
using kvpvx::ReplyPlaces;
using kvpvx::StatusMessage;

// Puts the highest byte first whatever the host's own order, so 5000, which is 0x1388, becomes the
// bytes 00 00 13 88.
std::string Word(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The header is sixteen bytes: code, a zero word, version and field count. A field follows as a
// zero word, its length and its bytes. Count and lengths are taken from the arguments, so a record
// built here agrees with itself; tests that need a false claim write it into a field's text or
// patch the finished bytes.
std::string Record(uint32_t code, const std::vector<std::string>& fields, uint32_t version = 1)
{
    std::string out = Word(code) + Word(0) + Word(version) + Word(static_cast<uint32_t>(fields.size()));
    for (const std::string& f : fields)
        out += Word(0) + Word(static_cast<uint32_t>(f.size())) + f;
    return out;
}

// The leading count takes four bytes, so the first record starts at offset 4 and its first field
// at offset 20.
std::string Reply(const std::vector<std::string>& records)
{
    std::string out = Word(static_cast<uint32_t>(records.size()));
    for (const std::string& r : records)
        out += r;
    return out;
}

// Messages pile up over several decodes, which is why the tests index them by the order of their
// calls. The function from Presenter holds a pointer to this object, so the object must outlive
// it, and it reads yes at the moment a message is shown, so a test can change the answer between
// decodes.
struct Shown {
    std::vector<StatusMessage> messages;
    bool yes = true;
    kvpvx::StatusPresenter Presenter()
    {
        return [this](const StatusMessage& m) {
            messages.push_back(m);
            return yes;
        };
    }
};

int Decode(const std::string& reply, const ReplyPlaces& places, Shown& shown)
{
    return DecodeReply(reply.data(), reply.size(), places, shown.Presenter());
}

// One listing row of six items split by 0x1D. The literal is broken after some separators because
// a hex escape swallows the hex digits behind it: written in one piece, \x1DDEMO would run on into
// the D and the E.
const std::string kRow = "a.dbq\x1D/d\x1D" "DEMO\x1D" "1\x1D" "3\x1D" "2004-03-03 14:05:09";

TEST(Decoder, StatusRecordsShowTheirMessagesBySeverity)
{
    Shown shown;
    long number = 7;
    ReplyPlaces places;
    places.number = &number;
    // The first item is the severity; from the fourth on come triples of tag, message id and text,
    // shown as [tag][id] text.
    const std::string info = Record(100, {"0\x1D" "0\x1D" "0\x1DTAG\x1DMSG_ID_X\x1DSaved"});
    EXPECT_EQ(0, Decode(Reply({info, Record(1600, {"1"})}), places, shown)) << "severity 0 goes on";
    EXPECT_EQ(1, number);
    ASSERT_EQ(1u, shown.messages.size());
    EXPECT_STREQ("[TAG][MSG_ID_X] Saved\r\n", shown.messages[0].text);
    EXPECT_FALSE(shown.messages[0].question);

    // With no triple there is nothing to show, and severity 2 is raised to 30 both in the result
    // and in the message.
    EXPECT_EQ(30, Decode(Reply({Record(100, {"2\x1D" "0\x1D" "0"})}), places, shown)) << "no triples";
    EXPECT_STREQ("", shown.messages[1].text) << "shown as the unknown-error text";
    EXPECT_EQ(30, shown.messages[1].severity);

    // Two fields of one status record make a single message, a line for each, and the result is
    // the larger of 1 and 3. Decoding ends there, so the 0 in the number record behind it is not
    // stored and number keeps its 1.
    const std::string two = Record(100, {"1\x1D" "0\x1D" "0\x1Dt\x1Dm\x1Done", "3\x1D" "0\x1D" "0\x1Dt\x1Dn\x1Dtwo"});
    EXPECT_EQ(3, Decode(Reply({two, Record(1600, {"0"})}), places, shown)) << "the highest severity stops decoding";
    EXPECT_STREQ("[t][m] one\r\n[t][n] two\r\n", shown.messages[2].text);
    EXPECT_EQ(1, number);
}

TEST(Decoder, AQuestionIsAnsweredOnlyWhereTheCommandTakesIt)
{
    // Severity 1 ends the decode with 1 whatever the answer is; the answer travels through retry
    // alone.
    const std::string ask = Reply({Record(100, {"1\x1D" "0\x1D" "0\x1Dt\x1DMSG_ID_OVERWRITE\x1DReplace?"})});
    Shown shown;
    CString text = "old";
    bool retry = false;
    ReplyPlaces places;
    places.text = &text;
    places.retry = &retry;
    EXPECT_EQ(1, Decode(ask, places, shown));
    EXPECT_TRUE(shown.messages[0].question);
    EXPECT_TRUE(retry);
    EXPECT_STREQ("0", text);
    shown.yes = false;
    EXPECT_EQ(1, Decode(ask, places, shown));
    EXPECT_FALSE(retry);

    // Without a place for the answer the same record arrives as a plain message.
    places.retry = nullptr;
    EXPECT_EQ(1, Decode(ask, places, shown));
    EXPECT_FALSE(shown.messages[2].question);
}

TEST(Decoder, RepliesShortOfTheirClaimsFailWithOutputsUntouched)
{
    // Valid by itself: one row of six columns. Cases that put it before something broken show that
    // a good part read earlier is not handed over either.
    const std::string listing = Record(1000, {"1\x1D" "6\x1D" + kRow});
    const std::string full = Reply({listing});
    // Offsets for the patched cases: bytes 0 to 3 are the record count, 4 to 19 the record header,
    // 20 to 23 the field's zero word, 24 to 27 its length, and the text starts at 28. In the field
    // that lies, 9 rows of 6 columns claim 54 items and none follow.
    const struct {
        const char* why;
        std::string reply;
    } cases[] = {
        {"record count above its records", Reply({listing}).replace(0, 4, Word(2))},
        {"reply cut inside a field", full.substr(0, full.size() - 1)},
        {"field length past the reply", full.substr(0, 24) + Word(5000) + full.substr(28)},
        {"rows above the items", Reply({Record(1000, {"2\x1D" "6\x1D" + kRow})})},
        {"five columns", Reply({Record(1000, {"1\x1D" "5\x1D" "a\x1D" "b\x1D" "c\x1D" "1\x1D" "3"})})},
        {"a row count not decimal", Reply({Record(1000, {"1x\x1D" "6\x1D" + kRow})})},
        {"a later field that lies", Reply({Record(1000, {"1\x1D" "6\x1D" + kRow, "9\x1D" "6"})})},
        {"an unknown record code", Reply({listing, Record(9999, {})})},
        {"a number not decimal", Reply({Record(1600, {"0x1"})})},
        {"a number missing", Reply({Record(1500, {})})},
        {"pairs above their items", Reply({Record(1700, {"2\x1D" "2\x1DVERSION\x1D" "4.5"})})},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        Shown shown;
        CPtrArray files;
        long number = 7;
        CMapStringToString pairs;
        // Places for rows, number and pairs are all set, so a partial result of any of these kinds
        // would show up in the checks below.
        ReplyPlaces places;
        places.files = &files;
        places.number = &number;
        places.pairs = &pairs;
        EXPECT_EQ(-1, Decode(c.reply, places, shown)) << c.why;
        EXPECT_EQ(0, files.GetSize()) << c.why;
        EXPECT_EQ(7, number) << c.why;
        EXPECT_EQ(0, pairs.GetCount()) << c.why;
    }
}

TEST(Decoder, ListingsAndRecordListsAreRead)
{
    Shown shown;
    CPtrArray files;
    ReplyPlaces places;
    places.files = &files;
    // Two rows of seven columns: kRow gets a timestamp as its seventh item, and the second row has
    // an empty path and 31 February as its date.
    const std::string rows = "2\x1D" "7\x1D" + kRow + "\x1D" "2004-03-03-14.05.09.000000\x1D" "b\x1D\x1D" "x\x1D" "0\x1D" "0\x1D" "1\x1D" "31.02.2004";
    ASSERT_EQ(0, Decode(Reply({Record(1000, {rows})}), places, shown));
    ASSERT_EQ(2, files.GetSize());
    const auto* a = static_cast<KvlServerFile*>(files[0]);
    const auto* b = static_cast<KvlServerFile*>(files[1]);
    EXPECT_STREQ("\\d", b->Path()) << "an empty path is the previous row's";
    // The fourth and fifth items are 1 and 3 for the first row, 0 and 0 for the second.
    EXPECT_TRUE(a->IsFile() && a->CanRead() && a->CanWrite());
    EXPECT_TRUE(b->IsFolder() && !b->CanRead());
    EXPECT_STREQ(".dbq", a->FileExtension());
    EXPECT_STRNE("2004-03-03-14.05.09.000000", a->LastModifiedStr());
    EXPECT_STREQ("31.02.2004", b->LastModifiedStr()) << "no valid date: kept as it came";
    // The array holds bare pointers and does not free them; the entries belong to the caller.
    for (int i = 0; i < files.GetSize(); ++i)
        delete static_cast<KvlServerFile*>(files[i]);

    CPtrList traces;
    // files still holds the deleted pointers, so its place is dropped before anything else is
    // decoded.
    places = {};
    places.records = &traces;
    // Reads as 2 records: r1 with 1 pair, STATUS and 1, then r2 with 0 pairs.
    ASSERT_EQ(0, Decode(Reply({Record(3900, {"2\x1Dr1\x1D" "1\x1DSTATUS\x1D" "1\x1Dr2\x1D" "0"})}), places, shown));
    ASSERT_EQ(2, traces.GetCount());
    auto* first = static_cast<KvlRemoteRecord*>(traces.GetHead());
    CString status;
    EXPECT_TRUE(first->Values.Lookup("STATUS", status) && status == "1");
    // The record code picks the class: 3900 yields traces, handed over as pointers to the base
    // class.
    EXPECT_NE(nullptr, dynamic_cast<KvlRemoteScheduleInstanceTrace*>(first));
    while (!traces.IsEmpty())
        delete static_cast<KvlRemoteRecord*>(traces.RemoveHead());
    // r1 is complete here, yet it must not stay in the list when the second record is missing.
    EXPECT_EQ(-1, Decode(Reply({Record(3500, {"2\x1Dr1\x1D" "0"})}), places, shown)) << "fewer records than counted";
    EXPECT_EQ(0, traces.GetCount());
}

TEST(Decoder, InstanceInformationTakesItsMapsAndDocument)
{
    Shown shown;
    CMapStringToString schedule, variables;
    CString metadata;
    ReplyPlaces places;
    places.schedule = &schedule;
    places.variables = &variables;
    places.metadata = &metadata;
    // Two counted maps in a row, one pair in each, then the document as the last item. The comma
    // in a,b is part of the value and does not split it.
    const std::string maps = "1\x1D" "FREQ\x1D*ONCE\x1D" "1\x1Dv\x1D" "a,b";
    ASSERT_EQ(0, Decode(Reply({Record(3400, {maps + "\x1D<prop/>"}, 2)}), places, shown));
    CString value;
    EXPECT_TRUE(schedule.Lookup("FREQ", value) && value == "*ONCE");
    EXPECT_TRUE(variables.Lookup("v", value) && value == "a,b");
    EXPECT_STREQ("<prop/>", metadata);

    EXPECT_EQ(-1, Decode(Reply({Record(3400, {"1\x1D" "FREQ\x1D*ONCE\x1D-1"})}), places, shown)) << "a negative count";
    // Three pairs need six items; three follow the count.
    EXPECT_EQ(-1, Decode(Reply({Record(3400, {"3\x1D" "a\x1D" "b\x1D" "0"})}), places, shown)) << "pairs missing";
}

} // namespace

// The TCP/IP conversation through KVTCP32.so: request blocks, reply blocks
// plain, coded and continued, and every bad length a host could send.
#include "comm_fixtures.h"
#include "commtext.h"
#include "hostrle.h"
#include "languagelibrary.h"
#include "socketreason.h"
#include "yrouterlist.h"
#include "ytcpip.h"
#include "ytcprouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <sys/socket.h>

using namespace commtest;

namespace {

// Opens a conversation over loopback and hands it back even when Open failed, because nothing here
// looks at the result. Callers must check GetError or IsOpen themselves, and the refused-port test
// relies on getting the failed object back.
std::unique_ptr<YTcpIp> OpenConversation(uint16_t port)
{
    auto* router = static_cast<YTcpRouterBase*>(YRouterList::Create(YRouterList::kTcpIp));
    auto comm = std::make_unique<YTcpIp>(router, "127.0.0.1", port, 32768);
    comm->Open(nullptr, nullptr);
    return comm;
}

// GetErrorText fills a fixed buffer, so the text is copied into a string that a test can compare
// or stream into a failure message.
std::string ErrorText(const YComm& comm)
{
    char text[512];
    comm.GetErrorText(text, sizeof text);
    return text;
}

// Sends a one-byte request, then reads `n` reply bytes from the peer's script.
std::vector<uint8_t> Exchange(YTcpIp& comm, size_t n)
{
    // The order matters: Flush ends the send and lets the request go out, and only then may
    // BeginReceive start the reply. `n` passes through a uint16_t, so it can be at most 65,535. A
    // failed read still returns `n` bytes, so callers judge the outcome by GetError and not by the
    // size of the result.
    uint8_t request = 0x01;
    comm.BeginSend(2068);
    comm.Write(&request, 1);
    comm.Flush();
    comm.BeginReceive();
    std::vector<uint8_t> got(n);
    comm.Read(got.data(), static_cast<uint16_t>(n));
    return got;
}

} // namespace

TEST(HostRle, ExpandsRunsAndRefusesOverruns)
{
    // Three kinds of run, each with its count in the low six bits: 0x83 is three blanks (0x40),
    // 0xC2 0x00 is the byte 0x00 twice, and 0x02 0x41 0x42 is two literal bytes. Together they
    // give seven bytes.
    uint8_t coded[] = {0x83, 0xC2, 0x00, 0x02, 0x41, 0x42};
    uint8_t out[16];
    size_t n = 0;
    ASSERT_TRUE(HostRleExpand(coded, sizeof coded, out, sizeof out, &n));
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), Bytes({0x40, 0x40, 0x40, 0x00, 0x00, 0x41, 0x42}));
    // Runs with a count of zero are valid and give nothing. 0xC0 still takes the byte after it, so
    // 0x55 is consumed as the byte to repeat and not read as a new run.
    uint8_t empty[] = {0x00, 0x80, 0xC0, 0x55};
    ASSERT_TRUE(HostRleExpand(empty, sizeof empty, out, sizeof out, &n));
    EXPECT_EQ(n, 0u);

    // Each case breaks one bound, either of the coded input or of the target. In the last one 0x83
    // writes three blanks into four bytes of room and 0x82 wants two more, so the total of five
    // must be refused although the first run fitted.
    struct Bad {
        std::vector<uint8_t> coded;
        size_t room;
    } bad[] = {
        {{0x05, 0x41, 0x42}, 16},  // literal past the coded bytes
        {{0xC3}, 16},              // repeat without its byte
        {{0xBF}, 16},              // 63 blanks into 16 bytes
        {{0x83, 0x82}, 4},         // the second run passes the end
    };
    for (const Bad& b : bad)
        EXPECT_FALSE(HostRleExpand(b.coded.data(), b.coded.size(), out, b.room, &n));
}

// Long blocks take the unchecked wide path until their last runs: every
// run and every target size must give what a byte-by-byte reading gives,
// whole or in parts.
TEST(HostRle, LongBlocksExpandAsRunByRunAndRefuseTheSameOverruns)
{
    // The fixed seed gives the same blocks on each run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> coded, expected;
        for (int run = 0; run < 300; ++run) {
            uint8_t c = static_cast<uint8_t>(random());
            // The low six bits are the count, 0 to 63, whatever the kind of run. Using the whole
            // random byte as control byte means that all kinds and zero counts turn up.
            size_t n = c & 0x3F;
            coded.push_back(c);
            // Only the top bit decides between literal and repeat. With it clear, 0x40 has no
            // effect: 0x45 is a literal of five bytes just as 0x05 is.
            if ((c & 0x80) == 0) {
                for (size_t i = 0; i < n; ++i)
                    coded.push_back(static_cast<uint8_t>(random()));
                // The literal bytes were just appended to `coded`, so its last `n` bytes are also
                // what the expansion must give.
                expected.insert(expected.end(), coded.end() - long(n), coded.end());
            } else {
                uint8_t byte = 0x40;
                // With 0x40 set the byte to repeat follows in the coded data. Without it nothing
                // follows and the run is made of blanks.
                if (c & 0x40)
                    coded.push_back(byte = static_cast<uint8_t>(random()));
                expected.insert(expected.end(), n, byte);
            }
        }
        // The spare 100 bytes give the first call a target with room left over. The calls after it
        // pass smaller sizes for the same buffer.
        std::vector<uint8_t> out(expected.size() + 100);
        size_t n = 0;
        ASSERT_TRUE(HostRleExpand(coded.data(), coded.size(), out.data(), out.size(), &n));
        ASSERT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(n)), expected);
        // A target of exactly the expanded size must be enough: room is needed for the result and
        // nothing beyond it.
        ASSERT_TRUE(HostRleExpand(coded.data(), coded.size(), out.data(), expected.size(), &n));
        // One byte less must be refused. The empty check comes first because size() - 1 would wrap
        // round to a huge room for an empty expansion.
        ASSERT_FALSE(expected.empty() ||
                     HostRleExpand(coded.data(), coded.size(), out.data(), expected.size() - 1, &n));
        // A smaller target takes the whole runs that fit and stops between
        // runs, before the first that does not fit; the rest expands on its own.
        size_t room = random() % (expected.size() + 1), part = 0, rest = 0, run = 0;
        // `used` counts the coded bytes consumed and `part` the bytes written. Together they are
        // what a caller needs to go on later from the next run.
        size_t used = HostRleExpandPart(coded.data(), coded.size(), out.data(), room, &part);
        ASSERT_LE(part, room);
        ASSERT_TRUE(std::equal(out.begin(), out.begin() + long(part), expected.begin()));
        // Stopping is right only if all is consumed or the very next run does not fit in the room
        // left. This catches an expansion that gives up too early, which the prefix check above
        // would let through.
        EXPECT_TRUE(used == coded.size() || HostRleExpandRun(coded.data() + used, coded.size() - used, out.data(),
                                                             room - part, &run) == 0);
        // The remainder goes to the start of `out` again, over the first part, so only its length
        // is compared. Starting at `used` works only if that offset is the control byte of a run.
        ASSERT_TRUE(HostRleExpand(coded.data() + used, coded.size() - used, out.data(), out.size(), &rest));
        EXPECT_EQ(part + rest, expected.size());
        // Cut anywhere, a block expands only when the cut falls between runs.
        size_t cut = random() % coded.size();
        // `cut` is at least 0 and below the full size. A cut at 0 leaves an empty block, which
        // counts as whole and must expand.
        std::vector<uint8_t> head(coded.begin(), coded.begin() + long(cut));
        bool whole = true;
        // Walks the control bytes to see whether a run ends exactly at the cut. A literal takes
        // one byte plus its count, a repeat two and blanks one: 0x05 at offset 10 moves on to 16,
        // so a cut at 12 splits it and `whole` turns false. The last step decides, as the loop
        // ends once the cut is reached or passed.
        for (size_t at = 0; at < cut;) {
            uint8_t c = coded[at];
            at += (c & 0x80) == 0 ? 1 + (c & 0x3F) : (c & 0x40) ? 2 : 1;
            whole = at <= cut;
        }
        EXPECT_EQ(HostRleExpand(head.data(), head.size(), out.data(), out.size(), &n), whole);
    }
}

TEST(TcpConversation, RequestsFillExactlyOneBlock)
{
    // Declared outside the inner scope because the peer's script writes to it. It is read only
    // after the peer is gone.
    std::vector<uint8_t> received;
    {
        ScriptedPeer peer([&](int fd) { received = ReadRequestBlock(fd); });
        auto comm = OpenConversation(peer.port());
        ASSERT_EQ(comm->GetError(), 0) << ErrorText(*comm);
        ASSERT_TRUE(comm->IsOpen());

        // An empty send sends nothing and closes the send.
        comm->BeginSend(2068);
        // The peer keeps the first block it reads. Had this empty send put a block on the wire,
        // the size check at the end would find that one in place of the full request.
        comm->Flush();
        EXPECT_EQ(comm->GetError(), 0);

        // Fills the block to its last byte in a single Write, which must still succeed.
        std::vector<uint8_t> body(YComm::kCapacity, 0x5A);
        comm->BeginSend(2068);
        comm->Write(body.data(), static_cast<uint16_t>(body.size()));
        EXPECT_EQ(comm->GetError(), 0);
        uint8_t extra = 1;
        // With the block full, one more byte is refused as out of sequence and must not disturb
        // what is already held. The value 1 differs from the filler, so the last byte received
        // shows whether it slipped in.
        comm->Write(&extra, 1);
        EXPECT_EQ(comm->GetError(), YComm::kOutOfSequence);
        // The error is cleared so that the check after Flush tells about the flush alone.
        comm->ClearError();
        comm->Flush();
        EXPECT_EQ(comm->GetError(), 0);
        comm->Close();
    }
    // 32,768 is the four-byte head plus kCapacity bytes of body.
    ASSERT_EQ(received.size(), 32768u);
    // The head begins with the block length, high byte first and counting the head itself: 0x8000
    // is 32,768. The two bytes after it are zero.
    EXPECT_EQ(std::vector<uint8_t>(received.begin(), received.begin() + 4), Bytes({0x80, 0x00, 0x00, 0x00}));
    EXPECT_EQ(received.back(), 0x5A);
}

TEST(TcpConversation, ReplyBlocksInEveryForm)
{
    // A block head is a two-byte length that includes the four head bytes, then a flag byte: 0x40
    // says another block follows, 0x80 that the data is coded, 0xC0 both. So 0x0007 with 0x40
    // carries three bytes and the message goes on. When the length is zero, the next two bytes
    // hold the length of the data alone, as in the first case with 4. The last case needs the
    // reader to pass over a block that yields no bytes and carry on with the next.
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        std::vector<uint8_t> message;
    } cases[] = {
        {"zero-length head", Bytes({0x00, 0x00, 0x00, 0x04, 1, 2, 3, 4}), Bytes({1, 2, 3, 4})},
        {"continued", Bytes({0x00, 0x07, 0x40, 0x00, 1, 2, 3, 0x00, 0x06, 0x00, 0x00, 4, 5}), Bytes({1, 2, 3, 4, 5})},
        {"coded", Bytes({0x00, 0x0A, 0x80, 0x00, 0x83, 0xC2, 0x00, 0x02, 0x41, 0x42}),
         Bytes({0x40, 0x40, 0x40, 0x00, 0x00, 0x41, 0x42})},
        {"coded then plain", Bytes({0x00, 0x06, 0xC0, 0x00, 0xC3, 0x7A, 0x00, 0x06, 0x00, 0x00, 0x01, 0x02}),
         Bytes({0x7A, 0x7A, 0x7A, 0x01, 0x02})},
        {"coded block expanding to nothing", Bytes({0x00, 0x06, 0xC0, 0x00, 0x80, 0x00, 0x00, 0x06, 0x00, 0x00, 1, 2}),
         Bytes({1, 2})},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer([&](int fd) {
            ReadRequestBlock(fd);
            SendBytes(fd, c.wire);
            // The peer waits for one more byte to keep its end open while the reply is read, so
            // the client must find the end of the message from the block heads and not from a
            // closed connection.
            uint8_t wait;
            ReadExactly(fd, &wait, 1);
        });
        auto comm = OpenConversation(peer.port());
        uint8_t request = 0x01;
        comm->BeginSend(2068);
        comm->Write(&request, 1);
        comm->Flush();
        comm->BeginReceive();
        // The longest message here is seven bytes. The bound of 64 keeps the loop finite should
        // AtEnd never turn true.
        std::vector<uint8_t> got;
        // Read byte by byte: AtEnd turns true only after the last one.
        while (!comm->AtEnd() && comm->GetError() == 0 && got.size() < 64) {
            uint8_t b;
            comm->Read(&b, 1);
            // A byte from a failed read is not kept, so `got` holds only what was really
            // delivered.
            if (comm->GetError() == 0)
                got.push_back(b);
        }
        EXPECT_EQ(comm->GetError(), 0) << c.name;
        EXPECT_EQ(got, c.message) << c.name;
        comm->Flush();
        comm->Close();
    }
}

namespace {

// A reply of coded blocks, each of random runs expanding to about
// `blockBytes`, and the message they give.
struct CodedReply {
    std::vector<uint8_t> wire;
    std::vector<uint8_t> message;
};

CodedReply MakeCodedReply(std::mt19937& random, int blocks, size_t blockBytes)
{
    CodedReply reply;
    for (int b = 0; b < blocks; ++b) {
        std::vector<uint8_t> coded;
        // Runs are added until the block reaches `blockBytes`, so the last one may go past it by
        // up to 62 bytes. For 24,000 the block expands to at most 24,062 bytes, well under the
        // limit of 32,767.
        for (size_t expanded = 0; expanded < blockBytes;) {
            uint8_t n = static_cast<uint8_t>(random() % 64);
            // The remainder 0, 1 or 2 moved up six bits gives 0x00, 0x40 or 0x80. The next line
            // turns 0x40 into 0xC0, which leaves literals, repeats and blanks equally likely.
            uint8_t kind = static_cast<uint8_t>(random() % 3) << 6; // literal, 0x40 literal or blanks
            kind = kind == 0x40 ? 0xC0 : kind;                     // a repeat instead of the rare form
            coded.push_back(static_cast<uint8_t>(kind | n));
            if (kind == 0x00) {
                for (uint8_t i = 0; i < n; ++i)
                    coded.push_back(static_cast<uint8_t>(random()));
                // The message is built beside the coded form from the same bytes, so the test
                // needs no expansion of its own to know the answer.
                reply.message.insert(reply.message.end(), coded.end() - n, coded.end());
            } else {
                uint8_t byte = kind == 0xC0 ? static_cast<uint8_t>(random()) : 0x40;
                if (kind == 0xC0)
                    coded.push_back(byte);
                reply.message.insert(reply.message.end(), n, byte);
            }
            expanded += n;
        }
        // Only the last block goes without the continuation bit: 0x80 is coded and final, 0xC0
        // coded with more to come.
        bool last = b + 1 == blocks;
        std::vector<uint8_t> head = Bytes({0, 0, last ? 0x80 : 0xC0, 0x00});
        // The length can be filled in only now that the coded size is known. It counts the four
        // head bytes and goes high byte first.
        head[0] = static_cast<uint8_t>((coded.size() + 4) >> 8);
        head[1] = static_cast<uint8_t>(coded.size() + 4);
        reply.wire.insert(reply.wire.end(), head.begin(), head.end());
        reply.wire.insert(reply.wire.end(), coded.begin(), coded.end());
    }
    return reply;
}

} // namespace

// Coded blocks expand straight into the reader's buffer, and a run that a
// read cuts through the expansion area: any mix of read sizes gives the
// message, and a block still may not expand past 32,767 bytes.
TEST(TcpConversation, CodedBlocksReadInAnyPiecesGiveTheMessage)
{
    std::mt19937 random(11);
    // Each list is a cycle of read sizes. Small ones cut through runs, while 65,535, the most one
    // Read can ask for, spans several blocks of about 24,000 bytes.
    const std::vector<std::vector<uint16_t>> patterns = {{1, 7, 100}, {4000, 30000}, {32767}, {65535}, {3, 32767, 5}};
    for (const auto& pattern : patterns) {
        CodedReply reply = MakeCodedReply(random, 4, 24000);
        ScriptedPeer peer([&](int fd) {
            ReadRequestBlock(fd);
            SendBytes(fd, reply.wire);
            uint8_t wait;
            ReadExactly(fd, &wait, 1);
        });
        auto comm = OpenConversation(peer.port());
        // Exchange sends the request and takes the first byte of the message. The loop continues
        // from there, so the reads that follow do not start on a block boundary.
        std::vector<uint8_t> got = Exchange(*comm, 1);
        for (size_t i = 0; got.size() < reply.message.size() && comm->GetError() == 0; ++i) {
            // The last read is trimmed to what is left, since asking for more than the message
            // holds is a link error.
            size_t n = std::min<size_t>(pattern[i % pattern.size()], reply.message.size() - got.size());
            std::vector<uint8_t> piece(n);
            comm->Read(piece.data(), static_cast<uint16_t>(n));
            got.insert(got.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(comm->GetError(), 0) << ErrorText(*comm);
        EXPECT_TRUE(got == reply.message) << "pattern of " << pattern.size() << " sizes, first " << pattern[0];
        EXPECT_TRUE(comm->AtEnd());
        comm->Flush();
        comm->Close();
    }

    // 600 runs of 63 blanks: 37,800 bytes from one block.
    std::vector<uint8_t> wire = Bytes({0x02, 0x5C, 0x80, 0x00});
    wire.resize(wire.size() + 600, 0xBF);
    ScriptedPeer peer([&](int fd) {
        ReadRequestBlock(fd);
        SendBytes(fd, wire);
        uint8_t wait;
        ReadExactly(fd, &wait, 1);
    });
    auto comm = OpenConversation(peer.port());
    // Asks for everything the block would give, so that the read has to reach the run that breaks
    // the limit.
    std::vector<uint8_t> got = Exchange(*comm, 37800);
    EXPECT_EQ(comm->GetError(), YComm::kLinkError);
    comm->ClearError();
    comm->Flush();
}

TEST(TcpConversation, BadLengthsEndTheReadWithALinkError)
{
    // The lengths fail in different ways: 2 is less than the head itself, 4 leaves no data, 0xFFFF
    // is 65,535 and 0x9000 is 36,864, both above the 32,768 of a block. The coded case holds the
    // single byte 0x05, a literal whose five bytes are absent. In the last three the heads are
    // valid, but the read wants more than the message or the connection delivers.
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        size_t read;
    } cases[] = {
        {"short block", Bytes({0x00, 0x02, 0x00, 0x00}), 1},
        {"empty block", Bytes({0x00, 0x04, 0x00, 0x00}), 1},
        {"empty zero-length head", Bytes({0x00, 0x00, 0x00, 0x00}), 1},
        {"oversized", Bytes({0xFF, 0xFF, 0x00, 0x00}), 1},
        {"oversized zero-length head", Bytes({0x00, 0x00, 0x90, 0x00}), 1},
        {"run past the coded bytes", Bytes({0x00, 0x05, 0x80, 0x00, 0x05}), 1},
        {"read past the message", Bytes({0x00, 0x06, 0x00, 0x00, 1, 2}), 3},
        {"peer closes mid-block", Bytes({0x00, 0x10, 0x00, 0x00, 1, 2}), 4},
        {"peer closes before a continued block", Bytes({0x00, 0x06, 0x40, 0x00, 1, 2}), 4},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer([&](int fd) {
            ReadRequestBlock(fd);
            SendBytes(fd, c.wire);
            // Ends only the sending side, so the client sees the end of the stream right after
            // these bytes. Without it the cases where the peer closes would leave the client
            // waiting for data. The receiving side stays open for the wait below.
            shutdown(fd, SHUT_WR);
            uint8_t wait;
            ReadExactly(fd, &wait, 1);
        });
        auto comm = OpenConversation(peer.port());
        std::vector<uint8_t> got = Exchange(*comm, c.read);
        EXPECT_EQ(comm->GetError(), YComm::kLinkError) << c.name;
        // After a failed read AtEnd must be true as well, or a loop that reads until the end would
        // go on over a dead reply.
        EXPECT_TRUE(comm->AtEnd()) << c.name;
        comm->ClearError();
        comm->Flush();
    }
}

// The reason is the system's own, as a user of this system reads it, not
// the Windows socket number the transport reports it by.
TEST(TcpConversation, RefusedPortNamesHostAndReason)
{
    auto comm = OpenConversation(ClosedPort());
    EXPECT_EQ(comm->GetError(), YComm::kLinkError);
    EXPECT_FALSE(comm->IsOpen());
    std::string text = ErrorText(*comm);
    // Compared as a whole, since the user sees this text: it must name the host and carry the
    // reason in words.
    EXPECT_EQ(text, "Host 127.0.0.1 refused the connection (Connection refused)");
    // Calls out of sequence on the closed conversation.
    comm->ClearError();
    // The conversation never opened, so the call is refused as out of sequence and not as another
    // link error. The earlier error had to be cleared for the new code to be told apart from it.
    comm->BeginSend(2068);
    EXPECT_EQ(comm->GetError(), YComm::kOutOfSequence);
}

TEST(TcpConversation, SocketCodesMapToTheirMessages)
{
    // Code 0 depends on the connection: 16546 before it is made, 16552 once it stands. A code
    // without a message of its own, here 12345, falls back to 16553.
    struct Case {
        int32_t code;
        bool connected;
        int32_t message;
        int32_t errorClass;
    } cases[] = {
        {10061, false, 16546, 2}, {0, false, 16546, 2},  {0, true, 16552, 2},     {10054, true, 16552, 2},
        {10050, true, 16544, 2},  {10060, false, 16549, 2}, {10036, false, 16556, 5}, {10065, false, 16558, 2},
        {12345, true, 16553, 2},
    };
    for (const Case& c : cases) {
        SocketMessage m = SocketMessageFor(c.code, c.connected);
        EXPECT_EQ(m.messageId, c.message) << c.code;
        EXPECT_EQ(m.errorClass, c.errorClass) << c.code;
    }
}

TEST(TcpConversation, SocketCodesAreToldByTheSystemsReason)
{
    // Code 0 is no system error, so it has its own wording. An unknown code keeps its number in
    // the text, which leaves something to look up.
    const std::pair<int32_t, const char*> cases[] = {
        {10061, "Connection refused"}, {10060, "Connection timed out"},  {10054, "Connection reset by peer"},
        {10065, "No route to host"},   {0, "the host closed the connection"}, {11001, "Name or service not known"},
        {12345, "unknown socket error 12345"},
    };
    for (const auto& [code, reason] : cases)
        EXPECT_EQ(SocketReason(code), reason) << code;
}

TEST(TcpConversation, StandInRepliesReadTheSamePlainAndSplit)
{
    if (HostStandIn::ProgramPath().empty())
        GTEST_SKIP();
    // An initialize request of user TESTER: header, level 3.0, mode 2, then texts.
    std::vector<uint8_t> body = Bytes({0x40, 0x08, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0, 0, 0, 0, 0x00, 0x01});
    // Appends a text as a two-byte length and its EBCDIC bytes. The high length byte is fixed at
    // 0, so a text may have at most 255 bytes. An empty one is just the two zero bytes.
    auto text = [&](std::vector<uint8_t> e) {
        body.push_back(0);
        body.push_back(static_cast<uint8_t>(e.size()));
        body.insert(body.end(), e.begin(), e.end());
    };
    text(Bytes({0xC1, 0xD7, 0xD7}));                    // APP
    text(Bytes({0xF1}));                                // 1
    text(Bytes({0xE3, 0xC5, 0xE2, 0xE3, 0xC5, 0xD9})); // TESTER
    text(Bytes({0xE2, 0xC5, 0xC3, 0xD9, 0xC5, 0xE3})); // SECRET
    text(Bytes({0xE6, 0xE2}));                          // WS
    text({});
    text(Bytes({0x40}));
    std::vector<uint8_t> request = Bytes({0, 0, 0x00, 0x0F, 0, 0, 0, 9});
    request.insert(request.end(), body.begin(), body.end());
    // Only the low length byte is set, which holds while the item stays under 256 bytes. Here it
    // is 8 for the head, 16 of fixed fields and 33 of texts, 57 in all.
    request[1] = static_cast<uint8_t>(request.size());

    std::vector<std::vector<uint8_t>> replies;
    // The same request goes to a fresh host each time, first with plain replies and then with
    // split ones. Keeping both messages lets them be compared byte for byte.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"--split=7"}}) {
        HostStandIn host(args);
        if (!host.running())
            GTEST_SKIP() << "kvhost is not built beside the tests";
        auto comm = OpenConversation(host.port());
        ASSERT_EQ(comm->GetError(), 0) << ErrorText(*comm);
        comm->BeginSend(2068);
        comm->Write(request.data(), static_cast<uint16_t>(request.size()));
        comm->Flush();
        comm->BeginReceive();
        // Item by item: the head, then the rest of the item.
        std::vector<uint8_t> message;
        while (!comm->AtEnd() && comm->GetError() == 0) {
            uint8_t head[8];
            comm->Read(head, sizeof head);
            uint16_t length = static_cast<uint16_t>(head[0] << 8 | head[1]);
            // The item length includes its eight-byte head. A smaller value has to stop the test
            // here, because length - 8u would wrap round to a huge size.
            ASSERT_GE(length, 8);
            std::vector<uint8_t> rest(length - 8u);
            comm->Read(rest.data(), static_cast<uint16_t>(rest.size()));
            message.insert(message.end(), head, head + 8);
            message.insert(message.end(), rest.begin(), rest.end());
        }
        // The loop also ends on an error, so this tells a complete message from one that broke
        // off.
        ASSERT_EQ(comm->GetError(), 0) << ErrorText(*comm);
        comm->Flush();
        comm->Close();
        replies.push_back(message);
    }
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], replies[1]);
    // One server-attributes item answering request 9.
    ASSERT_GE(replies[0].size(), 8u);
    EXPECT_EQ(replies[0][2], 0x04);
    EXPECT_EQ(replies[0][3], 0x04);
    // The byte at offset 7 is the 9 that the request carried at the same place, which ties the
    // reply to it.
    EXPECT_EQ(replies[0][7], 9);
}

TEST(TcpConversation, MissingTransportLibraryNamesThePathTried)
{
    // The probe is a program of its own in a folder below the driver's, and the path it reports
    // must lie in that folder.
    std::string folder = LanguageLibrary::DriverFolder() + "probe/";
    std::string command = folder + "missing_transport_probe";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[1024] = {};
    // popen starts a shell and so succeeds even if the probe cannot be run. In that case there is
    // no line to read, and the test stops here.
    ASSERT_NE(fgets(line, sizeof line, out), nullptr);
    EXPECT_EQ(pclose(out), 0);
    std::string text = line;
    // Error kind 2 at construction, load failure class 1, the full path in the text.
    EXPECT_EQ(text.substr(0, 4), "2 1 ");
    EXPECT_NE(text.find(folder + "KVTCP32.so"), std::string::npos) << text;
}

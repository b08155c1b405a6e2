// Router kinds, the missing SNA routers of this platform, and the APPC
// conversation's records over an in-memory partner.
#include "commtext.h"
#include "languagelibrary.h"
#include "yappc.h"
#include "yappcrouter.h"
#include "comm_fixtures.h"
#include "yrouterlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

using commtest::Bytes;

namespace {

// A partner that answers every turn with scripted records, delivered to
// receives in pieces of at most `chunk` bytes.
class MemoryRouter : public YAppcRouter {
public:
    // Marked available at once, since no library has to load. A small chunk, such as 3, splits
    // even a four-byte record head over two receives.
    explicit MemoryRouter(size_t chunk = 1000) : chunk_(chunk) { available_ = true; }

    std::vector<uint8_t> sent;
    std::deque<std::vector<uint8_t>> replies;  // one per turn
    int flushes = 0;

    bool Start(const char*, const char*) override { return true; }
    bool End() override { return true; }
    bool Allocate(const char*, const char*, const char*, const char*, const char*) override
    {
        state_ = kSendState;
        return true;
    }
    bool Deallocate() override
    {
        state_ = kNoConversation;
        return true;
    }
    bool Flush() override
    {
        ++flushes;
        return true;
    }
    // Each turn takes one scripted reply. With none left, pending_ stays as it was; if it is
    // empty, the next receive hands the turn straight back.
    bool PrepareToReceive() override
    {
        state_ = kReceiveState;
        if (!replies.empty()) {
            pending_ = replies.front();
            replies.pop_front();
        }
        return true;
    }
    // Hands over the smallest of what was asked for, chunk_ and what is still pending, so a caller
    // must be ready to ask again for the rest.
    bool ReceiveAndWait(void* buffer, int32_t n) override
    {
        if (pending_.empty()) {
            // The partner has turned the conversation.
            state_ = kSendState;
            // With whatReceived_ at 0 both DataComplete and DataIncomplete are false, so the
            // caller sees a turn that brought no data.
            receivedLength_ = 0;
            whatReceived_ = 0;
            return true;
        }
        size_t take = std::min({size_t(n), chunk_, pending_.size()});
        std::memcpy(buffer, pending_.data(), take);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(take));
        receivedLength_ = static_cast<int32_t>(take);
        // 2 means the request was met in full, 3 that it fell short. Asked for 4 bytes with a
        // chunk of 3, the first receive gives 3 bytes and 3 here; asking for the last byte then
        // gives 2.
        whatReceived_ = take == size_t(n) ? 2 : 3;
        return true;
    }
    bool ReceiveImmediate(void*, int32_t) override { return true; }
    bool RequestToSend() override { return true; }
    // Records are joined end to end without marks between them, so the tests find a later record
    // by its offset in sent.
    bool Send(const void* buffer, int32_t n) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        sent.insert(sent.end(), p, p + n);
        return true;
    }
    bool SendError() override { return true; }
    bool IsSendState() override { return state_ == kSendState; }
    bool IsReceiveState() override { return state_ == kReceiveState; }
    bool IsReset() override { return state_ == kNoConversation; }
    bool DataComplete() const override { return whatReceived_ == 2; }
    bool DataIncomplete() const override { return whatReceived_ == 3; }

private:
    size_t chunk_;
    std::vector<uint8_t> pending_;
};

// The length goes high byte first and counts the four head bytes, while the kind goes low byte
// first. Six data bytes give a length of 10, sent as 0x00, 0x0A.
std::vector<uint8_t> Record(uint16_t kind, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> r = {static_cast<uint8_t>((data.size() + 4) >> 8), static_cast<uint8_t>(data.size() + 4),
                              static_cast<uint8_t>(kind), static_cast<uint8_t>(kind >> 8)};
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

} // namespace

TEST(RouterList, KindsNamesAndTraits)
{
    uint16_t kind = 99;
    char name[64];
    ASSERT_TRUE(YRouterList::GetName(20, name, sizeof name));
    std::string tcp = name;
    ASSERT_GE(tcp.size(), 3u);
    // The first three characters of the name are enough to find the kind again.
    EXPECT_TRUE(YRouterList::FindKind(tcp.substr(0, 3).c_str(), &kind));
    EXPECT_EQ(kind, 20);
    char other[64];
    ASSERT_GT(LoadDriverString(16418, other, sizeof other), 0);
    EXPECT_TRUE(YRouterList::FindKind(other, &kind));
    EXPECT_EQ(kind, 17);
    EXPECT_FALSE(YRouterList::FindKind("no such router", &kind));
    // A failed search sets the kind to 0 instead of leaving the 17 of the search before.
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(YRouterList::GetName(11, name, sizeof name));
    // A kind without a name also empties the buffer, which still held the name of kind 20.
    EXPECT_STREQ(name, "");

    std::vector<uint16_t> shown;
    for (bool first = true; YRouterList::GetNext(first, &kind, name, sizeof name); first = false)
        shown.push_back(kind);
    // The kinds come in the list's own order, not by number, so this comparison fixes the order as
    // well as the members.
    EXPECT_EQ(shown, (std::vector<uint16_t>{18, 19, 15, 20, 14}));

    EXPECT_TRUE(YRouterList::UsesTcpIp(20));
    EXPECT_FALSE(YRouterList::UsesTcpIp(15));
    EXPECT_TRUE(YRouterList::ListsSystems(15));
    EXPECT_TRUE(YRouterList::Trait2(14));
    EXPECT_FALSE(YRouterList::Trait2(19));
    EXPECT_EQ(YRouterList::SystemNameLimit(20), 256);
    EXPECT_EQ(YRouterList::SystemNameLimit(2), 8);
}

TEST(RouterList, KindsWithoutBindingGiveNoConversation)
{
    for (uint16_t kind : {11, 12, 13, 17}) {
        YRouter* router = YRouterList::Create(kind);
        EXPECT_EQ(router, nullptr) << kind;
        // The cast of a null router stays null, so this tests that YAppc takes a null router and
        // reports it as an error of its own.
        YAppc comm(static_cast<YAppcRouter*>(router), "SYS", "PGM", "MODE", "LOCAL", "LPGM");
        EXPECT_EQ(comm.GetError(), YComm::kOutOfMemory) << kind;
    }
}

TEST(RouterList, MissingSnaRoutersNameTheLibraryTried)
{
    struct Case {
        uint16_t kind;
        const char* file;
    } cases[] = {{1, "APPC.so"}, {2, "CPIC.so"}, {14, "WAPPC32.so"}, {15, "E32APPC.so"}};
    for (const Case& c : cases) {
        // Unlike the kinds without a binding, these give a router object even though its library
        // can't be loaded. The object keeps the reason, which the checks below follow from the
        // router into the conversation's own error text.
        auto* router = static_cast<YAppcRouter*>(YRouterList::Create(c.kind));
        ASSERT_NE(router, nullptr);
        EXPECT_FALSE(router->IsAvailable());
        EXPECT_EQ(router->ErrorClass(), YRouter::kLoadFailure);
        std::string path = LanguageLibrary::DriverFolder() + c.file;
        EXPECT_EQ(router->GetErrorText(), FormatCommText(16384, {path})) << c.kind;
        YAppc comm(router, "SYS", "PGM", "MODE", "LOCAL", "LPGM");
        EXPECT_EQ(comm.GetError(), YComm::kLinkError);
        char text[512];
        comm.GetErrorText(text, sizeof text);
        EXPECT_NE(std::string(text).find(c.file), std::string::npos) << text;
    }
}

// Sends one record and checks its bytes, then reads a reply of two records as one run of data,
// with the coded one expanded on the way.
TEST(AppcConversation, RecordsOutAndCodedRecordsIn)
{
    auto* router = new MemoryRouter(3);
    // The reply: a coded record, then a plain one; the turn ends the message.
    std::vector<uint8_t> reply = Record(YAppc::kCodedRecord, {0x83, 0xC2, 0x00, 0x02, 0x41, 0x42});
    std::vector<uint8_t> plain = Record(YAppc::kRequestRecord, {0x01, 0x02});
    reply.insert(reply.end(), plain.begin(), plain.end());
    router->replies.push_back(reply);

    YAppc comm(router, "SYS", "PGM", "MODE", "LOCAL", "LPGM");
    ASSERT_EQ(comm.GetError(), 0);
    comm.Open("USER", "PW");
    ASSERT_TRUE(comm.IsOpen());
    comm.BeginSend(8, 20);
    uint8_t request[] = {0xAA, 0xBB};
    comm.Write(request, sizeof request);
    comm.Flush();
    // The length 6 is the four head bytes and two of data. The arguments 8 and 20 go out as 0x14,
    // 0x08, which is 20 before 8.
    EXPECT_EQ(router->sent, Bytes({0x00, 0x06, 0x14, 0x08, 0xAA, 0xBB}));

    comm.PrepareToReceive();
    comm.BeginReceive();
    // Nine bytes are what both records expand to: 0x83 gives three blanks (0x40), 0xC2 repeats the
    // next byte 0x00 twice, 0x02 copies 0x41 and 0x42, and the plain record adds two more.
    std::vector<uint8_t> got(9);
    comm.Read(got.data(), 9);
    EXPECT_EQ(comm.GetError(), 0);
    EXPECT_EQ(got, Bytes({0x40, 0x40, 0x40, 0x00, 0x00, 0x41, 0x42, 0x01, 0x02}));
    EXPECT_TRUE(comm.AtEnd());
    // Both records are used up and the partner has turned the conversation, so one byte more is a
    // link error.
    comm.Read(got.data(), 1);
    EXPECT_EQ(comm.GetError(), YComm::kLinkError);
    comm.ClearError();
    comm.Flush();
    comm.Close();
    EXPECT_FALSE(comm.IsOpen());
}

TEST(AppcConversation, FullBufferSendsTheRecordSoFar)
{
    auto* router = new MemoryRouter;
    YAppc comm(router, "SYS", "PGM", "MODE", "LOCAL", "LPGM");
    comm.Open("USER", "PW");
    // 2068 is 8 * 256 + 20, the same kind that BeginSend(8, 20) names in two parts.
    comm.BeginSend(2068);
    std::vector<uint8_t> chunk(20000, 0x11);
    comm.Write(chunk.data(), static_cast<uint16_t>(chunk.size()));
    comm.Write(chunk.data(), static_cast<uint16_t>(chunk.size()));
    comm.Flush();
    EXPECT_EQ(comm.GetError(), 0);
    // Two records went out but the router was flushed once, so the record sent on a full buffer
    // goes by Send alone.
    EXPECT_EQ(router->flushes, 1);
    // Each write ends up in a record with a head of its own. 20004 is 0x4E24, so the first record
    // opens with 0x4E, and the second, which starts at offset 20004, has 0x24 as its second byte.
    ASSERT_EQ(router->sent.size(), 2 * (20000u + 4));
    EXPECT_EQ(router->sent[0], (20004 >> 8) & 0xFF);
    EXPECT_EQ(router->sent[20004 + 1], 20004 & 0xFF);
}

TEST(CpicRouter, AllocationFailureAndAConversationThroughTheLibrary)
{
    auto* router = static_cast<YAppcRouter*>(YRouterList::Create(19));
    ASSERT_NE(router, nullptr);
    ASSERT_TRUE(router->IsAvailable()) << router->GetErrorText();
    YAppc comm(router, "HOSTSYS", "QSYS/KVOHOST", "QPCSUPP", "LOCAL", "LPGM");
    ASSERT_EQ(comm.GetError(), 0);

    // Security not valid: message 16525, error class 4, reported once.
    comm.Open("BADUSER", "PW");
    EXPECT_EQ(comm.GetError(), YComm::kLinkError);
    EXPECT_EQ(router->ErrorClass(), YRouter::kAllocationFailure);
    EXPECT_EQ(std::string(router->GetErrorText()), FormatCommText(16525, {"BADUSER", "6"}));
    // Taking the failure also clears it, so the second call finds nothing.
    EXPECT_TRUE(comm.TakeAllocateFailure());
    EXPECT_FALSE(comm.TakeAllocateFailure());
    comm.ClearError();

    // The same conversation object opens again after the failed try, once its error is cleared.
    comm.Open("TESTER", "PW");
    ASSERT_EQ(comm.GetError(), 0);
    ASSERT_TRUE(comm.IsOpen());
    // The library's partner echoes the record back; the turn ends the reply.
    comm.BeginSend(8, 20);
    uint8_t request[] = {0x01, 0x02, 0x03};
    comm.Write(request, sizeof request);
    comm.Flush();
    // Receiving starts right after the flush here, without the PrepareToReceive call that the
    // in-memory test makes first.
    comm.BeginReceive();
    uint8_t reply[3] = {};
    comm.Read(reply, sizeof reply);
    EXPECT_EQ(comm.GetError(), 0);
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + 3), Bytes({0x01, 0x02, 0x03}));
    EXPECT_TRUE(comm.AtEnd());
    comm.Flush();
    comm.Close();
    EXPECT_FALSE(comm.IsOpen());
}

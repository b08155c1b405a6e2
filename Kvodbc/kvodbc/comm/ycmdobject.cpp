/*
 * Frames one request, sends it over a conversation, and turns the reply into records, named
 * values, status bits and diagnostics. SendRequest puts an eight-byte header before the body and
 * passes to Complete, which leaves the bytes unsent, defers the reply, or goes on to ReadReply.
 * ReadReply first reads off replies abandoned earlier on the conversation, then has ReadOneMessage
 * hand each item to its reader. A reader gets the number of bytes left in its item and returns
 * what it did not consume, which the loop then skips. Stream failures stay on the conversation
 * until ReportConversationError posts and clears them and sets kExchangeFailed.
 */
#include "ycmdobject.h"

#include "commtext.h"
#include "kvo_texts.h"
#include "languagelibrary.h"
#include "ycmdenvironment.h"
#include "ycomm.h"
#include "ylog.h"
#include "ymsg.h"
#include "ynumeric.h"
#include "ytext.h"
#include "yxlate.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>

namespace {

// Shared by the commands of the process; the atomic increment gives commands built on different
// threads different numbers until the 32 bits wrap.
std::atomic<uint32_t> g_nextRequestNumber{1};

// A reply may restart on a new message only so often.
constexpr int kMaxRestarts = 16;

// Built from single bytes, so neither alignment nor the machine's byte order matters: 04 01 gives
// 0x0401.
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::string DriverText(int32_t id)
{
    char text[256];
    LoadDriverString(id, text, sizeof text);
    return text;
}

std::string TrimRight(std::string s)
{
    // An empty or all-blank string gives npos, which must be caught before 1 is added to it.
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Native error of a host message id: the number after its three-letter prefix.
int32_t HostMessageNumber(const std::string& id)
{
    // The digits of this id stop at the E, so the loop below would give 22; it needs a number of
    // its own.
    if (id == "CPF22E4")
        return 8932;
    // CPF9301 gives 9301; an id with no digit in fourth place gives 0.
    int32_t n = 0;
    for (size_t i = 3; i < id.size() && std::isdigit(static_cast<unsigned char>(id[i])); ++i)
        n = n * 10 + (id[i] - '0');
    return n;
}

} // namespace

// The number is drawn at construction, not at sending. ReadOneMessage later replaces it with the
// number that the reply's items carry.
YCmdObject::YCmdObject(YCmdEnvironment* environment, YComm* conversation, uint16_t kind)
    : env_(environment), comm_(conversation), kind_(kind), requestNumber_(g_nextRequestNumber++), xlate_(YDefaultXlate())
{
}

// The command owns the value list and the fields in it until DetachValues hands them over. The
// environment, conversation and translator are borrowed and are not deleted here.
YCmdObject::~YCmdObject()
{
    ClearRecords();
    if (values_) {
        while (values_->Count() > 0)
            delete values_->RemoveAt(values_->LowerBound());
        delete values_;
    }
    delete[] table_;
}

uint32_t YCmdObject::PeekNextRequestNumber() { return g_nextRequestNumber; }

void YCmdObject::RestartRequestNumbers(uint32_t next) { g_nextRequestNumber = next; }

std::ostream& YCmdObject::printOn(std::ostream& os) const { return os << isA().Name() << '\n'; }

// --- Requests ---------------------------------------------------------------

void YCmdObject::RequestBody::U16(uint16_t v)
{
    data_.push_back(static_cast<uint8_t>(v >> 8));
    data_.push_back(static_cast<uint8_t>(v));
}

void YCmdObject::RequestBody::U32(uint32_t v)
{
    U16(static_cast<uint16_t>(v >> 16));
    U16(static_cast<uint16_t>(v));
}

void YCmdObject::RequestBody::F64(double v)
{
    uint64_t bits;
    // Copying the bits avoids an aliasing violation. The loop then sends the top byte first, so
    // 1.0 goes out as 3F F0 and six zero bytes.
    std::memcpy(&bits, &v, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8)
        data_.push_back(static_cast<uint8_t>(bits >> shift));
}

void YCmdObject::RequestBody::Bytes(const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
}

std::vector<uint8_t> YCmdObject::RequestBody::HostText(const char* text, int32_t length)
{
    // A null text counts as empty, a negative length means zero-terminated, and without a
    // translator the bytes pass unchanged.
    if (!text)
        return {};
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    if (!xlate_)
        return std::vector<uint8_t>(text, text + length);
    // A character may grow to two bytes, with shift bytes around it.
    std::vector<uint8_t> host(static_cast<size_t>(length) * 2 + 2);
    YXlateResult result;
    int32_t n = xlate_->PcToHost(text, host.data(), length, static_cast<int32_t>(host.size()), false, &result);
    // Sent empty or cut, such a text would name another object (an empty
    // owner is the library list) or leave the request malformed.
    if (result.status != YXlateStatus::Ok)
        untranslatable_ = true;
    // The buffer is cut to the bytes actually written; max keeps a negative result from turning
    // into a huge size.
    host.resize(static_cast<size_t>(std::max(n, 0)));
    return host;
}

void YCmdObject::RequestBody::Text(const char* text, int32_t length)
{
    std::vector<uint8_t> host = HostText(text, length);
    // The length word counts host bytes, which may differ from the source length. Beyond 65535 it
    // would wrap, but the body is then too long for SendRequest to write.
    U16(static_cast<uint16_t>(host.size()));
    Bytes(host.data(), host.size());
}

void YCmdObject::SendRequest(YLog* log, const RequestBody& body)
{
    // Kept for the diagnostics of the reply, which may be read long after this call when it is
    // deferred.
    log_ = log;
    // Tested before BeginSend, so nothing of the refused request enters the conversation and no
    // reply is waited for.
    if (body.Untranslatable()) {
        env_->PostError(kvotext::MsgConversionFailed, 0, false, 0, log ? log : env_->Log(), 0);
        status_ |= kExchangeFailed;
        return;
    }
    size_t length = kHeaderSize + body.Size();
    comm_->BeginSend(kRequestRecordKind);
    // The header's length word has 16 bits and counts the header too, so a body may have at most
    // 65527 bytes. The error set here is reported by Complete.
    if (length > 0xFFFF) {
        // Longer than any block: the conversation refuses it.
        comm_->SetError(YComm::kOutOfSequence);
    } else {
        requestLength_ = static_cast<uint16_t>(length);
        // The conversation learns the number before the request goes out; CheckAnswers later asks
        // it whether a reply item's number answers a request.
        comm_->NoteRequest(requestNumber_, env_->CurrentHandle());
        uint8_t header[kHeaderSize] = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
                                       static_cast<uint8_t>(kind_ >> 8),  static_cast<uint8_t>(kind_),
                                       static_cast<uint8_t>(requestNumber_ >> 24),
                                       static_cast<uint8_t>(requestNumber_ >> 16),
                                       static_cast<uint8_t>(requestNumber_ >> 8),
                                       static_cast<uint8_t>(requestNumber_)};
        comm_->Write(header, kHeaderSize);
        if (body.Size() > 0)
            comm_->Write(body.Data().data(), static_cast<uint16_t>(body.Size()));
    }
    Complete();
}

void YCmdObject::Complete()
{
    // kDoNotSend wins over kDeferReply: the bytes stay in the conversation unflushed, and only an
    // error is reported.
    if (mode_ & kDoNotSend) {
        if (comm_->GetError())
            ReportConversationError();
        return;
    }
    comm_->Flush();
    if (comm_->GetError()) {
        ReportConversationError();
        return;
    }
    // Whoever sets this mode must call ReadReply later; until then the reply is still owed on the
    // conversation.
    if (mode_ & kDeferReply) {
        comm_->PrepareToReceive();
        status_ |= kReplyDeferred;
        return;
    }
    ReadReply();
}

void YCmdObject::PostOutOfMemory(uint8_t place)
{
    env_->PostError(2096, place, false, 0, log_ ? log_ : env_->Log(), 0);
}

// --- The reply loop -----------------------------------------------------------

void YCmdObject::FailItem()
{
    char kind[8];
    std::snprintf(kind, sizeof kind, "0x%04X", itemKind_);
    comm_->FailLink(FormatCommText(16564, {kind}));
}

bool YCmdObject::ReadBytes(void* buffer, int32_t n, int32_t& remaining)
{
    // A read past the item's end would take bytes of the next item and lose the item boundaries,
    // so it fails the link instead.
    if (n > remaining || n < 0) {
        FailItem();
        return false;
    }
    // With n at zero the buffer is not touched, so callers may pass the null data pointer of an
    // empty vector.
    if (n > 0)
        comm_->Read(buffer, static_cast<uint16_t>(n));
    remaining -= n;
    return comm_->GetError() == YComm::kNoError;
}

void YCmdObject::Skip(int32_t n)
{
    // The bytes are read into a scratch buffer and dropped: 2500 bytes go as 1024, 1024 and 452. A
    // count of zero or less does nothing.
    uint8_t scratch[1024];
    while (n > 0 && comm_->GetError() == YComm::kNoError) {
        int32_t piece = std::min<int32_t>(n, sizeof scratch);
        comm_->Read(scratch, static_cast<uint16_t>(piece));
        n -= piece;
    }
}

void YCmdObject::ReadReply()
{
    // Set when the last read stopped inside a message, as kStopAfterRows makes it do. The open
    // message is then read on, without a new receive and without looking for abandoned replies.
    bool continuing = pending_ & 1;
    // A statement's query timeout, else the connection's limit.
    int64_t seconds = (mode_ & kConnectionLimit) ? -1 : env_->StatementTimeout();
    // The cap keeps the milliseconds within 32 bits: 4000000 seconds make 4000000000, just under
    // the limit of 4294967295. A negative value selects the conversation's own default.
    comm_->StartWait(seconds >= 0 ? static_cast<uint32_t>(std::min<int64_t>(seconds, 4000000) * 1000)
                                  : comm_->DefaultReplyTimeout(),
                     env_->CurrentHandle());
    if (!continuing && !SettleAbandonedReplies(true)) {
        // The stream is lost: this reply is no longer owed either.
        comm_->ReplyTaken();
        comm_->EndWait();
        ReportConversationError();
        return;
    }
    // ReadOneMessage returns true only after a restart item. Sixteen restarts are followed; a
    // seventeenth fails the link.
    for (int restarts = 0;; ++restarts) {
        protocolLevel_ = 0;
        serverValue_ = 0;
        ClearRecords();
        // These bits describe a single message, so each pass starts without them. Others, such as
        // kErrorFiled and kWarning, are not reset here and add up.
        status_ &= ~uint32_t(kMessage9301 | kStatusItem | kUnknownItem);
        if (!continuing)
            comm_->BeginReceive();
        continuing = false;
        if (!ReadOneMessage())
            break;
        if (restarts == kMaxRestarts) {
            // An endless run of restarts: the host has lost its way.
            comm_->FailLink(FormatCommText(16571, {std::to_string(kMaxRestarts)}));
            break;
        }
    }
    comm_->EndWait();
    ReportConversationError();
}

bool YCmdObject::ReadOneMessage()
{
    bool stop = false;
    while (!comm_->AtEnd() && comm_->GetError() == YComm::kNoError && !stop) {
        uint8_t head[kHeaderSize];
        comm_->Read(head, kHeaderSize);
        if (comm_->GetError())
            break;
        uint16_t length = Be16(head);
        uint16_t kind = Be16(head + 2);
        itemKind_ = kind;
        // The length includes the header, so an item of length 20 leaves 12 bytes. Less than 8
        // would make the remainder negative.
        if (length < kHeaderSize) {
            FailItem();
            break;
        }
        if (!CheckAnswers(kind, Be32(head + 4)))
            break;
        requestNumber_ = Be32(head + 4);
        int32_t remaining = length - kHeaderSize;
        switch (kind) {
        case kItemRecordFormat: remaining = ReadRecordFormat(remaining, false); break;
        case kItemParameterFormat: remaining = ReadRecordFormat(remaining, true); break;
        case kItemRows:
        case kItemRowBlock:
            remaining = ReadRows(remaining, kind);
            // Ends the loop after this item, whose unread rest is still skipped below. If the
            // message has more, the pending bit is set for the next ReadReply.
            stop = (mode_ & kStopAfterRows) != 0;
            break;
        case kItemHostMessages: remaining = ReadHostMessages(remaining); break;
        case kItemSqlMessages: remaining = ReadSqlMessages(remaining); break;
        case kItemServerAttributes: remaining = ReadServerAttributes(remaining); break;
        case kItemTranslationTable: remaining = ReadTranslationTable(remaining); break;
        case kItemResultText: remaining = ReadItem(remaining); break;
        case kItemNamedValues: remaining = ReadNamedValues(remaining); break;
        case kItemSkip:
            // Skipped: in a statement's reply only when it hides nothing.
            if (remaining > 0)
                NoteUnknownItem(kind);
            break;
        case kItemRestart: {
            uint8_t dropped[4];
            // This break leaves only the switch; the failure recorded on the conversation ends the
            // loop after it.
            if (!ReadBytes(dropped, 4, remaining))
                break;
            Skip(remaining);
            comm_->Flush();
            // The host sends the whole answer again: what came before goes.
            ForgetRows();
            // ReplyTaken is not called on this path, because the reply is still owed until the
            // message that replaces it has been read.
            return comm_->GetError() == YComm::kNoError;
        }
        default: NoteUnknownItem(kind); break;
        }
        if (comm_->GetError())
            break;
        // Puts the stream at the next item's header, whatever the reader left over.
        Skip(remaining);
    }
    if (!comm_->AtEnd() && comm_->GetError() == YComm::kNoError) {
        pending_ |= 1;
    } else {
        // The message is read: the next reply starts a new receive.
        pending_ &= ~1u;
        // A read broken off by an error comes here too, so a failed reply also stops being owed.
        comm_->ReplyTaken();
        if (comm_->Flags() & YComm::kReceiveOpen)
            comm_->Flush();
    }
    return false;
}

bool YCmdObject::AbandonedReplyAhead()
{
    // This is more than a query: abandoned replies that have begun to arrive are read off on the
    // way. A conversation error gives false, as there is then nothing left to wait for.
    return !SettleAbandonedReplies(false) && comm_->GetError() == YComm::kNoError;
}

bool YCmdObject::SettleAbandonedReplies(bool wait)
{
    while (comm_->AbandonedReplies() > 0 && comm_->GetError() == YComm::kNoError) {
        // Only the start of a reply is tested. Once a receive is open or data is there,
        // DiscardReply reads the whole reply, even if that means waiting for its end.
        if (!wait && !(comm_->Flags() & YComm::kReceiveOpen) && !comm_->HasData())
            return false;
        DiscardReply();
    }
    return comm_->AbandonedReplies() == 0 && comm_->GetError() == YComm::kNoError;
}

void YCmdObject::DiscardReply()
{
    // Item by item, as a reply is read, so that a restart item carries the
    // reading on into the next message.
    for (bool another = true; another && comm_->GetError() == YComm::kNoError;) {
        another = false;
        // The abandoned reply may have been left half read, in which case its receive is still
        // open and is continued.
        if (!(comm_->Flags() & YComm::kReceiveOpen))
            comm_->BeginReceive();
        while (!comm_->AtEnd() && comm_->GetError() == YComm::kNoError) {
            uint8_t head[kHeaderSize];
            comm_->Read(head, kHeaderSize);
            if (comm_->GetError())
                break;
            // Stored in the member because FailItem takes the kind for its text from there.
            itemKind_ = Be16(head + 2);
            if (Be16(head) < kHeaderSize) {
                FailItem();
                break;
            }
            if (!CheckAnswers(itemKind_, Be32(head + 4)))
                break;
            // The content is not parsed, so messages and row counts in an abandoned reply reach
            // neither the diagnostics nor the variables.
            Skip(Be16(head) - kHeaderSize);
            if (Be16(head + 2) == kItemRestart) {
                another = true;
                break;
            }
        }
        if (comm_->Flags() & YComm::kReceiveOpen)
            comm_->Flush();
    }
    // Called once per reply, however many messages its restarts took, and also after a failure.
    comm_->ReplyTaken();
}

void YCmdObject::FailProtocol(const std::string& text)
{
    // Reported at once, since ReadReply, which would otherwise report it, has already finished.
    comm_->FailLink(text);
    ReportConversationError();
}

void YCmdObject::NoteUnknownItem(uint16_t kind)
{
    status_ |= kUnknownItem;
    // A later unknown item overwrites the kind, so RefuseUnknownItems names the last one.
    unknownKind_ = kind;
}

void YCmdObject::RefuseUnknownItems()
{
    // When the exchange has already failed, its diagnostic is posted and a second one would only
    // hide the cause.
    if (!(status_ & kUnknownItem) || (status_ & kExchangeFailed))
        return;
    char kind[8];
    std::snprintf(kind, sizeof kind, "0x%04X", unknownKind_);
    FailProtocol(FormatCommText(16570, {kind}));
}

bool YCmdObject::CheckAnswers(uint16_t kind, uint32_t number)
{
    // An empty reply carries one skip item that names no request.
    if ((kind == kItemSkip && number == 0) || comm_->Answers(number))
        return true;
    comm_->FailLink(FormatCommText(16563, {std::to_string(number), comm_->OwedRequestsText()}));
    return false;
}

void YCmdObject::ReportConversationError()
{
    int32_t kind = comm_->GetError();
    if (kind == YComm::kNoError)
        return;
    YLog* log = log_ ? log_ : env_->Log();
    if (kind == YComm::kOutOfMemory) {
        env_->PostError(2096, 0, false, 0, log, 0);
    } else if (kind == YComm::kLinkError) {
        // The failure's cause selects the message id, and so the SQLSTATE, while the text comes
        // from the conversation.
        char text[512];
        comm_->GetErrorText(text, sizeof text);
        int32_t cause = comm_->LinkFailureCause();
        int32_t message = cause == YComm::kLinkTimedOut ? kvotext::MsgTimeoutExpired
                          : cause == YComm::kLinkCancelled ? kvotext::MsgOperationCancelled
                                                           : kvotext::MsgLinkFailure;
        env_->PostErrorWithText(message, text, log);
    } else {
        char text[512];
        comm_->GetErrorText(text, sizeof text);
        env_->PostErrorWithText(2094, text, log);
    }
    // Cleared once posted, so a second call posts nothing. From here on kExchangeFailed, not
    // GetError, tells that the exchange failed.
    comm_->ClearError();
    status_ |= kExchangeFailed;
}

int32_t YCmdObject::ReadItem(int32_t remaining)
{
    // The first two bytes are ignored and the next two hold the text's length. This base reader
    // drops the text: with 24 bytes left and a length of 12 it returns 8.
    uint8_t head[4];
    if (!ReadBytes(head, 4, remaining))
        return 0;
    // Read as signed, so a length word of 0x8000 or more is negative and fails the item.
    int16_t length = static_cast<int16_t>(Be16(head + 2));
    if (length < 0 || length > remaining) {
        FailItem();
        return 0;
    }
    Skip(length);
    return remaining - length;
}

std::string YCmdObject::HostToPcText(const uint8_t* p, int32_t n) const
{
    if (n <= 0)
        return {};
    std::string text(static_cast<size_t>(n) * 2 + 1, '\0');
    int32_t written = xlate_ ? xlate_->HostToPc(p, text.data(), n, static_cast<int32_t>(text.size())) : n;
    if (!xlate_)
        std::memcpy(text.data(), p, static_cast<size_t>(n));
    // Cut to the written length before zeros are replaced; otherwise the unused end of the buffer
    // would become blanks in the text.
    text.resize(static_cast<size_t>(std::clamp<int32_t>(written, 0, static_cast<int32_t>(text.size()))));
    // Zero bytes in host texts become blanks.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

int32_t YCmdObject::ReadHostMessages(int32_t remaining)
{
    uint8_t countBytes[2];
    if (!ReadBytes(countBytes, 2, remaining))
        return 0;
    // Every message is read before any is filed: the count must match the
    // messages' bytes exactly, each message whole.
    struct Message {
        uint8_t idBytes[7];
        uint8_t severityBytes[2];
        std::string texts[3];
    };
    std::vector<Message> messages;
    uint16_t declared = Be16(countBytes);
    bool whole = true;
    // A message takes at least 15 bytes: 7 of id, 2 of severity and three length words. The loop
    // stops early when fewer are left, and the count test below catches that.
    for (uint16_t count = declared; count > 0 && whole && remaining >= 15; --count) {
        Message& m = messages.emplace_back();
        uint8_t lengthBytes[2];
        if (!ReadBytes(m.idBytes, 7, remaining) || !ReadBytes(m.severityBytes, 2, remaining))
            return 0;
        for (std::string& t : m.texts) {
            if (!(whole = remaining >= 2))
                break;
            ReadBytes(lengthBytes, 2, remaining);
            int32_t n = Be16(lengthBytes);
            if (!(whole = n <= remaining))
                break;
            std::vector<uint8_t> raw(static_cast<size_t>(n));
            if (!ReadBytes(raw.data(), n, remaining))
                return 0;
            t = HostToPcText(raw.data(), n);
        }
    }
    if (comm_->GetError())
        return 0;
    // Nothing has been posted yet, so a malformed item leaves no partial set of diagnostics
    // behind.
    if (!whole || messages.size() != declared || remaining != 0) {
        comm_->FailLink(FormatCommText(16573, {std::to_string(declared)}));
        return 0;
    }
    YLog* log = log_ ? log_ : env_->Log();
    for (const Message& m : messages) {
        const std::string* texts = m.texts;
        std::string id = TrimRight(HostToPcText(m.idBytes, 7));
        uint16_t severity = Be16(m.severityBytes);
        int32_t native = HostMessageNumber(id);
        std::string text = texts[1];
        // The third text is appended only when the conversation's tag is not zero. The first is
        // read to keep in step with the stream but is not used.
        if (comm_->Tag() != 0 && !texts[2].empty())
            text += "\n\n" + texts[2];
        // The tolerated message is only flagged in the status; it is neither posted nor logged,
        // and the caller decides what it means.
        if ((mode_ & kTolerate9301) && native == 9301) {
            status_ |= kMessage9301;
            continue;
        }
        // The diagnostic holds one byte of severity, so 300 becomes 255; the comparisons below use
        // the full value.
        uint8_t sev = static_cast<uint8_t>(std::min<uint16_t>(severity, 255));
        if (severity >= 20) {
            env_->PostErrorText(DriverText(2095).c_str(), sev, 0x20, 3, text.c_str(), 0, false, native, log, 0);
            status_ |= kErrorFiled;
        } else if (severity >= 10) {
            env_->PostErrorText(DriverText(2227).c_str(), sev, 0x20, 3, text.c_str(), 0, false, native, log, 0);
            status_ |= kWarning;
        } else {
            // Below severity 10 a message goes to the log alone and sets no status bit.
            YLogMessage(log, DriverText(2227).c_str(), sev, 0x20, 4, text.c_str(), env_->CurrentHandle(), 0, false);
        }
    }
    return remaining;
}

namespace {

// One entry of an SQL message item: its fixed head, and where its text lies
// among the item's texts.
struct SqlMessageEntry {
    // The code is at offset 0, the row count at 12, the five-byte state at 31 and the text's
    // length at 43.
    uint8_t head[45];
    // An offset rather than a pointer, because the shared text buffer may move as later entries
    // make it grow.
    size_t textAt;
    int32_t textLength;
};

// Entries a reply usually carries (a run's count, a close's): read on the stack.
constexpr uint16_t kSqlEntriesOnStack = 4;

} // namespace

int32_t YCmdObject::ReadSqlMessages(int32_t remaining)
{
    uint8_t countBytes[2];
    if (!ReadBytes(countBytes, 2, remaining))
        return 0;
    // Every entry is read before any is taken: a count that does not match
    // the entries' bytes would make a row count or a state of other bytes.
    uint16_t declared = Be16(countBytes);
    // Each entry takes at least its head: no more can be there.
    size_t room = std::min<size_t>(declared, static_cast<size_t>(std::max(remaining, 0)) / 45);
    SqlMessageEntry onStack[kSqlEntriesOnStack];
    // Sized by the bytes present, not by the declared count: a count of 65535 with 100 bytes left
    // gives room for 2. Up to four entries need no heap.
    std::vector<SqlMessageEntry> onHeap(room > kSqlEntriesOnStack ? room : 0);
    SqlMessageEntry* entries = onHeap.empty() ? onStack : onHeap.data();
    std::vector<uint8_t> texts;
    size_t count = 0;
    bool whole = true;
    for (; count < room && whole && remaining >= 45; ++count) {
        SqlMessageEntry& e = entries[count];
        if (!ReadBytes(e.head, 45, remaining))
            return 0;
        int32_t n = Be16(e.head + 43);
        // A text longer than the item clears the flag and is stored as empty, so nothing is read
        // past the end and the loop stops.
        whole = n <= remaining;
        e.textAt = texts.size();
        e.textLength = whole ? n : 0;
        texts.resize(e.textAt + static_cast<size_t>(e.textLength));
        if (!ReadBytes(texts.data() + e.textAt, e.textLength, remaining))
            return 0;
    }
    // A declared count of 3 with bytes for only 2 entries fails here, as do bytes left over after
    // the last entry.
    if (!whole || count != declared || remaining != 0) {
        comm_->FailLink(FormatCommText(16573, {std::to_string(declared)}));
        return 0;
    }
    status_ |= kStatusItem;
    // Summed in 64 bits, since several 32-bit row counts could overflow a smaller type.
    int64_t added = 0;
    for (size_t i = 0; i < count; ++i)
        added += TakeSqlMessage(entries[i].head, texts.data() + entries[i].textAt, entries[i].textLength);
    // The running row count changes only when an entry counted rows.
    if (added != 0) {
        int64_t running = env_->GetVariableInt(127) + added;
        // Clamped to the variable's range: 2147483000 plus 1000 is stored as 2147483647, not as a
        // negative number.
        env_->SetVariableById(127, static_cast<int32_t>(std::clamp<int64_t>(running, 0, INT32_MAX)), true);
    }
    return remaining;
}

// One entry: its text filed as a diagnostic, the end of data noted, or its
// row count queued. Returns the rows it counted.
uint32_t YCmdObject::TakeSqlMessage(const uint8_t* entry, const uint8_t* text, int32_t n)
{
    int32_t sqlcode = static_cast<int32_t>(Be32(entry));
    uint32_t rows = Be32(entry + 12);
    // A negative code is an error (20), a positive one a warning (10), and zero is success.
    uint8_t severity = sqlcode < 0 ? 20 : sqlcode > 0 ? 10 : 0;
    // The state's text is made only where it is used: most entries of a
    // run carry neither a message nor the end of data.
    if (n > 0) {
        std::string pc = HostToPcText(text, n);
        env_->PostErrorText(HostToPcText(entry + 31, 5).c_str(), severity, 0x20, 3, pc.c_str(), 0, false, sqlcode,
                            log_ ? log_ : env_->Log(), 0);
        // An error outranks a warning: kWarning is not added once an error is filed. An entry with
        // text and code zero counts as a warning.
        if (sqlcode < 0)
            status_ |= kErrorFiled;
        else if (!(status_ & kErrorFiled))
            status_ |= kWarning;
    } else if (sqlcode == 100 && HostToPcText(entry + 31, 5) == DriverText(21).substr(0, 5)) {
        // Both code 100 and the matching state are required; code 100 with another state falls to
        // the branch below and queues its row count.
        status_ |= kEndOfData;
    } else {
        // Queued even when it is zero, so a statement that touched no rows still yields a count.
        env_->QueueServerCode(static_cast<int32_t>(rows));
    }
    return rows;
}

YList* YCmdObject::ValueList()
{
    // Created on first use, so the list stays null for a reply without values. It is also null
    // when memory runs out, which AddNamedValue checks.
    if (!values_)
        values_ = new (std::nothrow) YList(1, 20, 10);
    return values_;
}

YList* YCmdObject::RecordList()
{
    if (!records_)
        records_ = new (std::nothrow) YList(1, 4, 4);
    return records_;
}

YList* YCmdObject::DetachValues()
{
    // The caller now owns the list and its fields; the next named value starts a new list.
    YList* list = values_;
    values_ = nullptr;
    return list;
}

void YCmdObject::AddNamedValue(YField* field, int32_t nameId, const char* literalName, bool upper)
{
    // A literal name, even an empty one, takes precedence over the id.
    std::string name = literalName ? literalName : DriverText(nameId);
    if (upper)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    field->SetName(name.c_str());
    YList* list = ValueList();
    if (!list || !list->Add(field)) {
        // The field belongs to this method from the call on: it ends up in the list or is deleted
        // here, so callers must not use it afterwards.
        delete field;
        PostOutOfMemory(6);
    }
}

int32_t YCmdObject::ReadServerAttributes(int32_t remaining)
{
    status_ |= kServerAttributes;
    // Large enough for the longest attribute, a 32-byte text with its two-byte length.
    uint8_t b[34];
    auto shortValue = [&](int32_t nameId, const char* literal = nullptr, bool upper = false) {
        // The length is tested before ReadBytes, which would fail the link on a short item. An
        // item that ends early thus keeps the attributes read so far.
        if (remaining < 2 || !ReadBytes(b, 2, remaining))
            return false;
        auto* field = new YShort(kTypeHostNumber);
        field->SetData(2, b, false);
        AddNamedValue(field, nameId, literal, upper);
        return true;
    };
    auto textValue = [&](int32_t nameId, int32_t size, bool counted) {
        int32_t need = size + (counted ? 2 : 0);
        if (remaining < need || !ReadBytes(b, need, remaining))
            return false;
        int32_t n = size;
        const uint8_t* p = b;
        if (counted) {
            // A counted text fills its full width whatever its length says: at width 18, 20 bytes
            // are consumed, and a length of 5 uses the first 5 of the text.
            n = std::min<int32_t>(Be16(b), size);
            p = b + 2;
        }
        std::string text = TrimRight(HostToPcText(p, n));
        auto* field = new YAscii(static_cast<int32_t>(text.size()) + 1);
        field->SetString(text.c_str());
        AddNamedValue(field, nameId);
        return true;
    };
    if (remaining < 8 || !ReadBytes(b, 8, remaining))
        return remaining;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | b[i];
    // The eight bytes are a big-endian double; its bits are put together first and then copied
    // over unchanged.
    std::memcpy(&protocolLevel_, &bits, sizeof protocolLevel_);
    auto* level = new YDouble(kTypeHostNumber);
    level->SetData(8, b, false);
    AddNamedValue(level, 140);
    if (remaining < 2 || !ReadBytes(b, 2, remaining))
        return remaining;
    serverValue_ = Be16(b);
    // The order of these calls is the order on the wire. The first one that finds too few bytes
    // stops the chain, so no later attribute is read from the wrong place.
    if (!shortValue(480, nullptr, true) || !shortValue(223) || !shortValue(232) || !textValue(137, 10, false) ||
        !textValue(233, 26, false) || !textValue(227, 10, false) || !textValue(221, 10, false))
        return remaining;
    // These ten bytes are read only to reach the next attribute.
    if (remaining < 10 || !ReadBytes(b, 10, remaining))
        return remaining;
    if (!textValue(226, 18, true) || !textValue(234, 32, true) || !shortValue(235) || !shortValue(236) ||
        !shortValue(237) || !shortValue(141) || !shortValue(0, "ValueAddedEnvType") || !shortValue(0, "AllowDML"))
        return remaining;
    return remaining;
}

int32_t YCmdObject::ReadNamedValues(int32_t remaining)
{
    // No count is sent; the item's length gives it. With 340 bytes there are two entries, and the
    // 4 left over are skipped by the caller.
    while (remaining >= 168) {
        uint8_t entry[168];
        if (!ReadBytes(entry, 168, remaining))
            return 0;
        int32_t nameLength = std::min<int32_t>(Be16(entry + 2), 20);
        bool isNull = Be16(entry + 24) != 0;
        // The limits keep both texts inside the entry: the name ends by offset 24, where the null
        // word starts, and the value by 158 of 168.
        int32_t valueLength = std::min<int32_t>(Be16(entry + 26), 130);
        std::string name = TrimRight(HostToPcText(entry + 4, nameLength));
        std::string value = TrimRight(HostToPcText(entry + 28, valueLength));
        // Long values keep their whole text.
        auto* field = new YAscii(std::max<int32_t>(40, static_cast<int32_t>(value.size()) + 1), nullptr, true);
        if (isNull)
            field->SetNull(true);
        else
            field->SetString(value.c_str());
        AddNamedValue(field, 0, name.c_str());
    }
    return remaining;
}

int32_t YCmdObject::ReadTranslationTable(int32_t remaining)
{
    // Six leading bytes, which are dropped, and the 256 bytes of the table.
    uint8_t b[262];
    if (!ReadBytes(b, sizeof b, remaining))
        return 0;
    if (!table_)
        table_ = new (std::nothrow) uint8_t[256];
    if (!table_) {
        // The item has been read in full by now, so the reply can go on; kTranslationTable stays
        // unset.
        PostOutOfMemory(0);
        return remaining;
    }
    std::memcpy(table_, b + 6, 256);
    status_ |= kTranslationTable;
    return remaining;
}

// YCmdObject: one host request and the reading of its reply. A command
// writes its request into the connection's conversation, has it sent, and
// reads the reply items: record layouts, rows, host and SQL messages, server
// attributes, named values, a translation table and a result text.
#pragma once

#include "ycollection.h"
#include "yobject.h"
#include "ystring.h"

#include <cstdint>
#include <vector>

class YCmdEnvironment;
class YComm;
class YField;
class YLog;
class YRecord;
class YXlate;

class YCmdObject : public YObject {
public:
    enum Status : uint32_t {
        kRecordLayout = 0x001,
        kRowsInRecord = 0x002,
        kWarning = 0x004,
        kTranslationTable = 0x008,
        kServerAttributes = 0x010,
        kErrorFiled = 0x020,
        kExchangeFailed = 0x040,
        kParameterLayout = 0x080,
        kReplyDeferred = 0x100,
        kEndOfData = 0x200,
        kMessage9301 = 0x400,
        kStatusItem = 0x800,   // an SQL message item arrived
        kUnknownItem = 0x1000, // an item of a kind no reader knows was skipped
    };
    enum Mode : uint32_t {
        kDeferReply = 0x01,
        kDoNotSend = 0x02,
        kSendPending = 0x04,
        kBinaryCcsid65535 = 0x08,
        kStopAfterRows = 0x10,
        kTolerate9301 = 0x20,
        // The reply waits the connection's limit, not the statement's query
        // timeout: a statement letting go of what it holds on the host.
        kConnectionLimit = 0x40,
    };
    enum ItemKind : uint16_t {
        kItemSkip = 0x0000,
        kItemRecordFormat = 0x0400,
        kItemRows = 0x0401,
        kItemHostMessages = 0x0402,
        kItemSqlMessages = 0x0403,
        kItemServerAttributes = 0x0404,
        kItemTranslationTable = 0x0405,
        kItemRowBlock = 0x0406,
        kItemParameterFormat = 0x0407,
        kItemResultText = 0x0408,
        kItemNamedValues = 0x0409,
        kItemRestart = 0x4B11,
    };
    static constexpr uint16_t kRequestRecordKind = 2068;
    static constexpr uint16_t kHeaderSize = 8;

    // kind: the request kind this command sends (a few commands change it per request).
    YCmdObject(YCmdEnvironment* environment, YComm* conversation, uint16_t kind = 0);
    ~YCmdObject() override;
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject&) const override { return false; }

    virtual void Execute(YLog* log) = 0;
    // Reads the rest of a result-text item; returns what is left unread.
    virtual int32_t ReadItem(int32_t remaining);

    void ReadReply();
    // The reply was read but cannot be what the request asked for: the
    // link fails with `text` and the connection is unusable from here on.
    void FailProtocol(const std::string& text);
    // A reply that carries a statement's rows or counts may not hold an item
    // no reader knows: what it held cannot be told, so the link fails.
    void RefuseUnknownItems();
    // For a reader that polls: true when an abandoned reply ahead of its own
    // has not arrived yet, so its own cannot have either.
    bool AbandonedReplyAhead();
    void Skip(int32_t n);
    YRecord* TakeFirstRecord();
    YList* DetachRecords();
    YList* DetachValues();
    void ClearRecords();

    uint16_t Kind() const { return kind_; }
    uint32_t RequestNumber() const { return requestNumber_; }
    uint32_t Status() const { return status_; }
    uint32_t ModeBits() const { return mode_; }
    void SetMode(uint32_t mode) { mode_ = mode; }
    void AddMode(uint32_t bits) { mode_ |= bits; }
    bool Pending() const { return pending_ & 1; }
    double ProtocolLevel() const { return protocolLevel_; }
    uint16_t ServerValue() const { return serverValue_; }
    void SetProtocolLevel(double level) { protocolLevel_ = level; }
    void SetServerValue(uint16_t value) { serverValue_ = value; }
    YList* NamedValues() const { return values_; }
    YList* Records() const { return records_; }
    const uint8_t* TranslationTable() const { return table_; }
    YXlate* Translator() const { return xlate_; }
    void SetTranslator(YXlate* xlate) { xlate_ = xlate; }
    YLog* Log() const { return log_; }

    // The next request number of the process, as the next command would get.
    static uint32_t PeekNextRequestNumber();
    // Replies read from a fixed byte stream (tests, fuzzing) name fixed
    // requests: the numbering starts again at `next`.
    static void RestartRequestNumbers(uint32_t next);

protected:
    // Request bodies are assembled here and sent with their header.
    class RequestBody {
    public:
        // Room for the usual request, so that its words do not grow the body again and again.
        explicit RequestBody(YXlate* xlate) : xlate_(xlate) { data_.reserve(256); }
        void U16(uint16_t v);
        void U32(uint32_t v);
        void F64(double v);
        void Bytes(const void* p, size_t n);
        // A u16 length and the text in the host code page.
        void Text(const char* text, int32_t length = -1);
        void Text(const YString& text) { Text(text.Text(), text.Length()); }
        // The text in the host code page, without its length word.
        std::vector<uint8_t> HostText(const char* text, int32_t length);
        const std::vector<uint8_t>& Data() const { return data_; }
        // For writers that append to a byte vector themselves.
        std::vector<uint8_t>& Out() { return data_; }
        size_t Size() const { return data_.size(); }
        // A text the host code page could not take: the body must not be sent.
        bool Untranslatable() const { return untranslatable_; }

    private:
        YXlate* xlate_;
        std::vector<uint8_t> data_;
        bool untranslatable_ = false;
    };

    // Writes header and body into the conversation and completes the
    // exchange (send, defer or read).
    void SendRequest(YLog* log, const RequestBody& body);
    void Complete();
    // Out-of-memory diagnostic with its place code.
    void PostOutOfMemory(uint8_t place);
    // The record that row items of this command fill; null: skip the rows.
    virtual YRecord* RowTarget(uint16_t itemKind);
    // A restarted reply sends its rows again: those read so far are dropped.
    virtual void ForgetRows();

    YCmdEnvironment* env_;
    YComm* comm_;
    uint16_t kind_ = 0;
    uint16_t requestLength_ = 0;
    uint32_t requestNumber_;
    double protocolLevel_ = 0;
    uint16_t serverValue_ = 0;
    uint32_t status_ = 0;
    uint32_t mode_ = 0;
    uint32_t pending_ = 0;
    YList* values_ = nullptr;
    YList* records_ = nullptr;
    // The result layout that arrived last, in records_, which the row items
    // after it fill; and the record whose first row item has been read, which
    // a further row item is read on from (while kRowsInRecord is set).
    YRecord* layoutRecord_ = nullptr;
    YRecord* rowsRecord_ = nullptr;
    uint8_t* table_ = nullptr;
    YXlate* xlate_;
    YLog* log_ = nullptr;
    uint16_t itemKind_ = 0;
    uint16_t unknownKind_ = 0;

private:
    bool ReadOneMessage();
    // Reads off the replies abandoned on the conversation; without `wait`
    // it stops before one that has not begun to arrive. True when none is left.
    bool SettleAbandonedReplies(bool wait);
    void DiscardReply();
    int32_t ReadRecordFormat(int32_t remaining, bool parameters);
    int32_t ReadRows(int32_t remaining, uint16_t itemKind);
    int32_t ReadHostMessages(int32_t remaining);
    int32_t ReadSqlMessages(int32_t remaining);
    uint32_t TakeSqlMessage(const uint8_t* entry, const uint8_t* text, int32_t n);
    int32_t ReadServerAttributes(int32_t remaining);
    int32_t ReadNamedValues(int32_t remaining);
    int32_t ReadTranslationTable(int32_t remaining);
    void ReportConversationError();
    // The item being read has data that does not fit its length.
    void FailItem();
    void NoteUnknownItem(uint16_t kind);
    // An item naming a request this reply does not answer breaks the link.
    bool CheckAnswers(uint16_t kind, uint32_t number);

    bool ReadBytes(void* buffer, int32_t n, int32_t& remaining);
    std::string HostToPcText(const uint8_t* p, int32_t n) const;
    void AddNamedValue(YField* field, int32_t nameId, const char* literalName = nullptr, bool upper = false);
    YList* ValueList();
    YList* RecordList();
};

// The length of one value row of the record's first `limit` fields (0: all)
// and the row itself: length, then per field its null indicator, its length
// word when variable, and its data in host form.
int32_t YCmdValuesLength(const YRecord& record, int16_t limit);
bool YCmdWriteValues(std::vector<uint8_t>& out, const YRecord& record, int16_t limit, YXlate* xlate);


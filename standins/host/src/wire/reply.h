// The reply message of one request block: a sequence of reply items, each
// with its length, kind and the request number it answers.
#pragma once

#include "codepage.h"
#include "values.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvhost {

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

struct HostMessage {
    std::string id;  // seven characters, e.g. "CPF9898"
    uint16_t severity = 40;
    std::string text;
    std::string secondLevel;
};

struct SqlMessage {
    int32_t sqlcode = 0;
    uint32_t rowCount = 0;
    std::string sqlstate = "00000";
    std::string text;  // empty: an entry without text
};

struct ServerAttributes {
    double protocolLevel = 3.0;
    uint16_t serverValue = 2;
    uint16_t caseFlag = 0;
    uint16_t hostCcsid = 37;
    uint16_t hostValue232 = 1;
    std::string serverLevel = "3.01";
    std::string jobName;  // 26 characters
    std::string user;
    std::string defaultCollection;
    std::string databaseName;
    std::string relationalDatabase;
    uint16_t flags[4] = {0, 0, 0, 0};
    uint16_t valueAddedEnvType = 0;
    uint16_t allowDml = 1;
};

struct NamedValue {
    std::string name;
    bool null = false;
    std::string value;
};

// Rows of a result, in column layout.
using Row = std::vector<Value>;

class ReplyMessage {
public:
    explicit ReplyMessage(const HostText& text) : text_(text) {}

    void recordFormat(uint32_t request, const std::vector<Column>& columns, uint16_t kind = kItemRecordFormat);
    // Layout-1 row items; rows that do not fit one item go into further items.
    void rows(uint32_t request, const std::vector<Column>& columns, const std::vector<Row>& rows);
    // Layout-2 row items (row count, indicators, then rows without lengths).
    void rowBlock(uint32_t request, const std::vector<Column>& columns, const std::vector<Row>& rows);
    void hostMessages(uint32_t request, const std::vector<HostMessage>& messages);
    void sqlMessages(uint32_t request, const std::vector<SqlMessage>& messages);
    // An item of one message, the common case, without a list to hold it.
    void sqlMessage(uint32_t request, int32_t sqlcode, uint32_t rowCount, std::string_view sqlstate,
                    std::string_view text);
    void serverAttributes(uint32_t request, const ServerAttributes& a);
    void namedValues(uint32_t request, const std::vector<NamedValue>& values);
    void translationTable(uint32_t request, const std::array<uint8_t, 256>& table);
    void resultText(uint32_t request, const std::string& text);
    void restart(uint32_t request);
    void raw(uint16_t kind, uint32_t request, const std::vector<uint8_t>& body);
    // Appends the items of a reply made before its request came, as answers to `request`.
    void answerWith(const std::vector<uint8_t>& made, uint32_t request);

    // A reply always holds an item, so that a reader has something to end on.
    const std::vector<uint8_t>& bytes();
    // The reply's bytes moved out, for a reply that is sent and dropped.
    std::vector<uint8_t> take();
    bool empty() const { return data_.empty(); }

private:
    void item(uint16_t kind, uint32_t request, const std::vector<uint8_t>& body, bool lengthsFit);
    // An item's head with its length left to patch; returns where it starts.
    size_t beginItem(uint16_t kind, uint32_t request);
    void writeSqlMessage(WireWriter& w, int32_t sqlcode, uint32_t rowCount, std::string_view sqlstate,
                         std::string_view text) const;
    // Patches the length of a message item begun at `start`, or replaces it
    // by the error when its lengths do not fit.
    void endSqlMessages(size_t start, uint32_t request, bool lengthsFit);
    void writeHostFixed(WireWriter& w, std::string_view s, size_t width) const;
    void writeHostCounted(WireWriter& w, std::string_view s) const;
    // Rows' data written back to back, without their indicators.
    struct EncodedRows {
        std::vector<uint8_t> data;
        std::vector<size_t> ends;      // where each row's data ends
        std::vector<bool> lengthsFit;  // per row
        size_t length(size_t row) const { return ends[row] - (row == 0 ? 0 : ends[row - 1]); }
    };
    void rowBlockItem(uint32_t request, const std::vector<Column>& columns, const std::vector<Row>& rows, size_t start,
                      size_t end, size_t indicators, const EncodedRows& encoded);
    void writeRowData(WireWriter& w, const std::vector<Column>& columns, const Row& row, bool indicators) const;

    const HostText& text_;
    std::vector<uint8_t> data_;
};

// Largest row data of one row item: the client's row block is 32,742 bytes.
constexpr size_t kMaxRowItemData = 32742;

} // namespace kvhost

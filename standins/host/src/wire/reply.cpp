/*
 * Builds a reply as one growing buffer of items, each with an 8-byte head of length, kind and
 * request number. Layout-1 rows and SQL messages are written straight into the buffer and their
 * lengths patched afterwards; other items are built in a body of their own and then appended. An
 * item whose lengths do not fit their 16-bit fields is replaced by an SQL error item. Text is
 * converted by the HostText given at construction, which is held by reference and must outlive the
 * message. Calling take ends the building, since it moves the buffer out.
 */
#include "reply.h"

#include "sql_errors.h"

#include <algorithm>
#include <utility>

namespace kvhost {

namespace {
const char* const kReplyTooLong = "The reply does not fit the 16-bit lengths of the reply format.";
// Room for the items of a short reply (a row and its messages) without regrowing.
constexpr size_t kFirstReplyCapacity = 512;
} // namespace

// Vouches for the lengths inside the body, so it suits bodies that cannot have cut one; the item's
// own length is still checked.
void ReplyMessage::raw(uint16_t kind, uint32_t request, const std::vector<uint8_t>& body)
{
    item(kind, request, body, true);
}

void ReplyMessage::answerWith(const std::vector<uint8_t>& made, uint32_t request)
{
    size_t at = data_.size();
    data_.insert(data_.end(), made.begin(), made.end());
    // Starts at the appended bytes, so earlier items keep their request numbers, and steps by each
    // item's length. A length under 8 ends the walk: it cannot hold a head, and 0 would never
    // advance.
    for (; at + 8 <= data_.size() && getU16(&data_[at]) >= 8; at += getU16(&data_[at])) {
        // The number goes in as two halves, high half first: 0x00012345 becomes 0x0001 and 0x2345.
        putU16(&data_[at + 4], static_cast<uint16_t>(request >> 16));
        putU16(&data_[at + 6], static_cast<uint16_t>(request));
    }
}

void ReplyMessage::item(uint16_t kind, uint32_t request, const std::vector<uint8_t>& body, bool lengthsFit)
{
    // An item whose lengths would be cut is replaced by the host's error,
    // never sent corrupt.
    if (!lengthsFit || body.size() + 8 > 0xFFFF) {
        // The largest body that passes is 65,527 bytes, which makes 65,535 with the head.
        sqlMessage(request, -101, 0, "54001", kReplyTooLong);
        return;
    }
    size_t start = beginItem(kind, request);
    data_.insert(data_.end(), body.begin(), body.end());
    putU16(&data_[start], static_cast<uint16_t>(body.size() + 8));
}

// Adds a bare 8-byte skip item to an empty message, so empty() is false afterwards.
const std::vector<uint8_t>& ReplyMessage::bytes()
{
    if (data_.empty())
        raw(kItemSkip, 0, {});
    return data_;
}

std::vector<uint8_t> ReplyMessage::take()
{
    // Called for its effect: an empty message gets its skip item before the buffer is moved out.
    bytes();
    return std::move(data_);
}

void ReplyMessage::recordFormat(uint32_t request, const std::vector<Column>& columns, uint16_t kind)
{
    std::vector<uint8_t> body;
    WireWriter w(body);
    w.u16(0);
    w.length16(columns.size());
    for (const Column& c : columns) {
        w.u16(0);
        w.u16(0);
        w.u16(c.type);
        // Both branches write two bytes, so the fields after them keep their place. A decimal of
        // length 9 and scale 2 gives 9 and 2; an integer gives 0 and its scale.
        if (c.decimal() || c.baseType() == kInteger || c.baseType() == kSmallint) {
            w.u8(static_cast<uint8_t>(c.decimal() ? c.length : 0));
            w.u8(c.scale);
        } else {
            w.u16(c.length);
        }
        w.u16(c.ccsid);
        w.u8(0x40);  // attribute character: a blank
        w.fill(3, 0);
        w.counted(text_.toHost(c.name));
    }
    item(kind, request, body, w.lengthsFit());
}

void ReplyMessage::writeRowData(WireWriter& w, const std::vector<Column>& columns, const Row& row,
                                bool indicators) const
{
    // References throughout: a value is written where it lies, never copied.
    static const Value none;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        // A row with fewer values than there are columns is completed with empty ones.
        const Value& v = i < row.size() ? row[i] : none;
        bool null = isNull(v) && c.nullable();
        // Only nullable columns have an indicator, here directly before the value; rowBlock passes
        // false because its indicators are gathered at the front of the item.
        if (indicators && c.nullable())
            w.i16(null ? -1 : 0);
        writeValue(w, c, null ? none : v, text_);
    }
}

void ReplyMessage::rows(uint32_t request, const std::vector<Column>& columns, const std::vector<Row>& rows)
{
    // Rows are written in place; an item that would grow past the client's
    // row block gets a new head before the row that did not fit. A row too
    // long for the format takes back every item before it and leaves only
    // the error.
    constexpr size_t kNone = size_t(-1);
    // `start` is where this call began, for taking everything back; `itemStart` is the open item's
    // head, unset until the first row, so an empty list adds no item.
    size_t start = data_.size(), itemStart = kNone;
    for (const Row& row : rows) {
        if (itemStart == kNone)
            itemStart = beginItem(kItemRows, request);
        size_t rowStart = data_.size();
        WireWriter w(data_);
        w.u16(0);
        writeRowData(w, columns, row, true);
        size_t length = data_.size() - rowStart;
        // The length includes the row's own two length bytes, as does the value patched in below.
        if (!w.lengthsFit() || length > kMaxRowItemData) {
            data_.resize(start);
            item(kItemRows, request, {}, false);
            return;
        }
        putU16(&data_[rowStart], static_cast<uint16_t>(length));
        // The first test makes sure that the open item already holds a row. With two rows of
        // 20,000 bytes, the second finds 20,000 + 20,000 above 32,742, so the first item is closed
        // at 20,008 bytes and a new head goes in before the second row.
        if (rowStart - itemStart > 8 && rowStart - itemStart - 8 + length > kMaxRowItemData) {
            putU16(&data_[itemStart], static_cast<uint16_t>(rowStart - itemStart));
            const uint8_t* head = &data_[itemStart];
            // Copied out first, because the insert may move the buffer that `head` points into.
            // The two zero bytes are the new item's length, patched when that item is closed.
            uint8_t copy[8] = {0, 0, head[2], head[3], head[4], head[5], head[6], head[7]};
            data_.insert(data_.begin() + long(rowStart), copy, copy + 8);
            itemStart = rowStart;
        }
    }
    if (itemStart != kNone)
        putU16(&data_[itemStart], static_cast<uint16_t>(data_.size() - itemStart));
}

void ReplyMessage::rowBlock(uint32_t request, const std::vector<Column>& columns, const std::vector<Row>& rows)
{
    size_t indicators = 0;
    for (const Column& c : columns)
        indicators += c.nullable();
    // Each row's data is written once, then items take as many rows as fit.
    EncodedRows encoded;
    encoded.ends.reserve(rows.size());
    for (const Row& row : rows) {
        WireWriter w(encoded.data);
        writeRowData(w, columns, row, false);
        encoded.ends.push_back(encoded.data.size());
        // Each row has its own writer, so the flag speaks for that row alone and affects only the
        // item that will hold it.
        encoded.lengthsFit.push_back(w.lengthsFit());
    }
    std::vector<std::pair<size_t, size_t>> chunks;  // row ranges, one item each
    size_t start = 0;
    while (start < rows.size()) {
        // The 4 bytes are the item's row count and indicator count, two bytes each.
        size_t end = start, size = 4;
        while (end < rows.size()) {
            size_t add = 2 * indicators + encoded.length(end);  // indicators move to the front
            // A row too long even for an item of its own must end the call here, or `end` would
            // stay at `start` and the outer loop would never finish. No item has been written yet,
            // so the error stands alone.
            if (4 + add > kMaxRowItemData) {
                item(kItemRowBlock, request, {}, false);
                return;
            }
            // With two nullable columns and 10,000 data bytes a row, each row adds 10,004: three
            // make 30,016, and a fourth would pass 32,742, so it opens the next item.
            if (size + add > kMaxRowItemData)
                break;
            size += add;
            ++end;
        }
        chunks.emplace_back(start, end);
        start = end;
    }
    for (const auto& [first, end] : chunks)
        rowBlockItem(request, columns, rows, first, end, indicators, encoded);
}

void ReplyMessage::rowBlockItem(uint32_t request, const std::vector<Column>& columns, const std::vector<Row>& rows,
                                size_t start, size_t end, size_t indicators, const EncodedRows& encoded)
{
    std::vector<uint8_t> body;
    WireWriter w(body);
    w.length16(end - start);
    w.length16(indicators);
    // The indicators of all the item's rows come first, row by row; a value missing from a short
    // row counts as null.
    for (size_t r = start; r < end; ++r)
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].nullable())
                w.i16(i < rows[r].size() && !isNull(rows[r][i]) ? 0 : -1);
    // `ends` holds end offsets, so a row's data begins where the row before it ended, and the
    // first row's at 0.
    size_t from = start == 0 ? 0 : encoded.ends[start - 1];
    w.bytes(encoded.data.data() + from, encoded.ends[end - 1] - from);
    bool fit = w.lengthsFit() && std::all_of(encoded.lengthsFit.begin() + long(start),
                                             encoded.lengthsFit.begin() + long(end), [](bool f) { return f; });
    item(kItemRowBlock, request, body, fit);
}

void ReplyMessage::hostMessages(uint32_t request, const std::vector<HostMessage>& messages)
{
    std::vector<uint8_t> body;
    WireWriter w(body);
    w.length16(messages.size());
    for (const HostMessage& m : messages) {
        // Padded with EBCDIC blanks (0x40) to seven bytes, so the severity has a fixed place in
        // the entry.
        w.fixed(text_.toHost(m.id), 7, 0x40);
        w.u16(m.severity);
        w.counted({});
        w.counted(text_.toHost(m.text));
        w.counted(text_.toHost(m.secondLevel));
    }
    item(kItemHostMessages, request, body, w.lengthsFit());
}

// An empty list still makes an item, with a count of 0.
void ReplyMessage::sqlMessages(uint32_t request, const std::vector<SqlMessage>& messages)
{
    size_t start = beginItem(kItemSqlMessages, request);
    WireWriter w(data_);
    w.length16(messages.size());
    for (const SqlMessage& m : messages)
        writeSqlMessage(w, m.sqlcode, m.rowCount, m.sqlstate, m.text);
    endSqlMessages(start, request, w.lengthsFit());
}

void ReplyMessage::sqlMessage(uint32_t request, int32_t sqlcode, uint32_t rowCount, std::string_view sqlstate,
                              std::string_view text)
{
    size_t start = beginItem(kItemSqlMessages, request);
    WireWriter w(data_);
    w.u16(1);
    writeSqlMessage(w, sqlcode, rowCount, sqlstate, text);
    endSqlMessages(start, request, w.lengthsFit());
}

// An entry is 43 fixed bytes (4 + 8 + 4 + 15 + 5 + 7) followed by the counted text. The message id
// is derived from the SQL code, so callers do not supply it.
void ReplyMessage::writeSqlMessage(WireWriter& w, int32_t sqlcode, uint32_t rowCount, std::string_view sqlstate,
                                   std::string_view text) const
{
    w.i32(sqlcode);
    w.fill(8, 0);
    w.u32(rowCount);
    w.fill(15, 0);
    writeHostFixed(w, sqlstate, 5);
    writeHostFixed(w, sqlMessageId(sqlcode), 7);
    writeHostCounted(w, text);
}

void ReplyMessage::endSqlMessages(size_t start, uint32_t request, bool lengthsFit)
{
    if (lengthsFit && data_.size() - start <= 0xFFFF) {
        putU16(&data_[start], static_cast<uint16_t>(data_.size() - start));
        return;
    }
    // Drops the unfinished item and keeps those before it. The call below ends up here again, but
    // with a short fixed text that fits, so it does not repeat.
    data_.resize(start);
    sqlMessage(request, -101, 0, "54001", kReplyTooLong);
}

// Returns an offset and not a pointer, because writing the item's data can move the buffer. The
// length stays 0 until the caller patches it.
size_t ReplyMessage::beginItem(uint16_t kind, uint32_t request)
{
    // Every reply carries a message item, so its items are written in place
    // after a head whose length is patched at the end, never built and copied.
    if (data_.capacity() == 0)
        data_.reserve(kFirstReplyCapacity);
    size_t start = data_.size();
    WireWriter w(data_);
    w.u16(0);
    w.u16(kind);
    w.u32(request);
    return start;
}

void ReplyMessage::writeHostFixed(WireWriter& w, std::string_view s, size_t width) const
{
    if (!text_.plainAscii(s)) {
        w.fixed(text_.toHost(std::string(s)), width, 0x40);
        return;
    }
    // Each character is one host byte on this path, so the cut can be made before conversion.
    // Three characters in a width of 5 are followed by two blanks.
    size_t n = std::min(s.size(), width);
    text_.asciiToHost(s.substr(0, n), w.extend(n));
    w.fill(width - n, 0x40);
}

void ReplyMessage::writeHostCounted(WireWriter& w, std::string_view s) const
{
    if (!text_.plainAscii(s)) {
        w.counted(text_.toHost(std::string(s)));
        return;
    }
    // The length can be written before the bytes because plain ASCII keeps its size; other text
    // has to be converted first to learn its length.
    w.length16(s.size());
    text_.asciiToHost(s, w.extend(s.size()));
}

void ReplyMessage::serverAttributes(uint32_t request, const ServerAttributes& a)
{
    std::vector<uint8_t> body;
    WireWriter w(body);
    w.f64(a.protocolLevel);
    w.u16(a.serverValue);
    w.u16(a.caseFlag);
    w.u16(a.hostCcsid);
    w.u16(a.hostValue232);
    w.fixed(text_.toHost(a.serverLevel), 10, 0x40);
    w.fixed(text_.toHost(a.jobName), 26, 0x40);
    w.fixed(text_.toHost(a.user), 10, 0x40);
    w.fixed(text_.toHost(a.defaultCollection), 10, 0x40);
    w.fill(10, 0x40);
    auto area = [&](const std::string& s, size_t width) {
        std::vector<uint8_t> h = text_.toHost(s);
        // Cut first, so that the length written never exceeds the width of the field after it.
        if (h.size() > width)
            h.resize(width);
        w.length16(h.size());
        w.fixed(h, width, 0x40);
    };
    area(a.databaseName, 18);
    area(a.relationalDatabase, 32);
    for (uint16_t f : a.flags)
        w.u16(f);
    w.u16(a.valueAddedEnvType);
    w.u16(a.allowDml);
    item(kItemServerAttributes, request, body, w.lengthsFit());
}

void ReplyMessage::namedValues(uint32_t request, const std::vector<NamedValue>& values)
{
    std::vector<uint8_t> body;
    WireWriter w(body);
    for (const NamedValue& v : values) {
        std::vector<uint8_t> name = text_.toHost(v.name), value = text_.toHost(v.value);
        // Cut after conversion, because the field widths of 20 and 130 count host bytes, not UTF-8
        // bytes.
        if (name.size() > 20)
            name.resize(20);
        if (value.size() > 130)
            value.resize(130);
        // Each value takes 168 bytes whatever its text (2 + 2 + 20 + 2 + 2 + 130 + 10), so 390
        // values fit one item and 391 turn it into the error.
        w.u16(0);
        w.length16(name.size());
        w.fixed(name, 20, 0x40);
        w.u16(v.null ? 1 : 0);
        w.length16(v.null ? 0 : value.size());
        w.fixed(v.null ? std::vector<uint8_t>{} : value, 130, 0x40);
        w.fill(10, 0);
    }
    item(kItemNamedValues, request, body, w.lengthsFit());
}

void ReplyMessage::translationTable(uint32_t request, const std::array<uint8_t, 256>& table)
{
    std::vector<uint8_t> body;
    WireWriter w(body);
    // The body has a fixed size of 262 bytes and no length field, so raw is enough.
    w.fill(6, 0);
    w.bytes(table.data(), table.size());
    raw(kItemTranslationTable, request, body);
}

void ReplyMessage::resultText(uint32_t request, const std::string& text)
{
    std::vector<uint8_t> body;
    WireWriter w(body);
    w.u16(0);
    std::vector<uint8_t> h = text_.toHost(text);
    // Longer text is shortened to 32,000 host bytes, which keeps its length within 16 bits, so it
    // is not replaced by the error.
    if (h.size() > 32000)
        h.resize(32000);
    w.counted(h);
    item(kItemResultText, request, body, w.lengthsFit());
}

void ReplyMessage::restart(uint32_t request) { raw(kItemRestart, request, {0, 0, 0, 0}); }

} // namespace kvhost

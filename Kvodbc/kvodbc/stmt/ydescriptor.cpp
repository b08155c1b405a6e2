/*
 * Describes a record's fields to the host as a block of big-endian entries and keeps that block
 * for reuse. Fill walks the record, refreshes the entries in place and rebuilds the block only
 * when one of them changed. WriteToRequest then copies the finished block, or writes the entries
 * one by one when only the first few are wanted. The translator set by SetXlate takes effect at
 * the next Fill.
 */
#include "ydescriptor.h"

#include "ydatetime.h"
#include "yfieldkind.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "ytext.h"
#include "yxlate.h"

#include <algorithm>
#include <iterator>
#include <new>

Y_DEFINE_CLASS(YDulFldDA, "YObject", 335)
Y_DEFINE_CLASS(YDulDA, "YObject", 336)

namespace {

constexpr size_t kMaxNameLength = 80;

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Varying character and binary data has its own code.
uint16_t TextCode(const YField& field, uint16_t fixed)
{
    // Fixed text 452 becomes 456 when varying, and 457 once TypeCode adds the null bit.
    return field.IsVariable() ? static_cast<uint16_t>(fixed + 4) : fixed;
}

// The codes here are even, which leaves the lowest bit free for TypeCode to mark a field that
// takes nulls. Date and time classes without a code of their own are sent as text, and other
// unlisted classes give 0.
uint16_t ClassCode(const YField& field)
{
    using namespace yfieldkind;
    switch (int32_t n = field.ClassNumber()) {
    case kPacked: return 484;
    case kZoned: return 488;
    case kShort: return 500;
    case kLong: return 496;
    case kFloat:
    case kDouble: return 480;
    case kDate: return 384;
    case kTime: return 388;
    case kTimeStamp: return 392;
    case kGraphic: return TextCode(field, 468);
    case kByte:
    case kEbcdic:
    case kAscii: return TextCode(field, 452);
    default: return IsDateTime(n) ? TextCode(field, 452) : 0;
    }
}

std::string HostName(const char* pc, int32_t n, YXlate* xlate)
{
    if (n <= 0)
        return {};
    // Twice the source size leaves room for a translation that grows. The result is cut to 80
    // bytes afterwards, and a negative size from the translator becomes an empty name.
    std::string host(size_t(n) * 2, '\0');
    if (!xlate)
        xlate = YDefaultXlate();
    int32_t size = xlate->PcToHost(pc, host.data(), n, int32_t(host.size()));
    host.resize(size_t(std::clamp<int32_t>(size, 0, int32_t(kMaxNameLength))));
    return host;
}

} // namespace

YDulFldDA::YDulFldDA(uint16_t columnNumber, const YField& field, YXlate* xlate)
{
    Refill(columnNumber, field, xlate, false);
}

bool YDulFldDA::Refill(uint16_t columnNumber, const YField& field, YXlate* xlate, bool keepName)
{
    uint16_t code = TypeCode(field), size = 0, attributeWord = 0;
    if (yfieldkind::IsDecimal(field.ClassNumber())) {
        int16_t scale = 0;
        int16_t precision = static_cast<const YDecimalField&>(field).GetPrecision(&scale);
        // Decimals carry precision in the high byte and scale in the low one: precision 7 with
        // scale 2 gives 0x0702. Other fields carry their length here and mark the attribute word
        // with 0xFFFF.
        size = static_cast<uint16_t>((precision & 0xFF) << 8 | (scale & 0xFF));
    } else {
        size = static_cast<uint16_t>(field.Length(true));
        attributeWord = 0xFFFF;
    }
    // Compared before the members are overwritten, since this result decides whether the owner
    // rebuilds its block.
    bool changed = column != columnNumber || sqlType != code || length != size || attributes != attributeWord;
    column = columnNumber;
    sqlType = code;
    length = size;
    attributes = attributeWord;
    char pc[kMaxNameLength + 1];
    int32_t n = std::clamp<int32_t>(field.GetName(pc, sizeof pc), 0, int32_t(kMaxNameLength));
    // The host name is reused only if the same translator made it from the same source name;
    // translating is the costly part of a refill.
    if (keepName && xlate == nameXlate_ && pcName_.compare(0, std::string::npos, pc, size_t(n)) == 0)
        return changed;
    std::string host = HostName(pc, n, xlate);
    // Even an unchanged source name can translate differently, so the host form decides whether
    // the entry changed.
    changed = changed || host != name;
    name.swap(host);
    pcName_.assign(pc, size_t(n));
    nameXlate_ = xlate;
    return changed;
}

uint16_t YDulFldDA::TypeCode(const YField& field)
{
    // Even code 0 takes the null bit: the row then carries the indicator.
    uint16_t code = ClassCode(field);
    return field.IsNullCapable() ? static_cast<uint16_t>(code + 1) : code;
}

void YDulFldDA::WriteToRequest(std::vector<uint8_t>& out) const
{
    // The head's words go in at once: a byte at a time costs a capacity check each.
    const uint16_t words[] = {EntryLength(), column, sqlType, length, attributes, static_cast<uint16_t>(value >> 16),
                              static_cast<uint16_t>(value), static_cast<uint16_t>(name.size())};
    // Eight words make the 16 bytes that EntryLength counts ahead of the name; the two must stay
    // in step.
    uint8_t head[sizeof words];
    for (size_t i = 0; i < std::size(words); ++i) {
        head[2 * i] = static_cast<uint8_t>(words[i] >> 8);
        head[2 * i + 1] = static_cast<uint8_t>(words[i]);
    }
    out.insert(out.end(), head, head + sizeof head);
    out.insert(out.end(), name.begin(), name.end());
}

YDulDA::~YDulDA() { Clear(); }

void YDulDA::SetXlate(YXlate* xlate, bool fixedTranslation)
{
    xlate_ = xlate;
    keepNames_ = fixedTranslation;
}

void YDulDA::Clear()
{
    for (YDulFldDA* entry : entries_)
        delete entry;
    entries_.clear();
    block_.clear();
}

bool YDulDA::Fill(const YRecord& record)
{
    // Counts entries rather than fields. A missing field is skipped but keeps its number, so
    // fields 1 and 3 fill entries 0 and 1 with column numbers 1 and 3.
    size_t used = 0;
    bool changed = false;
    for (int16_t i = 1; i <= record.FieldCount(); ++i) {
        const YField* field = record.Field(i);
        if (!field)
            continue;
        if (used < entries_.size()) {
            // Refill stands first in the expression so that it runs for every entry; with the
            // operands swapped, the first change would stop the later entries from being
            // refreshed.
            changed = entries_[used]->Refill(static_cast<uint16_t>(i), *field, xlate_, keepNames_) || changed;
        } else {
            auto* entry = new (std::nothrow) YDulFldDA(static_cast<uint16_t>(i), *field, xlate_);
            if (!entry) {
                // Some entries may already describe the new record, so the old block no longer
                // matches them and is dropped.
                block_.clear();
                return false;
            }
            entries_.push_back(entry);
            changed = true;
        }
        ++used;
    }
    for (; entries_.size() > used; changed = true) {
        delete entries_.back();
        entries_.pop_back();
    }
    // An empty block is also written when nothing changed, which gives a record without fields its
    // four-byte area. If the area is too long the block stays empty and Fill still returns true;
    // the refusal comes from WriteToRequest.
    if (changed || block_.empty()) {
        block_.clear();
        WriteEntries(block_, 0);
    }
    return true;
}

uint16_t YDulDA::EntryCount(uint16_t count) const
{
    // Zero, or a count past the end, means all entries.
    return count == 0 || count >= Count() ? Count() : count;
}

uint16_t YDulDA::GetRequestLength(uint16_t count) const
{
    // The four bytes are the area's own length and its entry count.
    uint32_t length = 4;
    for (uint16_t i = 0; i < EntryCount(count); ++i)
        length += entries_[i]->EntryLength();
    return static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
}

bool YDulDA::WriteToRequest(std::vector<uint8_t>& body, uint16_t count) const
{
    if (EntryCount(count) == Count() && !block_.empty()) {
        body.insert(body.end(), block_.begin(), block_.end());
        return true;
    }
    return WriteEntries(body, count);
}

bool YDulDA::WriteEntries(std::vector<uint8_t>& body, uint16_t count) const
{
    // The length is summed before anything is written, so a refusal leaves the request body
    // untouched. With 80-character names an entry takes 96 bytes: 682 entries make 65476 bytes and
    // fit, 683 make 65572 and do not.
    uint32_t length = 4;
    for (uint16_t i = 0; i < EntryCount(count); ++i)
        length += entries_[i]->EntryLength();
    // An area past 16 bits would be read as a short one.
    if (length > 0xFFFF)
        return false;
    body.reserve(body.size() + length);
    PutU16(body, static_cast<uint16_t>(length));
    PutU16(body, EntryCount(count));
    for (uint16_t i = 0; i < EntryCount(count); ++i)
        entries_[i]->WriteToRequest(body);
    return true;
}

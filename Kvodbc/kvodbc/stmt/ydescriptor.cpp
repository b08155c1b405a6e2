#include "ydescriptor.h"

#include "ydatetime.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "ytext.h"
#include "yxlate.h"

#include <algorithm>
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

template <class T>
bool Is(const YField& field)
{
    return dynamic_cast<const T*>(&field) != nullptr;
}

// Varying character and binary data has its own code.
uint16_t TextCode(const YField& field, uint16_t fixed)
{
    return field.IsVariable() ? static_cast<uint16_t>(fixed + 4) : fixed;
}

uint16_t ClassCode(const YField& field)
{
    if (Is<YPacked>(field))
        return 484;
    if (Is<YZoned>(field))
        return 488;
    if (Is<YShort>(field))
        return 500;
    if (Is<YLong>(field))
        return 496;
    if (Is<YFloat>(field) || Is<YDouble>(field))
        return 480;
    if (Is<YDate>(field))
        return 384;
    if (Is<YTime>(field))
        return 388;
    if (Is<YTimeStamp>(field))
        return 392;
    if (Is<YGraphic>(field))
        return TextCode(field, 468);
    if (Is<YByte>(field) || Is<YEbcdic>(field) || Is<YAscii>(field) || Is<YDTime>(field))
        return TextCode(field, 452);
    return 0;
}

std::string HostName(const YField& field, YXlate* xlate)
{
    char pc[kMaxNameLength + 1];
    int32_t n = std::min<int32_t>(field.GetName(pc, sizeof pc), kMaxNameLength);
    if (n <= 0)
        return {};
    std::string host(size_t(n) * 2, '\0');
    if (!xlate)
        xlate = YDefaultXlate();
    int32_t size = xlate->PcToHost(pc, host.data(), n, int32_t(host.size()));
    host.resize(size_t(std::clamp<int32_t>(size, 0, int32_t(kMaxNameLength))));
    return host;
}

} // namespace

YDulFldDA::YDulFldDA(uint16_t columnNumber, const YField& field, YXlate* xlate)
    : column(columnNumber), sqlType(TypeCode(field)), name(HostName(field, xlate))
{
    const auto* decimal = dynamic_cast<const YDecimalField*>(&field);
    if (decimal) {
        int16_t scale = 0;
        int16_t precision = decimal->GetPrecision(&scale);
        length = static_cast<uint16_t>((precision & 0xFF) << 8 | (scale & 0xFF));
        attributes = 0;
    } else {
        length = static_cast<uint16_t>(field.Length(true));
        attributes = 0xFFFF;
    }
}

uint16_t YDulFldDA::TypeCode(const YField& field)
{
    // Even code 0 takes the null bit: the row then carries the indicator.
    uint16_t code = ClassCode(field);
    return field.IsNullCapable() ? static_cast<uint16_t>(code + 1) : code;
}

void YDulFldDA::WriteToRequest(std::vector<uint8_t>& out) const
{
    PutU16(out, EntryLength());
    PutU16(out, column);
    PutU16(out, sqlType);
    PutU16(out, length);
    PutU16(out, attributes);
    PutU16(out, static_cast<uint16_t>(value >> 16));
    PutU16(out, static_cast<uint16_t>(value));
    PutU16(out, static_cast<uint16_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

YDulDA::~YDulDA() { Clear(); }

void YDulDA::Clear()
{
    for (YDulFldDA* entry : entries_)
        delete entry;
    entries_.clear();
}

bool YDulDA::Fill(const YRecord& record)
{
    Clear();
    for (int16_t i = 1; i <= record.FieldCount(); ++i) {
        const YField* field = record.Field(i);
        if (!field)
            continue;
        auto* entry = new (std::nothrow) YDulFldDA(static_cast<uint16_t>(i), *field, xlate_);
        if (!entry)
            return false;
        entries_.push_back(entry);
    }
    return true;
}

uint16_t YDulDA::EntryCount(uint16_t count) const
{
    return count == 0 || count >= Count() ? Count() : count;
}

uint16_t YDulDA::GetRequestLength(uint16_t count) const
{
    uint32_t length = 4;
    for (uint16_t i = 0; i < EntryCount(count); ++i)
        length += entries_[i]->EntryLength();
    return static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
}

bool YDulDA::WriteToRequest(std::vector<uint8_t>& body, uint16_t count) const
{
    uint32_t length = 4;
    for (uint16_t i = 0; i < EntryCount(count); ++i)
        length += entries_[i]->EntryLength();
    // An area past 16 bits would be read as a short one.
    if (length > 0xFFFF)
        return false;
    PutU16(body, static_cast<uint16_t>(length));
    PutU16(body, EntryCount(count));
    for (uint16_t i = 0; i < EntryCount(count); ++i)
        entries_[i]->WriteToRequest(body);
    return true;
}

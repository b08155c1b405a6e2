/*
 * Gives bounded access to a record file held in memory. Peek validates the header at fAt and fills
 * a Record that points into the file block; Skip then advances by the length that was checked. The
 * typed readers and Text test the bounds before they read, while the accessors of Record read at
 * once and leave that test to their caller. Faults go through Fail into the shared report.
 */
#include "DbqRecords.h"

#include "DbqText.h"

#include <cstring>

namespace dbq {
namespace {

template <class T>
T Read(const std::uint8_t* at)
{
    // Copied bytewise because a record may start at any offset, where a cast pointer could be
    // misaligned.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

const char* ReadResultName(ReadResult result)
{
    // Indexed by the enumerator's value, so the order must follow ReadResult and a new result
    // needs its name at the same place.
    static const char* const kNames[] = {
        "read",           "not a regular file", "empty file",        "unknown layout",
        "bad header",     "bad version",        "short record",      "zero length",
        "past the end",   "no end record",      "unterminated text", "text too long",
        "display sizes",  "query out of order", "display position",  "bad item",
        "no system name", "out of memory",
    };
    return kNames[static_cast<int>(result)];
}

std::int16_t Record::I16(std::uint32_t offset) const { return Read<std::int16_t>(data + offset); }
std::uint16_t Record::U16(std::uint32_t offset) const { return Read<std::uint16_t>(data + offset); }
std::uint32_t Record::U32(std::uint32_t offset) const { return Read<std::uint32_t>(data + offset); }
double Record::F64(std::uint32_t offset) const { return Read<double>(data + offset); }
float Record::F32(std::uint32_t offset) const { return Read<float>(data + offset); }

bool RecordSource::Fail(ReadResult result)
{
    // Later faults are often consequences of the first, so they do not replace it.
    if (fReport.result == ReadResult::Ok)
        fReport.result = result;
    return false;
}

bool RecordSource::Peek(Record& record)
{
    if (fAt >= fSize)
        return Fail(ReadResult::NoEndRecord);
    // The type and length fields take 6 bytes and must be present before they are read.
    if (fSize - fAt < 6)
        return Fail(ReadResult::PastEnd);
    record.data = fFile + fAt;
    record.type = Read<std::uint16_t>(record.data);
    record.length = Read<std::uint32_t>(record.data + 2);
    // A length of 0 would keep Skip on the spot.
    if (record.length == 0)
        return Fail(ReadResult::ZeroLength);
    // From here on bytes 0 to 13 exist, which is why Owner and other header bytes are read without
    // Has.
    if (record.length < kRecordHeader)
        return Fail(ReadResult::ShortRecord);
    // Compared with the bytes left rather than added to fAt, so a huge length cannot wrap round.
    if (record.length > fSize - fAt)
        return Fail(ReadResult::PastEnd);
    ++fReport.recordsVisited;
    return true;
}

bool RecordSource::Int16(const Record& record, std::uint32_t offset, std::int16_t& value)
{
    if (!record.Has(offset, 2))
        return Fail(ReadResult::ShortRecord);
    value = record.I16(offset);
    return true;
}

bool RecordSource::Int32(const Record& record, std::uint32_t offset, std::int32_t& value)
{
    if (!record.Has(offset, 4))
        return Fail(ReadResult::ShortRecord);
    value = static_cast<std::int32_t>(record.U32(offset));
    return true;
}

bool RecordSource::UInt32(const Record& record, std::uint32_t offset, std::uint32_t& value)
{
    if (!record.Has(offset, 4))
        return Fail(ReadResult::ShortRecord);
    value = record.U32(offset);
    return true;
}

bool RecordSource::Real(const Record& record, std::uint32_t offset, double& value)
{
    if (!record.Has(offset, 8))
        return Fail(ReadResult::ShortRecord);
    value = record.F64(offset);
    return true;
}

std::string RecordSource::CutFree(std::string text, std::size_t size)
{
    std::size_t length = CutLength(text, size - 1);
    if (length < text.size()) {
        fReport.textsCut = true;
        text.resize(length);
    }
    return text;
}

bool RecordSource::Text(const Record& record, std::uint32_t offset, std::uint32_t end, std::size_t size,
                        TextKind kind, std::string& text)
{
    if (end > record.length)
        end = record.length;
    if (offset >= end)
        return Fail(ReadResult::ShortRecord);
    const void* zero = std::memchr(record.data + offset, 0, end - offset);
    if (!zero)
        return Fail(ReadResult::Unterminated);
    std::size_t length = static_cast<const std::uint8_t*>(zero) - (record.data + offset);
    // Tested before the conversion and for both kinds, so even a free text is refused when its
    // stored bytes do not fit.
    if (length >= size)
        return Fail(ReadResult::TextTooLong);
    text = FromWindows1252(std::string_view(reinterpret_cast<const char*>(record.data + offset), length));
    if (text.size() < size)
        return true;
    // Reached when only the conversion made the text too long. With size 11, ten bytes including
    // one é become 11 in UTF-8: a name is refused, a free text is cut to at most 10.
    if (kind == TextKind::Name)
        return Fail(ReadResult::TextTooLong);
    text = CutFree(std::move(text), size);
    return true;
}

} // namespace dbq

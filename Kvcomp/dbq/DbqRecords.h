// The records of a query file in memory: each header checked against the
// file block before it is used, values and texts read only inside their
// record, and the first fault kept as the read's result.
#pragma once

#include "DbqReadResult.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dbq {

constexpr std::uint32_t kRecordHeader = 14;

struct Record {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    std::uint16_t type = 0;

    bool Has(std::uint32_t offset, std::uint32_t width) const
    {
        return offset <= length && width <= length - offset;
    }
    std::int16_t Owner() const { return I16(6); }
    std::int16_t I16(std::uint32_t offset) const;
    std::uint16_t U16(std::uint32_t offset) const;
    std::uint32_t U32(std::uint32_t offset) const;
    double F64(std::uint32_t offset) const;
    float F32(std::uint32_t offset) const;
};

enum class TextKind {
    Name, // refused when it does not fit its field
    Free, // cut between characters when it does not fit, and reported
};

class RecordSource {
public:
    RecordSource(const std::uint8_t* file, std::size_t size, ReadReport& report)
        : fFile(file), fSize(size), fReport(report)
    {
    }

    // The record at the position, checked; false at the end of the file
    // (no end record) or for a damaged header.
    bool Peek(Record& record);
    void Skip(const Record& record) { fAt += record.length; }

    // Each gives false, with the cause kept, when the value lies outside its record.
    bool Int16(const Record& record, std::uint32_t offset, std::int16_t& value);
    bool Int32(const Record& record, std::uint32_t offset, std::int32_t& value);
    bool UInt32(const Record& record, std::uint32_t offset, std::uint32_t& value);
    bool Real(const Record& record, std::uint32_t offset, double& value);
    // A zero-terminated Windows-1252 text at offset that must end before end
    // (a record offset) and fit a field of size bytes, as UTF-8.
    bool Text(const Record& record, std::uint32_t offset, std::uint32_t end, std::size_t size, TextKind kind,
              std::string& text);
    bool Text(const Record& record, std::uint32_t offset, std::size_t size, TextKind kind, std::string& text)
    {
        return Text(record, offset, record.length, size, kind, text);
    }
    // A free text already read, cut to size - 1 bytes between characters.
    std::string CutFree(std::string text, std::size_t size);

    bool Fail(ReadResult result);
    ReadReport& Report() { return fReport; }

private:
    const std::uint8_t* fFile;
    std::size_t fSize;
    std::size_t fAt = 0;
    ReadReport& fReport;
};

} // namespace dbq

/*
 * Reads names, data formats and command replies out of fields already split from a message. Counts
 * in a reply are compared with the number of fields before they are used to index or allocate. For
 * data formats, ReadFormat converts one group of nine fields, AddRecords gives the record its key
 * or keys, and DataFormatBytes later copies finished records out byte for byte.
 */
#include "ExportReplies.h"

#include "FieldText.h"
#include "LocaleFields.h"
#include "WireBytes.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace pvapi {

namespace {

// T must be narrower than long long, or the unsigned maximum would not survive the cast. For
// int8_t the range is -128 to 255: 200 is accepted and kept as the byte 0xC8, which reads back as
// -56 when signed.
template <class T>
bool FitsField(long long value)
{
    // The meaning of these numbers is the server's: a value fits when its
    // field's bytes hold it, read as signed or as unsigned.
    using U = std::make_unsigned_t<T>;
    return value >= static_cast<long long>(std::numeric_limits<T>::min()) &&
           value <= static_cast<long long>(std::numeric_limits<U>::max());
}

template <class T>
bool ReadNumber(const ReplyField& field, T& out)
{
    long long value = 0;
    if (field.binary || !ReadInteger(field.text, value) || !FitsField<T>(value))
        return false;
    out = static_cast<T>(value);
    return true;
}

bool ReadCount(const ReplyField& field, size_t& count)
{
    long long value = 0;
    if (field.binary || !ReadInteger(field.text, value) || value < 0)
        return false;
    count = static_cast<size_t>(value);
    return true;
}

// One format group of nine fields into a record; false when a value does
// not fit. (The record is packed: its members are set from locals.)
bool ReadFormat(const ReplyField* f, const std::string& database, PVAPI_DATAFORMAT_T& record)
{
    // WriteToArea writes nothing past a text's NUL and DataFormatBytes copies whole records, so
    // the bytes left over must be zeroed here.
    std::memset(&record, 0, sizeof record);
    WriteToArea(record.database, sizeof record.database, database);
    int16_t value16 = 0;
    int8_t value8a = 0, value8b = 0;
    int32_t value32 = 0;
    double scale = 0;
    if (!ReadNumber(f[2], value16) || !ReadNumber(f[3], value8a) || !ReadNumber(f[4], value8b) ||
        !ReadNumber(f[5], value32) || f[8].binary || !ReadReal(f[8].text, scale))
        return false;
    record.value16 = value16;
    record.value8a = value8a;
    record.value8b = value8b;
    record.value32 = value32;
    WriteToArea(record.text31, sizeof record.text31, f[6].text);
    WriteToArea(record.text32, sizeof record.text32, f[7].text);
    // Offset 212 is no multiple of 8, so the double is copied as bytes rather than stored through
    // a pointer; it ends at byte 220, the end of the record.
    std::memcpy(reinterpret_cast<char*>(&record) + 212, &scale, sizeof scale);
    return true;
}

// Fields 0 and 1 hold the keys. With "A" and "B", key mode adds two records that differ only in
// their key, while the other mode adds one whose key is both joined by kGS. In key mode an empty
// field 1 adds no second record.
void AddRecords(const ReplyField* f, const PVAPI_DATAFORMAT_T& record, bool keyMode,
                std::vector<PVAPI_DATAFORMAT_T>& records)
{
    PVAPI_DATAFORMAT_T first = record;
    WriteToArea(first.key, sizeof first.key, keyMode ? f[0].text : f[0].text + kGS + f[1].text);
    records.push_back(first);
    if (keyMode && !f[1].text.empty()) {
        PVAPI_DATAFORMAT_T second = record;
        WriteToArea(second.key, sizeof second.key, f[1].text);
        records.push_back(second);
    }
}

} // namespace

// count stays 0 on every failure, and slots is touched only once the claimed number has passed
// both checks. Fields beyond the claimed number are ignored.
int BlobNameSlots(const ReplyFields& fields, std::string& slots, int16_t& count)
{
    count = 0;
    if (fields.empty())
        return PVAPI_OK;
    long long claimed = 0;
    if (fields[0].binary || !ReadInteger(fields[0].text, claimed) || claimed < 0 ||
        static_cast<unsigned long long>(claimed) > fields.size() - 1)
        return PVAPI_FIELD_COUNT;
    if (claimed > std::numeric_limits<int16_t>::max())
        return PVAPI_BAD_VALUE;
    slots.assign(static_cast<size_t>(claimed) * PVAPI_BLOB_NAME_SIZE, '\0');
    for (size_t i = 0; i < static_cast<size_t>(claimed); ++i)
        WriteToArea(slots.data() + i * PVAPI_BLOB_NAME_SIZE, PVAPI_BLOB_NAME_SIZE, fields[i + 1].text);
    count = static_cast<int16_t>(claimed);
    return PVAPI_OK;
}

// Goes by the fields present and does not look at the number in field 0; with no fields it gives
// an empty text and 0.
std::string NamesBlock(const ReplyFields& fields, int32_t& count)
{
    std::string block;
    count = 0;
    for (size_t i = 1; i < fields.size(); ++i) {
        block += fields[i].text + "\r\n";
        ++count;
    }
    return block;
}

// Records are appended to the caller's vector as they are read, so those before a failing one stay
// in it. One database with two formats takes 1 + 2 + 2 * 9 = 21 fields.
int ReadDataFormats(const ReplyFields& fields, bool keyMode, std::vector<PVAPI_DATAFORMAT_T>& records)
{
    size_t at = 0, databases = 0;
    if (fields.empty() || !ReadCount(fields[at++], databases))
        return PVAPI_FIELD_COUNT;
    for (size_t d = 0; d < databases; ++d) {
        size_t formats = 0;
        // at never passes fields.size(), so the subtraction cannot wrap; two fields must remain
        // before at + 1 is read.
        if (fields.size() - at < 2 || !ReadCount(fields[at + 1], formats))
            return PVAPI_FIELD_COUNT;
        const std::string& database = fields[at].text;
        at += 2;
        // Dividing the remaining fields avoids the overflow that formats * 9 could have with a
        // huge count.
        if (formats > (fields.size() - at) / 9)
            return PVAPI_FIELD_COUNT;
        for (size_t k = 0; k < formats; ++k, at += 9) {
            PVAPI_DATAFORMAT_T record;
            if (!ReadFormat(&fields[at], database, record))
                return PVAPI_BAD_VALUE;
            AddRecords(&fields[at], record, keyMode, records);
        }
    }
    return PVAPI_OK;
}

std::string DataFormatBytes(const PVAPI_DATAFORMAT_T* records, int32_t count)
{
    if (records == nullptr || count <= 0)
        return {};
    return std::string(reinterpret_cast<const char*>(records), sizeof(PVAPI_DATAFORMAT_T) * static_cast<size_t>(count));
}

bool IsCommandReply(const ReplyFields& fields)
{
    long long number = 0;
    return fields.size() == 2 && !fields[0].binary && ReadInteger(fields[0].text, number) && fields[1].binary;
}

} // namespace pvapi

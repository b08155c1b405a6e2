/*
 * Turns reply fields into slots, flags and checked numbers, reporting failures as PVAPI codes.
 * Callers can pass their own variables directly, since results are stored only once the whole
 * input has been accepted.
 */
#include "RecordReaders.h"

#include "FieldText.h"
#include "pvapi32.h"

namespace pvapi {

int SlotsBlock(const ReplyFields& fields, size_t from, size_t slotSize, std::string& block, int32_t& count)
{
    std::string slots;
    int32_t names = 0;
    for (size_t i = from; i < fields.size(); ++i, ++names) {
        if (fields[i].binary)
            return PVAPI_FIELD_COUNT;
        std::string slot = CutToField(fields[i].text, slotSize);
        // Padding with NULs keeps the block regular: slot k starts at k * slotSize whatever the
        // length of its text.
        slot.resize(slotSize, '\0');
        slots += slot;
    }
    block = std::move(slots);
    count = names;
    return PVAPI_OK;
}

bool IsYes(const ReplyFields& fields)
{
    return !fields.empty() && !fields[0].binary && fields[0].text == "1";
}

int CheckEcho(const ReplyFields& fields, const std::string& kind)
{
    const bool echoed = fields.size() == 2 && !fields[0].binary && !fields[1].binary && fields[0].text == kind &&
                        fields[1].text == "1";
    return echoed ? PVAPI_OK : PVAPI_BAD_VALUE;
}

int ReadWidth(const ReplyField& field, int bytes, long long& value)
{
    if (field.binary)
        return PVAPI_FIELD_COUNT;
    long long read = 0;
    // No number where one belongs: the fields are not the ones the counts claim.
    if (!ReadInteger(field.text, read))
        return PVAPI_FIELD_COUNT;
    // The range joins signed and unsigned: for 2 bytes it runs from -32768 to 65535, so 65535
    // passes and 65536 gives PVAPI_BAD_VALUE.
    const int bits = 8 * bytes;
    const long long lowest = -(1LL << (bits - 1));
    const long long highest = (1LL << bits) - 1;
    if (read < lowest || read > highest)
        return PVAPI_BAD_VALUE;
    value = read;
    return PVAPI_OK;
}

} // namespace pvapi

// Decodes arbitrary bytes as a row block received from the host: a layout
// chosen by the first byte, the rest as the block. Every read must stay
// inside the block, whatever its lengths say, and after a layout change
// between rows; counted and checked in one pass, a block is judged as the
// row-by-row count and checks judge it.
#include "rowblock_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > YRecord::kMaxBlockSize + 2)
        return 0;
    uint8_t layout = data[0];
    YRecord record(8);
    kvrowblock::AddFields(record, layout);
    const uint8_t* block = data + 1;
    int32_t length = int32_t(size - 1);
    if (!record.SetRowBlock(block, length))
        return 0;
    if (layout & 16) {
        record.SetNullArea(block, length / 4);
        record.StartRows(int16_t(length % 7));
    } else {
        // The one-pass count and check must judge the block as the row-by-row ones do.
        YRecord twin(8);
        kvrowblock::AddFields(twin, layout);
        if (!twin.SetRowBlock(block, length))
            return 0;
        YRecord::RowCheck onePass = twin.CountAndCheckRows(length);
        bool counted = record.CountRows(length);
        if (onePass != (counted ? record.CheckRows(-1) : YRecord::RowCheck::Broken))
            std::abort();
        if (!counted)
            return 0;
    }
    char text[64];
    int rows = 0;
    while (record.NextRow()) {
        // A layout change between rows goes on from the next row, checked again.
        if ((layout & 64) && ++rows == 2)
            record.DeleteField(record.FieldCount());
        for (int16_t i = 1; i <= record.FieldCount(); ++i) {
            YField* f = record.Field(i);
            f->GetText(text, sizeof text);
            (void)f->AsDouble();
        }
    }
    return 0;
}

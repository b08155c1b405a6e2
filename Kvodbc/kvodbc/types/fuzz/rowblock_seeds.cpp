// Writes the row-block fuzzer's seeds: a layout byte, then a block of rows
// as the driver's own block builder (YRecord::AppendRow) lays them out for
// that layout, nulls included where the layout allows them.
#include "KvSeedWriter.h"
#include "rowblock_layout.h"

#include <memory>
#include <string>

namespace {

using namespace kvrowblock;

struct RowValues {
    int16_t number;
    const char* text;
    const char* amount;
    const char* graphic;
    const char* date;
    const char* zoned;
};

// The values reach the limits of the fields: "WASHER TWELV" fills the 12 characters, "XYZW1234"
// the 8 graphic ones, -12345.67 all seven packed digits and -99999 all five zoned digits.
const RowValues kRows[] = {
    {258, "BOLT", "-12345.67", "AB", "2024-02-29", "42"},
    {0, "", "0", "", "0001-01-01", "-99999"},
    {-7, "WASHER TWELV", "0.01", "XYZW1234", "9999-12-31", "7"},
};

void Fill(YRecord& row, const RowValues& values, bool nulls)
{
    row.Field(1)->SetShort(values.number);
    row.Field(2)->SetString(values.text);
    row.Field(3)->SetString(values.amount);
    // Fields from the fourth on depend on the layout, so they are told apart by their class; one
    // that is neither graphic nor date takes the zoned value.
    for (int16_t i = 4; i <= row.FieldCount(); ++i) {
        const char* text = values.zoned;
        if (dynamic_cast<YGraphic*>(row.Field(i)))
            text = values.graphic;
        else if (dynamic_cast<YDate*>(row.Field(i)))
            text = values.date;
        row.Field(i)->SetString(text);
    }
    // The row with number 0 loses its number, the others their text, so the nulls fall in
    // different fields within one block.
    if (nulls)
        row.Field(values.number == 0 ? 1 : 2)->SetNull(true);
}

void WriteBlock(const std::string& folder, const std::string& name, uint8_t layout)
{
    YRecord row(8);
    AddFields(row, layout);
    YRecord block;
    for (const RowValues& values : kRows) {
        Fill(row, values, (layout & kNullable) != 0);
        // A row that cannot be added ends the program with status 1 before this seed is written.
        if (block.AppendRow(row) <= 0)
            std::exit(1);
    }
    const std::string choice(1, char(layout));
    kvseeds::Write(folder, name, kvseeds::Prefixed(choice, block.RowBlock(), size_t(block.BytesUsed())));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    // The four layout bytes are 0, 32, 15 and 46. None has bit 16 or 64, so these seeds take the
    // fuzzer through its row count and check, without a layout change.
    WriteBlock(folder, "varying_text", 0);
    WriteBlock(folder, "fixed_text", kFixedText);
    WriteBlock(folder, "nullable_all_fields", kNullable | kGraphic | kDate | kZoned);
    WriteBlock(folder, "fixed_all_fields", kFixedText | kGraphic | kDate | kZoned);
    return 0;
}

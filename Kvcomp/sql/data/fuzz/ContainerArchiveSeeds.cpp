// Writes the container-archive fuzzer's seeds: break result sets as
// Serialize stores them, one of every column kind with a break and nulls,
// one of a single text column without breaks.
#include "DulBreakResultSet.h"
#include "KvSeedArchive.h"
#include "KvSeedWriter.h"

#include <memory>

namespace {

std::unique_ptr<DulBreakResultSet> NewSet(std::initializer_list<SqlDataType> types)
{
    std::unique_ptr<DulBreakResultSet> set(
        static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject()));
    for (SqlDataType type : types)
        set->AddColumn(type, OdbcCDataType(1), "c", "", "c", 0, 12, 9, 2, 1, 0, 0, "", UpdateAttribute(2), 0, 0,
                       SearchCapability(3));
    return set;
}

std::vector<std::uint8_t> Stored(DulBreakResultSet& set)
{
    return kvseeds::ArchiveBytes([&](CArchive& ar) { set.Serialize(ar); });
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    auto kinds = NewSet({SqlInteger, SqlVarChar, SqlDecimal, SqlTimeStamp, SqlDouble, SqlBit});
    for (long r = 0; r < 12; ++r) {
        kinds->SetValueAt(r, 0);
        r % 5 ? kinds->SetValueAt(r < 6 ? "first" : "second", 1) : kinds->SetColumnValueNull(1);
        kinds->SetValueAt("12.5", 2);
        kinds->SetValueAt("2024-02-29 10:00:00", 3);
        kinds->SetValueAt(r * 0.5, 4);
        kinds->SetValueAt(short(r % 2), 5);
    }
    kinds->AddBreak(1, 0);
    kvseeds::Write(folder, "every_kind_with_break", Stored(*kinds));
    auto texts = NewSet({SqlChar});
    for (const char* text : {"a", "bb", "ccc"})
        texts->SetValueAt(text, 0);
    kvseeds::Write(folder, "one_text_column", Stored(*texts));
    return 0;
}

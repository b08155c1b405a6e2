// Loads a result set from an archive: the input both as it is and as changes
// to a sound archive. A load ends in a complete result set or an archive
// exception; a loaded set answers its row questions without a statement, and
// a copy, which has no data source to run on, fails cleanly.
#include "DulResultSet.h"
#include "overwrite_pairs.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::vector<BYTE> SoundArchive()
{
    DulResultSet set;
    for (SqlDataType type : {SqlInteger, SqlVarChar, SqlDecimal})
        set.AddColumn(type, OdbcCChar, "table_name", "", "", 12, 12, 9, 2, 1, 0, 0, "", UpdateUnknown, 0, 0,
                      SearchSearchable);
    for (long r = 0; r < 20; ++r) {
        set.SetValueAt(r, 0);
        set.SetValueAt("text", 1);
        set.SetValueAt("12.5", 2);
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        set.Serialize(ar);
    }
    std::vector<BYTE> archive(file.GetLength());
    file.SeekToBegin();
    file.Read(archive.data(), UINT(archive.size()));
    return archive;
}

void Load(std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    DulResultSet set;
    try {
        CArchive ar(&file, CArchive::load);
        set.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return;
    }
    set.RowExists(DulResultSet::kLastRow, 0);
    for (long r = 1; r <= std::min(set.TotalNumberOfRows() + 1, 200L); ++r)
        set.IsBreakRow(r);
    CString text;
    int isNull = 0;
    set.GetColumnValueAt(0, 11005, isNull, text);
    set.GetColumnValueAt(0, 11015, isNull, text);
    std::unique_ptr<DulResultSet> copy(set.Copy());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<BYTE> sound = SoundArchive();
    std::vector<BYTE> raw(data, data + size);
    Load(raw);
    std::vector<BYTE> changed = OverwritePairs(sound, data, size);
    Load(changed);
    return 0;
}

// Loads a data container or a break result set from an archive: the input
// both as it is and as changes to a sound archive of a live container (whose
// buffers only a live archive can name). A load ends in the container or an
// archive exception, and every cell of a loaded container can then be read.
#include "DulBreakResultSet.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

void AddColumns(DulDataContainer& container)
{
    const SqlDataType types[] = {SqlInteger, SqlVarChar, SqlDecimal, SqlTimeStamp, SqlDouble, SqlBit};
    for (SqlDataType type : types)
        container.AddColumn(type, OdbcCDataType(1), "c", "", "c", 0, 12, 9, 2, 1, 0, 0, "", UpdateAttribute(2), 0, 0,
                            SearchCapability(3));
}

// A live result set and its archive, made once.
struct Sound {
    std::unique_ptr<DulBreakResultSet> set;
    std::vector<BYTE> archive;
    Sound()
    {
        set.reset(static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject()));
        AddColumns(*set);
        for (long r = 0; r < 40; ++r) {
            set->SetValueAt(r, 0);
            r % 5 ? set->SetValueAt("text", 1) : set->SetColumnValueNull(1);
            set->SetValueAt("12.5", 2);
            set->SetValueAt("2024-02-29 10:00:00", 3);
            set->SetValueAt(r * 0.5, 4);
            set->SetValueAt(short(r % 2), 5);
        }
        set->AddBreak(1, 0);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            set->Serialize(ar);
        }
        archive.resize(file.GetLength());
        file.SeekToBegin();
        file.Read(archive.data(), UINT(archive.size()));
    }
};

void ReadEveryCell(const DulDataContainer& container)
{
    long rows = std::min(container.TotalNumberOfRows(), 500L);
    for (int c = 0; c < container.NumberOfColumns(); ++c)
        for (long r = 0; r < rows; ++r) {
            CString text;
            int isNull = 0;
            container.GetValueAt(c, r, text, isNull, nullptr, -1);
            container.DataCellsEqual(r, 0, c);
        }
}

void Load(std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    std::unique_ptr<DulBreakResultSet> set(
        static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject()));
    try {
        CArchive ar(&file, CArchive::load);
        set->Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return;
    }
    ReadEveryCell(*set);
    for (long r = 1; r <= set->TotalNumberOfRows(); ++r)
        set->IsBreakRow(r);
    set->Sort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sound sound;
    std::vector<BYTE> raw(data, data + size);
    Load(raw);
    // Pairs of (position, byte) written over the sound archive.
    std::vector<BYTE> changed = sound.archive;
    for (size_t i = 0; i + 2 < size; i += 3)
        changed[(size_t(data[i]) << 8 | data[i + 1]) % changed.size()] = data[i + 2];
    Load(changed);
    return 0;
}

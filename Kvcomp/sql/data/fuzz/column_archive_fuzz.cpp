// Loads a column (in either form), a cell buffer, a column description or a huge
// memory file from any bytes: the load ends in the object or an exception of the class
// library, and every cell of a loaded column can then be read, compared,
// copied and appended to.
#include "DulColumnInformation.h"
#include "DulData.h"
#include "DulHugeMemFile.h"
#include "DulMemoryBuffer.h"
#include "KvlOrvel30Mgr.h"

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

void ReadEveryCell(DulData& column)
{
    long rows = std::min(column.GetRowCount(), 2000L);
    for (long row = 0; row < rows; ++row) {
        CString text;
        int isNull = 0;
        double value = 0;
        column.GetCData(text, isNull, row, nullptr, -1);
        column.GetCData(value, isNull, row);
        column.IsNull(row);
        column.GetActualLength(row);
        column.DataCellsEqual(row, 0);
    }
    std::unique_ptr<DulData> copy(column.CopyObject());
    copy->IsEqual(column);
    copy->SetNullValueAt(1, -1);
}

void LoadColumn(CArchive& ar)
{
    DulData* loaded = nullptr;
    ar >> loaded;
    std::unique_ptr<DulData> column(loaded);
    if (column)
        ReadEveryCell(*column);
}

// A column in the older form, as from a document of the older product.
struct OlderDocument {
    CArchive& ar;
    explicit OlderDocument(CArchive& archive) : ar(archive) { KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1); }
    ~OlderDocument() { KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar); }
};

void LoadBuffer(CArchive& ar)
{
    DulMemoryBuffer buffer;
    buffer.Serialize(ar);
    long used = buffer.GetUsedSize();
    if (used > 0)
        buffer.AddressSpace(used - 1, 1);
}

void LoadInformation(CArchive& ar)
{
    delete ar.ReadOwnedObject(RUNTIME_CLASS(DulColumnInformation));
}

// A huge memory file as a document holds it, then read through to its end.
void LoadHugeFile(CArchive& ar)
{
    DulHugeMemFile file;
    file.Serialize(ar);
    file.SeekToBegin();
    CString text;
    file >> text;
    char byte;
    for (DWORD i = 0; i < file.GetLength() && file.Read(&byte, 1) == 1; ++i) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks what is loaded.
    std::vector<BYTE> bytes(data + 1, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        switch (data[0] % 5) {
        case 0: LoadColumn(ar); break;
        case 1: LoadBuffer(ar); break;
        case 2: LoadInformation(ar); break;
        case 4: LoadHugeFile(ar); break;
        default: {
            OlderDocument older(ar);
            LoadColumn(ar);
        }
        }
    } catch (CException* error) {
        error->Delete();
    }
    return 0;
}

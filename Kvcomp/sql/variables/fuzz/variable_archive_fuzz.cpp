// Loading a variable manager from any bytes: a refused archive leaves the
// manager as it was (one variable of its own and the host library), and an
// accepted one can be stored and read again.
#include "DulVariableManager.h"

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool Load(DulVariableManager& manager, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        manager.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

std::vector<BYTE> Store(DulVariableManager& manager)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        manager.Serialize(ar);
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DulVariableManager manager;
    manager.AddVariable(new DulVariable("&Kept", SqlInteger, OneValue));
    if (!Load(manager, std::vector<BYTE>(data, data + size))) {
        if (manager.GetNumberOfVariables() != 2 || !manager.VariableExists("&Kept"))
            std::abort();
        return 0;
    }
    for (int i = 0; i < manager.GetNumberOfVariables(); ++i) {
        DulVariable* variable = manager.GetVariable(i);
        CString text;
        for (long row = 0; row < variable->GetNumberOfValues() && row < 4; ++row)
            variable->Value(text, row, SqlValue, nullptr);
        variable->ValidateValue("1");
    }
    DulVariableManager again;
    if (!Load(again, Store(manager)))
        std::abort();
    return 0;
}

// Loads a page setup from any bytes (the load ends in the object or an
// exception of the class library, a refused load leaving the object as it
// was), and reads column widths from any text stored in the profile.
#include "DulColumnWidths.h"
#include "DulPageSetupInfo.h"

#include <KvProfile.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The profile lives in a folder of the fuzzer's own.
    const QString folder = QDir::tempPath() + "/kvsql-page-setup-fuzz";
    QDir().mkpath(folder);
    setenv("XDG_CONFIG_HOME", folder.toUtf8().constData(), 1);
    KvProfile::SetProfileName("Fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0) {
        std::vector<BYTE> bytes(data + 1, data + size);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        DulPageSetupInfo info;
        try {
            CArchive ar(&file, CArchive::load);
            info.Serialize(ar);
        } catch (CException* error) {
            error->Delete();
        }
        CMemFile out;
        CArchive store(&out, CArchive::store);
        info.Serialize(store);
        return 0;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    KvProfile::WriteString("PreviousValues", "Fuzz", text);
    CUIntArray defaults;
    defaults.Add(10);
    defaults.Add(20);
    CUIntArray widths;
    for (int withOrder : {0, 1}) {
        GetColumnWidths("Fuzz", 3, widths, defaults, withOrder);
        for (int i = 0; i < widths.GetSize(); ++i)
            if (widths[i] > 32767)
                std::abort();
    }
    return 0;
}

// ReadFromFile over any bytes under any file name: the input is a name of
// up to 64 bytes ended by a line feed, then the file's content. Every cell
// read is then asked for as text.
#include "DulDataContainer.h"
#include "DulInputFile.h"

#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const void* end = memchr(data, '\n', std::min<size_t>(size, 64));
    size_t nameLength = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - data) : 0;
    CString name(reinterpret_cast<const char*>(data), static_cast<int>(nameLength));
    std::vector<BYTE> content(data + nameLength + (end ? 1 : 0), data + size);
    content.push_back(0);
    CMemFile file(content.data(), static_cast<UINT>(content.size() - 1));
    DulDataContainer container;
    auto options = static_cast<DulDataContainer::ReadOptions>(size & 1);
    try {
        DulInputFile::ReadFromFile(&container, &file, name, options);
    } catch (CException* failure) {
        failure->Delete();
        return 0;
    }
    for (long r = 0; r < container.TotalNumberOfRows(); ++r)
        for (int c = 0; c < container.NumberOfColumns(); ++c) {
            CString text;
            int isNull = 0;
            container.GetValueAt(c, r, text, isNull, nullptr, -1);
        }
    return 0;
}

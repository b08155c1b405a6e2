// Loads strings, objects and collections from arbitrary bytes: any input
// must end in a clean result or a class-library exception, never a crash
// or a leak.
#include "ArchiveNode.h"

#include <cstdint>
#include <vector>

IMPLEMENT_SERIAL(Node, CObject, VERSIONABLE_SCHEMA | 1)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        CString text;
        ar >> text;
        CStringArray strings;
        strings.Serialize(ar);
        CMapStringToString map;
        map.Serialize(ar);
        ar.ReadObject(RUNTIME_CLASS(Node));
    } catch (CException* e) {
        e->Delete();
    }
    while (!g_liveNodes.empty())
        delete *g_liveNodes.begin();
    return 0;
}

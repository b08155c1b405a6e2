// Loads strings, objects and collections from arbitrary bytes: any input
// must end in a clean result or a class-library exception, never a crash
// or a leak.
#include <mfc/afx.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// Every node alive, so the harness frees each exactly once whatever the
// references between them.
std::set<CObject*> g_live;

class Node : public CObject {
    DECLARE_SERIAL(Node)
public:
    Node() { g_live.insert(this); }
    ~Node() override { g_live.erase(this); }
    CString m_text;
    Node* m_pNext = nullptr;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_text << m_pNext;
        else
            ar >> m_text >> m_pNext;
    }
};
IMPLEMENT_SERIAL(Node, CObject, VERSIONABLE_SCHEMA | 1)

} // namespace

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
    while (!g_live.empty())
        delete *g_live.begin();
    return 0;
}

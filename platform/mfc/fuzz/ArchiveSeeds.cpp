// Writes archives in the layout the archive fuzzer loads (a text, a string
// array, a string map, then a node), as the class library stores them, into
// the folder named by the last argument.
#include "ArchiveNode.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

IMPLEMENT_SERIAL(Node, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

void WriteArchive(const std::string& path, const CString& text, const std::vector<const char*>& strings,
                  Node* node)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << text;
        CStringArray array;
        for (const char* s : strings)
            array.Add(s);
        array.Serialize(ar);
        CMapStringToString map;
        for (size_t i = 0; i + 1 < strings.size(); i += 2)
            map.SetAt(strings[i], strings[i + 1]);
        map.Serialize(ar);
        ar.WriteObject(node);
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argv[argc - 1];
    Node first, second;
    first.m_text = "first";
    second.m_text = "second";
    first.m_pNext = &second;
    second.m_pNext = &first; // a cycle: the second reference is by index
    WriteArchive(folder + "/cycle", "two nodes", {"key", "value", "other", ""}, &first);
    // Texts past 254 and 65,534 bytes take the longer length forms.
    Node lone;
    lone.m_text = CString('x', 70000);
    WriteArchive(folder + "/long_texts", CString('t', 300), {"a"}, &lone);
    WriteArchive(folder + "/no_node", "", {}, nullptr);
    return 0;
}

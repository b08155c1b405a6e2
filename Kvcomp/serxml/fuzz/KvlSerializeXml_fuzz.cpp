// The parse path on arbitrary bytes. Whatever parses must write out a text
// that parses again to the same text.
#include "KvlSerializeXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool Parse(KvlSerializeXml& xml, const void* data, size_t size)
{
    CMemFile file;
    file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    try {
        xml.ParseXml(file);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KvlSerializeXml first;
    if (!Parse(first, data, size) || !first.DOMDocument()->GetDocumentElement())
        return 0;
    first.CRCMatches();
    const CString written = first.GetDocumentXml();

    KvlSerializeXml second;
    if (!Parse(second, static_cast<const char*>(written), written.GetLength()) || !second.CRCMatches()
        || second.GetDocumentXml() != written)
        std::abort();
    return 0;
}

// The published-metadata reader on any text: a document it takes is found,
// read and written again, and what it writes reads back to the same text.
#include "KvlMetaDataXml.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    KvlMetaDataXml xml;
    if (!xml.ParseXml(text.c_str()))
        return 0;
    IDOMElement* container = nullptr;
    if (xml.FindContainer(container, KvlMetaDataXml::kMetadata, nullptr)) {
        xml.GetMetadata(container, "title");
        IDOMElement* found = nullptr;
        xml.FindMetadataObject(container, found, "keyWordList", 0);
        xml.SetMetadata(container, "title", "x");
    }
    const CString written = xml.GetDocumentXml();
    KvlMetaDataXml again;
    if (xml.HasMetadata() && (!again.ParseXml(written) || again.GetDocumentXml() != written))
        std::abort();
    return 0;
}

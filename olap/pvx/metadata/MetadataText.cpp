// One metadata element of a published-metadata text, read or replaced.
#include "KvlMetaDataXml.h"

// Text that does not parse and text without the container both give an empty string.
CString GetFromXML(CString xml, CString element)
{
    KvlMetaDataXml document;
    IDOMElement* container = nullptr;
    if (!document.ParseXml(xml) || !document.FindContainer(container, KvlMetaDataXml::kMetadata, nullptr))
        return CString();
    return document.GetMetadata(container, element);
}

// The caller's xml is assigned after parsing, lookup and replacement have all succeeded, so a
// false result leaves it untouched. On success the whole document is written anew, declaration
// included.
bool ReplaceXmlElementValue(CString& xml, CString element, CString value)
{
    KvlMetaDataXml document;
    IDOMElement* container = nullptr;
    if (!document.ParseXml(xml) || !document.FindContainer(container, KvlMetaDataXml::kMetadata, nullptr) ||
        !document.SetMetadata(container, element, value))
        return false;
    xml = document.GetDocumentXml();
    return true;
}

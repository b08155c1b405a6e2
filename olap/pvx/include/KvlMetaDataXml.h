// The published metadata of a server file or folder: an XML document whose
// container element "prop" holds the metadata elements (title, author, key
// words, expiration, permissions), read and written by name, also where
// the document names its elements with a namespace prefix.
#pragma once

#include "KvpvxExport.h"

#include <KvlSerializeXml.h>

class KVPVX_EXPORT KvlMetaDataXml : public KvlSerializeXml {
public:
    // The container element's name.
    static const char* const kMetadata;

    KvlMetaDataXml();
    KvlMetaDataXml(const KvlMetaDataXml& other);
    KvlMetaDataXml& operator=(const KvlMetaDataXml& other);
    ~KvlMetaDataXml() override;

    // False on any parse failure; the prefix stays as it was.
    bool ParseXml(CString text);
    // The XML declaration and the root element's text.
    CString GetDocumentXml();
    // A new document whose root is an empty container.
    int PrepareToAdd();
    // A new empty document, no prefix.
    int Initialize();
    bool HasMetadata() const;
    const CString& Prefix() const { return fPrefix; }

    // Lookups put the prefix before name; adding and setting use names as given.
    bool FindContainer(IDOMElement*& found, const char* name, IDOMNode* parent);
    void AddContainer(IDOMElement* parent, IDOMElement*& created, const char* name);
    IDOMElement* AddMetadata(IDOMElement* parent, CString name, CString text, CString type);
    // True when the element and its text are there; a value differing only in
    // case leaves the text as it is.
    bool SetMetadata(IDOMElement* parent, const char* name, const char* value);
    CString GetMetadata(IDOMElement* element, const char* name);
    bool FindMetadataObject(IDOMElement* container, IDOMElement*& found, const char* name, int index);

private:
    void TakePrefix();

    CString fPrefix;
};

// The text of the metadata element under a document's container; empty
// when the text does not parse or has no such element.
KVPVX_EXPORT CString GetFromXML(CString xml, CString element);
// Sets the element's text and writes the document back into xml (with its
// declaration); false, xml unchanged, when the container or element is missing.
KVPVX_EXPORT bool ReplaceXmlElementValue(CString& xml, CString element, CString value);

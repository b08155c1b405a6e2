// Base of every object graph saved as XML: builds and reads a document of
// objects with ids, properties, collections and references, writes it as
// UTF-8 guarded by a CRC-32 processing instruction, and reads it back with
// expat.
#pragma once

#include "IDOMDocument.h"

#include <mfc/afx.h>

#include <vector>

class KvlSerializeXml
{
public:
#define KVL_XML_NAME(name) static const char* const k##name;
#define KVL_XML_NAME_TEXT(name, text) static const char* const k##name;
#include "KvlXmlNames.inc"
#undef KVL_XML_NAME
#undef KVL_XML_NAME_TEXT

    // Owns a new empty document and a new id counter.
    KvlSerializeXml();
    // Shares the document and id counter of outer, so nested objects
    // continue its id sequence; outer must outlive this one.
    explicit KvlSerializeXml(KvlSerializeXml* outer);
    virtual ~KvlSerializeXml();
    KvlSerializeXml(const KvlSerializeXml&) = delete;
    KvlSerializeXml& operator=(const KvlSerializeXml&) = delete;

    IDOMDocument* DOMDocument() const { return m_document; }

    // True when an XML parser can be had.
    static bool LoadXmlParser();

    // The UTF-8 text of the document element; empty when there is none.
    CString GetDocumentRootXml();
    // Declaration, CRC instruction and root text, with nothing in between.
    CString GetDocumentXml();

    // Reads the file from its position to its end into the document. Throws
    // CArchiveException (badIndex) on text that is not well-formed XML in a
    // known encoding, on a document type declaration (no entity is expanded,
    // no outside file read), on a NUL character before the end, and on
    // nesting deeper than 1000 elements, a text over 16 MB or a tag over 1 MB.
    void ParseXml(CFile& file);
    void ParseXml(CArchive& ar);
    // Why the last parse threw: where the parser stopped and what it found
    // ("line 1, column 5: mismatched tag"); empty after a parse that ended well.
    const CString& GetParseError() const { return m_parseError; }
    // Whether the stored CRC equals the one computed by the last parse.
    bool CRCMatches();

protected:
    // Building.
    void CreateObject(IDOMElement*& out, const char* kind);
    void CreateObject(IDOMNode* parent, IDOMElement*& out, const char* kind);
    void CreateCollection(IDOMElement* parent, IDOMElement*& out, const char* name);
    void CreateObjectReference(IDOMElement* parent, IDOMElement*& out, const char* kind, const char* id);
    void CreateObjectReference(IDOMElement* parent, IDOMElement*& out, const char* kind, long number);
    void AddReference(IDOMElement* element, const char* id);
    void AddReference(IDOMElement* element, long number);
    void AddToCollection(IDOMElement* collection, IDOMElement* object);
    // A null or empty value writes no property at all.
    void SetProperty(IDOMElement* object, const char* name, const char* value);
    void SetProperty(IDOMElement* object, const char* name, const CString* value);
    void SetProperty(IDOMElement* object, const char* name, long value);
    void SetProperty(IDOMElement* object, const char* name, unsigned long value);
    void SetProperty(IDOMElement* object, const char* name, int value);
    void SetProperty(IDOMElement* object, const char* name, double value);
    void SetName(IDOMElement* object, const char* name);
    void SetAttribute(IDOMElement* element, const char* name, const char* value);
    void CreateProcessingInstruction(IDOMProcessingInstruction*& out, const char* target, const char* data);
    void CreateProcessingInstruction(IDOMProcessingInstruction*& out, const char* target,
                                     const char* data, IDOMElement* before);
    CString NextID();
    // Starts again with a new empty document; only an object that owns its
    // document (not one sharing an outer's) does so.
    void ResetDocument();

    // Reading; every finder returns false and sets out to null when nothing
    // is found.
    bool FindNode(IDOMNode* parent, IDOMNode*& out, const char* name, unsigned short type);
    bool FindElement(IDOMNode* parent, IDOMElement*& out, const char* tag);
    bool FindProcessingInstruction(IDOMNode*& out, const char* target);
    bool FindNamedElement(IDOMElement* parent, IDOMElement*& out, const char* name);
    bool FindID(IDOMElement* parent, IDOMElement*& out, const char* id);
    bool FindID(IDOMElement* parent, IDOMElement*& out, long number);
    CString GetStringID(IDOMElement* element);
    long GetLongID(IDOMElement* element);
    bool FindReference(IDOMElement* element, IDOMElement*& out, const char* tag);
    bool ResolveReference(IDOMElement* element, IDOMElement*& out);
    bool GetObjectAt(IDOMElement* parent, IDOMElement*& out, const char* collection, int index);
    int NumberOfObjects(IDOMElement* parent, const char* collection);
    bool GetReferingObjectAt(IDOMElement* target, IDOMElement*& out, const char* collection, int index);
    int NumberOfReferingObjects(IDOMElement* target, const char* collection);
    // The object that holds the collection the element is in.
    bool GetParentObject(IDOMElement* element, IDOMElement*& out);

    CString GetStringProperty(IDOMElement* object, const char* name, const char* defaultValue = "");
    int GetIntegerProperty(IDOMElement* object, const char* name, int defaultValue = 0);
    short GetShortProperty(IDOMElement* object, const char* name, short defaultValue = 0);
    long GetLongProperty(IDOMElement* object, const char* name, long defaultValue = 0);
    unsigned long GetULongProperty(IDOMElement* object, const char* name, unsigned long defaultValue = 0);
    bool GetBooleanProperty(IDOMElement* object, const char* name, bool defaultValue = false);
    double GetDoubleProperty(IDOMElement* object, const char* name, double defaultValue = 0.0);
    CString GetStringAttribute(IDOMElement* element, const char* name);
    // The first "CRC" instruction of the document as a number; 0 when none.
    unsigned long GetStoredCRC();

private:
    // The elements of that collection name that refer to target, in order.
    std::vector<IDOMElement*> ReferencesTo(IDOMElement* target, const char* collection);
    // The text of the named property, or null when it is missing.
    IDOMText* FindPropertyText(IDOMElement* object, const char* name);

    bool m_owns;
    IDOMDocument* m_document;
    long* m_idCounter;
    unsigned long m_computedCRC = 0;
    CString m_parseError;
};

/*
 * Builds and queries a tree in which object elements carry an id, properties are child elements
 * holding text, and collections are child elements holding further objects. Writing runs from the
 * create and set calls to GetDocumentXml, which puts a CRC of the root text in front of that text.
 * Reading starts once ParseXml has filled the same document; the finders then walk direct children
 * or look up ids. A nested serializer works on the outer one's document and counter. References
 * name an id in an attribute and are followed forward by FindReference and backward by
 * ReferencesTo.
 */
#include "KvlSerializeXml.h"

#include "KvlCRCMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Numbers are formatted at whatever length they need, so that no value
// (a double of 1e300 included) can outgrow a fixed buffer.
template <typename... Args>
std::string FormatNumber(const char* format, Args... args)
{
    // The first call only measures. The second passes size + 1 because snprintf also writes a
    // terminating NUL, which lands on the string's own terminator. A failed measurement gives an
    // empty string.
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// Leading decimal digits as atoi reads them, without its undefined overflow.
int ParseInt(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

// GetUTF8Xml counts a closing NUL in the length. It has to go before texts are joined or summed,
// or it would end up inside the file and in the CRC.
CString WithoutTrailingNul(const CString& utf8)
{
    const int length = utf8.GetLength();
    if (length > 0 && utf8[length - 1] == '\0')
        return utf8.Left(length - 1);
    return utf8;
}

} // namespace

KvlSerializeXml::KvlSerializeXml()
    : m_owns(true), m_document(new IDOMDocument), m_idCounter(new long(0))
{
}

// Copies the pointers only, so the destructor leaves both objects to outer.
KvlSerializeXml::KvlSerializeXml(KvlSerializeXml* outer)
    : m_owns(false), m_document(outer->m_document), m_idCounter(outer->m_idCounter)
{
}

KvlSerializeXml::~KvlSerializeXml()
{
    if (m_owns) {
        delete m_document;
        delete m_idCounter;
    }
}

CString KvlSerializeXml::GetDocumentRootXml()
{
    IDOMElement* root = m_document->GetDocumentElement();
    if (!root)
        return CString();
    CString utf8;
    root->GetUTF8Xml(utf8);
    return WithoutTrailingNul(utf8);
}

CString KvlSerializeXml::GetDocumentXml()
{
    // The CRC covers exactly these bytes. The parser's CRC runs from the root's "<" to the end of
    // the text, so anything written after the root would make the two differ. Without a root the
    // register stays 0xFFFFFFFF and the CRC is 0.
    const CString root = GetDocumentRootXml();
    const KvlCRCMgr& crcMgr = KvlCRCMgr::Instance();
    const unsigned long crc = crcMgr.FinishCRC(
        crcMgr.UpdateCRC(0xFFFFFFFFul, static_cast<const char*>(root), root.GetLength()));

    IDOMProcessingInstruction* declaration = nullptr;
    CreateProcessingInstruction(declaration, kXML, kVersionEncoding);
    CString declarationText;
    declaration->GetUTF8Xml(declarationText);

    IDOMProcessingInstruction* crcInstruction = nullptr;
    CreateProcessingInstruction(crcInstruction, kCRC, FormatNumber("%lu", crc).c_str());
    CString crcText;
    crcInstruction->GetUTF8Xml(crcText);

    return WithoutTrailingNul(declarationText) + WithoutTrailingNul(crcText) + root;
}

void KvlSerializeXml::ResetDocument()
{
    if (!m_owns)
        return;
    // Objects sharing this one copied the old document pointer when they were made, so they must
    // not be used after a reset. The counter keeps its address and only its value starts again.
    delete m_document;
    m_document = new IDOMDocument;
    *m_idCounter = 0;
    m_computedCRC = 0;
}

// Meaningful only after a parse that ended well: one that throws leaves the computed value as it
// was before.
bool KvlSerializeXml::CRCMatches()
{
    return GetStoredCRC() == m_computedCRC;
}

// The element is not linked anywhere yet; the caller places it, for example with AddToCollection.
void KvlSerializeXml::CreateObject(IDOMElement*& out, const char* kind)
{
    out = m_document->CreateElement(kind);
    out->SetAttribute(kID, NextID());
}

void KvlSerializeXml::CreateObject(IDOMNode* parent, IDOMElement*& out, const char* kind)
{
    CreateObject(out, kind);
    parent->AppendChild(out);
}

// A collection gets no id, so it takes no number from the counter.
void KvlSerializeXml::CreateCollection(IDOMElement* parent, IDOMElement*& out, const char* name)
{
    out = m_document->CreateElement(name);
    parent->AppendChild(out);
}

// The reference is an element of its own with a fresh id; only its kHREF attribute names the
// target.
void KvlSerializeXml::CreateObjectReference(IDOMElement* parent, IDOMElement*& out,
                                            const char* kind, const char* id)
{
    CreateObject(parent, out, kind);
    AddReference(out, id);
}

void KvlSerializeXml::CreateObjectReference(IDOMElement* parent, IDOMElement*& out,
                                            const char* kind, long number)
{
    CreateObject(parent, out, kind);
    AddReference(out, number);
}

// FindReference skips exactly one character before looking up the id, so kHREFPrefix has to be one
// character long.
void KvlSerializeXml::AddReference(IDOMElement* element, const char* id)
{
    element->SetAttribute(kHREF, CString(kHREFPrefix) + id);
}

void KvlSerializeXml::AddReference(IDOMElement* element, long number)
{
    // Has to build the same prefix and number as NextID, or the lookup would miss the target.
    element->SetAttribute(kHREF, FormatNumber("%s%s%ld", kHREFPrefix, kIDPrefix, number).c_str());
}

void KvlSerializeXml::AddToCollection(IDOMElement* collection, IDOMElement* object)
{
    collection->AppendChild(object);
}

// The value becomes a text node inside a child element called name. As an empty value leaves no
// element, reading it back yields the reader's default and not an empty string.
void KvlSerializeXml::SetProperty(IDOMElement* object, const char* name, const char* value)
{
    if (!value || !*value)
        return;
    IDOMElement* property = m_document->CreateElement(name);
    property->AppendChild(m_document->CreateTextNode(value));
    object->AppendChild(property);
}

void KvlSerializeXml::SetProperty(IDOMElement* object, const char* name, const CString* value)
{
    if (value)
        SetProperty(object, name, static_cast<const char*>(*value));
}

void KvlSerializeXml::SetProperty(IDOMElement* object, const char* name, long value)
{
    // A zero is written as "0", so unlike an empty string it does create a property.
    SetProperty(object, name, FormatNumber("%ld", value).c_str());
}

void KvlSerializeXml::SetProperty(IDOMElement* object, const char* name, unsigned long value)
{
    SetProperty(object, name, FormatNumber("%lu", value).c_str());
}

void KvlSerializeXml::SetProperty(IDOMElement* object, const char* name, int value)
{
    SetProperty(object, name, FormatNumber("%d", value).c_str());
}

void KvlSerializeXml::SetProperty(IDOMElement* object, const char* name, double value)
{
    // Six decimals are kept: 0.1234567 is stored as 0.123457.
    SetProperty(object, name, FormatNumber("%f", value).c_str());
}

void KvlSerializeXml::SetName(IDOMElement* object, const char* name)
{
    SetProperty(object, kName, name);
}

void KvlSerializeXml::SetAttribute(IDOMElement* element, const char* name, const char* value)
{
    element->SetAttribute(name, value);
}

void KvlSerializeXml::CreateProcessingInstruction(IDOMProcessingInstruction*& out,
                                                  const char* target, const char* data)
{
    out = m_document->CreateProcessingInstruction(target, data);
    m_document->AppendChild(out);
}

// A null before appends. If before is not a child of the document, out is still created but stays
// unlinked.
void KvlSerializeXml::CreateProcessingInstruction(IDOMProcessingInstruction*& out, const char* target,
                                                  const char* data, IDOMElement* before)
{
    out = m_document->CreateProcessingInstruction(target, data);
    m_document->InsertBefore(out, before);
}

CString KvlSerializeXml::NextID()
{
    // Counting up first makes 1 the first number, which leaves 0 free for GetLongID to mean that
    // there is no id.
    ++*m_idCounter;
    return CString(FormatNumber("%s%ld", kIDPrefix, *m_idCounter).c_str());
}

// Looks at direct children only and takes the first match in document order. The callers' casts
// rely on the type test.
bool KvlSerializeXml::FindNode(IDOMNode* parent, IDOMNode*& out, const char* name, unsigned short type)
{
    out = nullptr;
    if (!parent || !name)
        return false;
    for (IDOMNode* node = parent->GetFirstChild(); node; node = node->GetNextSibling()) {
        if (node->GetNodeType() == type && node->GetNodeName() == name) {
            out = node;
            return true;
        }
    }
    return false;
}

bool KvlSerializeXml::FindElement(IDOMNode* parent, IDOMElement*& out, const char* tag)
{
    IDOMNode* node = nullptr;
    const bool found = FindNode(parent, node, tag, IDOMNode::ELEMENT_NODE);
    out = static_cast<IDOMElement*>(node);
    return found;
}

bool KvlSerializeXml::FindProcessingInstruction(IDOMNode*& out, const char* target)
{
    return FindNode(m_document, out, target, IDOMNode::PROCESSING_INSTRUCTION_NODE);
}

// Compares the text of the child's kName property, not its tag; children without that property are
// passed over.
bool KvlSerializeXml::FindNamedElement(IDOMElement* parent, IDOMElement*& out, const char* name)
{
    out = nullptr;
    if (!parent || !name)
        return false;
    for (IDOMNode* node = parent->GetFirstChild(); node; node = node->GetNextSibling()) {
        if (node->GetNodeType() != IDOMNode::ELEMENT_NODE)
            continue;
        IDOMText* text = FindPropertyText(static_cast<IDOMElement*>(node), kName);
        if (text && text->GetNodeValue() == name) {
            out = static_cast<IDOMElement*>(node);
            return true;
        }
    }
    return false;
}

bool KvlSerializeXml::FindID(IDOMElement* parent, IDOMElement*& out, const char* id)
{
    // The lookup spans the document, so an element found under another parent counts as not found.
    IDOMElement* element = m_document->NodeFromId(id);
    out = element && element->GetParentNode() == parent ? element : nullptr;
    return out != nullptr;
}

bool KvlSerializeXml::FindID(IDOMElement* parent, IDOMElement*& out, long number)
{
    return FindID(parent, out, FormatNumber("%s%ld", kIDPrefix, number).c_str());
}

CString KvlSerializeXml::GetStringID(IDOMElement* element)
{
    return element->GetAttribute(kID);
}

long KvlSerializeXml::GetLongID(IDOMElement* element)
{
    const CString id = GetStringID(element);
    // Skips the one-character kIDPrefix and reads the number behind it, so the id made from
    // counter value 12 gives 12.
    return id.IsEmpty() ? 0 : std::strtol(static_cast<const char*>(id) + 1, nullptr, 10);
}

bool KvlSerializeXml::FindReference(IDOMElement* element, IDOMElement*& out, const char*)
{
    const CString href = element->GetAttribute(kHREF);
    // The empty case is tested first because the lookup starts at the second character.
    out = href.IsEmpty() ? nullptr : m_document->NodeFromId(static_cast<const char*>(href) + 1);
    return out != nullptr;
}

bool KvlSerializeXml::ResolveReference(IDOMElement* element, IDOMElement*& out)
{
    return FindReference(element, out, element->GetTagName());
}

bool KvlSerializeXml::GetObjectAt(IDOMElement* parent, IDOMElement*& out, const char* collection, int index)
{
    out = nullptr;
    IDOMElement* holder = nullptr;
    if (index < 0 || !FindElement(parent, holder, collection))
        return false;
    for (IDOMNode* node = holder->GetFirstChild(); node; node = node->GetNextSibling()) {
        // The index drops only on elements, since && skips the decrement for other nodes. With
        // index 1, the first element lowers it to 0 and the second one matches.
        if (node->GetNodeType() == IDOMNode::ELEMENT_NODE && index-- == 0) {
            out = static_cast<IDOMElement*>(node);
            return true;
        }
    }
    return false;
}

// Counts by the same element test as GetObjectAt, so the valid indexes there run from 0 to this
// count less one.
int KvlSerializeXml::NumberOfObjects(IDOMElement* parent, const char* collection)
{
    IDOMElement* holder = nullptr;
    if (!FindElement(parent, holder, collection))
        return 0;
    int count = 0;
    for (IDOMNode* node = holder->GetFirstChild(); node; node = node->GetNextSibling()) {
        if (node->GetNodeType() == IDOMNode::ELEMENT_NODE)
            ++count;
    }
    return count;
}

// Relies on a reference having the same tag as its target: only elements with that tag are
// examined. Each must also sit directly in an element named collection. The candidate list belongs
// to the document and is not deleted here.
std::vector<IDOMElement*> KvlSerializeXml::ReferencesTo(IDOMElement* target, const char* collection)
{
    std::vector<IDOMElement*> references;
    const CString href = CString(kHREFPrefix) + GetStringID(target);
    IDOMNodeList* candidates = m_document->GetElementsByTagName(target->GetTagName());
    for (long i = 0; i < candidates->GetLength(); ++i) {
        auto* element = static_cast<IDOMElement*>(candidates->Item(i));
        IDOMNode* holder = element->GetParentNode();
        if (element->GetAttribute(kHREF) == href && holder
            && holder->GetNodeType() == IDOMNode::ELEMENT_NODE && holder->GetNodeName() == collection)
            references.push_back(element);
    }
    return references;
}

// Goes from the reference up past its collection to the object holding both. It can return false
// even for an index below the count, when no element lies above the collection.
bool KvlSerializeXml::GetReferingObjectAt(IDOMElement* target, IDOMElement*& out,
                                          const char* collection, int index)
{
    out = nullptr;
    const std::vector<IDOMElement*> references = ReferencesTo(target, collection);
    if (index < 0 || static_cast<size_t>(index) >= references.size())
        return false;
    return GetParentObject(references[static_cast<size_t>(index)], out);
}

// Counts references, not distinct objects: an object that refers to target twice counts twice.
int KvlSerializeXml::NumberOfReferingObjects(IDOMElement* target, const char* collection)
{
    return static_cast<int>(ReferencesTo(target, collection).size());
}

bool KvlSerializeXml::GetParentObject(IDOMElement* element, IDOMElement*& out)
{
    // Only an element counts: above a child of the root lies the document.
    IDOMNode* parent = element->GetParentNode();
    // An element not yet linked has no parent, and then no object is found.
    IDOMNode* grandparent = parent ? parent->GetParentNode() : nullptr;
    out = grandparent && grandparent->GetNodeType() == IDOMNode::ELEMENT_NODE
        ? static_cast<IDOMElement*>(grandparent)
        : nullptr;
    return out != nullptr;
}

// A property element without a text node gives null just like a missing one, so the getters below
// return their default for both.
IDOMText* KvlSerializeXml::FindPropertyText(IDOMElement* object, const char* name)
{
    IDOMElement* property = nullptr;
    if (!FindElement(object, property, name))
        return nullptr;
    for (IDOMNode* node = property->GetFirstChild(); node; node = node->GetNextSibling()) {
        if (node->GetNodeType() == IDOMNode::TEXT_NODE)
            return static_cast<IDOMText*>(node);
    }
    return nullptr;
}

CString KvlSerializeXml::GetStringProperty(IDOMElement* object, const char* name, const char* defaultValue)
{
    IDOMText* text = FindPropertyText(object, name);
    return text ? text->GetNodeValue() : CString(defaultValue);
}

// The default stands in only for missing text. Text that is present is read up to its first
// non-digit: "12abc" gives 12 and "abc" gives 0.
int KvlSerializeXml::GetIntegerProperty(IDOMElement* object, const char* name, int defaultValue)
{
    IDOMText* text = FindPropertyText(object, name);
    return text ? ParseInt(text->GetNodeValue()) : defaultValue;
}

short KvlSerializeXml::GetShortProperty(IDOMElement* object, const char* name, short defaultValue)
{
    // The number is read as an int and then narrowed, so a stored value has to fit a short.
    return static_cast<short>(GetIntegerProperty(object, name, defaultValue));
}

long KvlSerializeXml::GetLongProperty(IDOMElement* object, const char* name, long defaultValue)
{
    IDOMText* text = FindPropertyText(object, name);
    return text ? std::strtol(text->GetNodeValue(), nullptr, 10) : defaultValue;
}

unsigned long KvlSerializeXml::GetULongProperty(IDOMElement* object, const char* name,
                                                unsigned long defaultValue)
{
    IDOMText* text = FindPropertyText(object, name);
    // Where long has 32 bits, 3000000000 fits here, while strtol would cut it to 2147483647.
    return text ? std::strtoul(text->GetNodeValue(), nullptr, 10) : defaultValue;
}

// Only a nonzero number is true, so the word "true" reads as false. A bool given to SetProperty is
// promoted to int and written as 1 or 0, which fits this.
bool KvlSerializeXml::GetBooleanProperty(IDOMElement* object, const char* name, bool defaultValue)
{
    IDOMText* text = FindPropertyText(object, name);
    return text ? ParseInt(text->GetNodeValue()) != 0 : defaultValue;
}

double KvlSerializeXml::GetDoubleProperty(IDOMElement* object, const char* name, double defaultValue)
{
    IDOMText* text = FindPropertyText(object, name);
    return text ? std::strtod(text->GetNodeValue(), nullptr) : defaultValue;
}

CString KvlSerializeXml::GetStringAttribute(IDOMElement* element, const char* name)
{
    return element->GetAttribute(name);
}

unsigned long KvlSerializeXml::GetStoredCRC()
{
    IDOMNode* instruction = nullptr;
    if (!FindProcessingInstruction(instruction, kCRC))
        return 0;
    // Keeps 32 bits even where unsigned long is wider, matching the range of FinishCRC.
    return std::strtoul(instruction->GetNodeValue(), nullptr, 10) & 0xFFFFFFFFul;
}

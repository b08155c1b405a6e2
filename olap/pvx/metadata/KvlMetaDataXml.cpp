/*
 * Holds a metadata document as a DOM tree together with the namespace prefix of its root, such as
 * "x:". Parsing fills both, and Initialize drops both. FindContainer, GetMetadata and
 * FindMetadataObject put the prefix before the name they are given, while AddMetadata and
 * SetMetadata use the name as it stands. Text goes in through ParseXml and comes out, with a
 * declaration in front, through GetDocumentXml.
 */
#include "KvlMetaDataXml.h"

#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>

#include <cstring>

const char* const KvlMetaDataXml::kMetadata = "prop";

namespace {

// Drops one NUL that is counted in the length. Left in place, it would sit in the middle of the
// joined text and end it early for a reader of C strings.
CString WithoutTrailingNul(CString text)
{
    const int length = text.GetLength();
    return length > 0 && text[length - 1] == '\0' ? text.Left(length - 1) : text;
}

} // namespace

KvlMetaDataXml::KvlMetaDataXml() = default;

KvlMetaDataXml::KvlMetaDataXml(const KvlMetaDataXml& other) : KvlSerializeXml()
{
    *this = other;
}

KvlMetaDataXml& KvlMetaDataXml::operator=(const KvlMetaDataXml& other)
{
    // Initialize below would empty the source before it is read if both were the same object.
    if (this == &other)
        return *this;
    Initialize();
    // The tree is copied by writing it as text and parsing that again, so the two objects share no
    // nodes. The cast is there because GetDocumentRootXml is not const.
    const CString root = const_cast<KvlMetaDataXml&>(other).GetDocumentRootXml();
    if (!root.IsEmpty())
        ParseXml(root);
    fPrefix = other.fPrefix;
    return *this;
}

KvlMetaDataXml::~KvlMetaDataXml() = default;

bool KvlMetaDataXml::ParseXml(CString text)
{
    ResetDocument();
    CMemFile file(1024);
    file.Write(static_cast<const char*>(text), static_cast<UINT>(text.GetLength()));
    // Writing leaves the position at the end of the file, where the parser would find nothing to
    // read.
    file.SeekToBegin();
    try {
        KvlSerializeXml::ParseXml(file);
    } catch (CException* e) {
        e->Delete();
        // A parse that broke off may have built part of a tree; the reset leaves an empty document
        // behind the false result.
        ResetDocument();
        return false;
    }
    TakePrefix();
    return true;
}

// A root named "x:prop" gives "x:", colon included, and "prop" gives an empty prefix. When the
// first node is no element, fPrefix keeps its value.
void KvlMetaDataXml::TakePrefix()
{
    IDOMNode* first = DOMDocument()->GetFirstChild();
    if (first == nullptr || first->GetNodeType() != IDOMNode::ELEMENT_NODE)
        return;
    const CString name = first->GetNodeName();
    const int colon = name.Find(':');
    fPrefix = colon >= 0 ? name.Left(colon + 1) : CString();
}

CString KvlMetaDataXml::GetDocumentXml()
{
    CString declaration;
    // The declaration node is created just to be written out; it is not appended to the document.
    DOMDocument()->CreateProcessingInstruction(kXML, kVersionEncoding)->GetUTF8Xml(declaration);
    return WithoutTrailingNul(declaration) + GetDocumentRootXml();
}

int KvlMetaDataXml::PrepareToAdd()
{
    Initialize();
    DOMDocument()->AppendChild(DOMDocument()->CreateElement(kMetadata));
    return 0;
}

int KvlMetaDataXml::Initialize()
{
    ResetDocument();
    fPrefix.Empty();
    return 0;
}

bool KvlMetaDataXml::HasMetadata() const
{
    return DOMDocument()->GetFirstChild() != nullptr;
}

bool KvlMetaDataXml::FindContainer(IDOMElement*& found, const char* name, IDOMNode* parent)
{
    found = nullptr;
    const CString tag = fPrefix + name;
    // With no parent given, the search starts from the parent of the first element with this tag
    // anywhere in the document.
    if (parent == nullptr) {
        IDOMNodeList* all = DOMDocument()->GetElementsByTagName(tag);
        if (all->GetLength() == 0)
            return false;
        parent = all->Item(0)->GetParentNode();
    }
    return FindElement(parent, found, tag);
}

void KvlMetaDataXml::AddContainer(IDOMElement* parent, IDOMElement*& created, const char* name)
{
    CreateCollection(parent, created, name);
}

IDOMElement* KvlMetaDataXml::AddMetadata(IDOMElement* parent, CString name, CString text, CString type)
{
    IDOMElement* element = DOMDocument()->CreateElement(name);
    if (!text.IsEmpty())
        element->AppendChild(DOMDocument()->CreateTextNode(text));
    if (!type.IsEmpty())
        element->SetAttribute("dt", type);
    parent->AppendChild(element);
    return element;
}

bool KvlMetaDataXml::SetMetadata(IDOMElement* parent, const char* name, const char* value)
{
    IDOMElement* element = nullptr;
    if (!FindElement(parent, element, name))
        return false;
    // The first text child carries the value. An element without one yields false, as no text node
    // is added here. A value that differs just in case counts as equal and leaves the stored
    // spelling.
    for (IDOMNode* node = element->GetFirstChild(); node != nullptr; node = node->GetNextSibling()) {
        if (node->GetNodeType() != IDOMNode::TEXT_NODE)
            continue;
        auto* text = static_cast<IDOMText*>(node);
        if (text->GetNodeValue().CompareNoCase(value) != 0)
            text->ReplaceNode(value);
        return true;
    }
    return false;
}

CString KvlMetaDataXml::GetMetadata(IDOMElement* element, const char* name)
{
    return GetStringProperty(element, fPrefix + name);
}

bool KvlMetaDataXml::FindMetadataObject(IDOMElement* container, IDOMElement*& found, const char* name, int index)
{
    found = nullptr;
    const CString tag = fPrefix + name;
    const int count = NumberOfObjects(container, tag);
    // With 3 objects, an index of 4 fails before GetObjectAt is asked.
    return count >= 1 && count >= index && GetObjectAt(container, found, tag, index);
}

// KvlSerializeSelect: construction and the element walks every part of the
// reader uses.
#include "KvlSerializeSelect.h"

#include "IDOMElement.h"

// Sets up the serializer and gives its other parts their way through the XML tree. A serializer
// made without a parent creates the type table and deletes it; one made from a parent borrows that
// table, so the parent must outlive it. Both lookup helpers accept a null owner and answer with an
// empty list or null.
KvlSerializeSelect::KvlSerializeSelect()
    : m_types(new std::map<std::string, long>), m_ownsTypes(true)
{
}

KvlSerializeSelect::KvlSerializeSelect(KvlSerializeSelect* parent)
    : KvlSerializeXml(parent), m_types(parent->m_types), m_typeContainer(parent->m_typeContainer),
      m_ownsTypes(false)
{
}

KvlSerializeSelect::~KvlSerializeSelect()
{
    if (m_ownsTypes)
        delete m_types;
}

std::vector<IDOMElement*> KvlSerializeSelect::Children(IDOMElement* owner, const char* collection)
{
    std::vector<IDOMElement*> children;
    IDOMElement* holder = nullptr;
    if (owner == nullptr || !FindElement(owner, holder, collection))
        return children;
    // Only element nodes are collected, so whitespace text and comments between them do not count.
    for (IDOMNode* node = holder->GetFirstChild(); node != nullptr; node = node->GetNextSibling())
        if (node->GetNodeType() == IDOMNode::ELEMENT_NODE)
            children.push_back(static_cast<IDOMElement*>(node));
    return children;
}

IDOMElement* KvlSerializeSelect::ResolvedFirst(IDOMElement* owner, const char* collection)
{
    IDOMElement* first = nullptr;
    IDOMElement* target = nullptr;
    if (owner == nullptr || !GetObjectAt(owner, first, collection, 0) || !ResolveReference(first, target))
        return nullptr;
    return target;
}

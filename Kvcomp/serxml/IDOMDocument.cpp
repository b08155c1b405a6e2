/*
 * Creates the nodes of a document, keeps them until the document is destroyed, and finds elements
 * by id. Creating a node does not place it in the tree; that takes a separate call such as
 * AppendChild. Ids pass through a waiting list that the next lookup moves into the map.
 */
#include "IDOMDocument.h"

IDOMDocument::IDOMDocument()
    : IDOMNode(this)
{
}

IDOMDocument::~IDOMDocument()
{
    // Goes by the creation list and not the tree, so nodes that were never inserted or were taken
    // out are deleted too.
    for (CObject* created : m_created)
        delete created;
}

int IDOMDocument::GetXmlString(CString& out, bool)
    const
{
    out.Empty();
    // The document has no markup of its own; 0 makes GetXml add only its children.
    return 0;
}

IDOMElement* IDOMDocument::CreateElement(const CString& tagName)
{
    auto* element = new IDOMElement(this, tagName);
    m_created.push_back(element);
    return element;
}

IDOMText* IDOMDocument::CreateTextNode(const CString& text)
{
    auto* node = new IDOMText(this, text);
    m_created.push_back(node);
    return node;
}

IDOMProcessingInstruction* IDOMDocument::CreateProcessingInstruction(const char* target,
                                                                     const char* data)
{
    auto* node = new IDOMProcessingInstruction(this, target, data);
    m_created.push_back(node);
    return node;
}

IDOMNodeList* IDOMDocument::CreateNodeList()
{
    auto* list = new IDOMNodeList;
    m_created.push_back(list);
    return list;
}

IDOMElement* IDOMDocument::GetDocumentElement() const
{
    // Skips what may stand before the root element, such as processing instructions.
    for (IDOMNode* node = m_firstChild; node; node = node->GetNextSibling()) {
        if (node->GetNodeType() == ELEMENT_NODE)
            return static_cast<IDOMElement*>(node);
    }
    return nullptr;
}

IDOMElement* IDOMDocument::NodeFromId(const char* id) const
{
    if (!m_newIds.empty()) {
        m_ids.reserve(m_ids.size() + m_newIds.size());
        // In the order set, so a later element with the same id takes the entry.
        for (const auto& [newId, element] : m_newIds)
            m_ids[std::string(newId, newId.GetLength())] = element;
        m_newIds.clear();
    }
    // A null id is looked up as an empty one.
    const auto found = m_ids.find(id ? id : "");
    return found == m_ids.end() ? nullptr : found->second;
}

void IDOMDocument::AddElementID(IDOMElement* element, const CString& id)
{
    m_newIds.emplace_back(id, element);
}

/*
 * Writes an element's tags, keeps its attributes and joins neighbouring text children. The two
 * passes of GetXmlString must agree on whether there are children, since that decides between one
 * closed tag and a pair.
 */
#include "IDOMDocument.h"
#include "XmlEscape.h"

#include <cstring>
#include <string>

IDOMElement::IDOMElement(IDOMDocument* ownerDocument, const CString& tagName)
    : IDOMNode(ownerDocument), m_tagName(tagName)
{
}

// Without children the first pass writes <a/> and the second nothing; with children they write <a>
// and </a>. The return value is the length, so 0 means nothing to add.
int IDOMElement::GetXmlString(CString& out, bool startPass) const
{
    std::string text;
    if (startPass) {
        text += kLT;
        text.append(m_tagName, m_tagName.GetLength());
        for (size_t i = 0; i + 1 < m_attributes.size(); i += 2) {
            text += kSpace;
            text.append(m_attributes[i], m_attributes[i].GetLength());
            text += kEQ;
            text += kQuote;
            XmlAppendEscapedAttribute(text, m_attributes[i + 1]);
            text += kQuote;
        }
        if (!m_firstChild)
            text += kEndSlash;
        text += kGT;
    } else if (m_firstChild) {
        text += kLT;
        text += kEndSlash;
        text.append(m_tagName, m_tagName.GetLength());
        text += kGT;
    }
    out = CString(text.data(), static_cast<int>(text.size()));
    return out.GetLength();
}

void IDOMElement::SetAttribute(const CString& name, const CString& value)
{
    m_attributes.push_back(name);
    m_attributes.push_back(value);
    // The id is registered in any case, but GetAttribute compares exactly: "ID" can be found
    // through NodeFromId, though not by GetAttribute("id").
    if (name.CompareNoCase(kID) == 0)
        m_ownerDocument->AddElementID(this, value);
}

CString IDOMElement::GetAttribute(const char* name) const
{
    for (size_t i = 0; i + 1 < m_attributes.size(); i += 2) {
        if (std::strcmp(m_attributes[i], name) == 0)
            return m_attributes[i + 1];
    }
    return CString();
}

void IDOMElement::Normalize()
{
    IDOMText* runStart = nullptr;
    IDOMNode* node = m_firstChild;
    while (node) {
        // Read first, because merging clears the node's own link.
        IDOMNode* next = node->m_nextSibling;
        if (node->GetNodeType() != TEXT_NODE) {
            runStart = nullptr;
        } else if (!runStart) {
            runStart = static_cast<IDOMText*>(node);
        } else {
            // Text children "a", "b", "c" in a row become "abc" in the first; any other node in
            // between starts a new run.
            runStart->m_text += static_cast<IDOMText*>(node)->m_text;
            runStart->m_nextSibling = next;
            // Keeps later appends attached to the list when the merged node was its end.
            if (m_lastChild == node)
                m_lastChild = runStart;
            // The node is only unlinked; the document still owns it and deletes it later.
            node->m_parent = nullptr;
            node->m_nextSibling = nullptr;
        }
        node = next;
    }
}

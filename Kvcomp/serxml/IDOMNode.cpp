/*
 * Keeps the child lists of the tree and walks them to collect elements or write XML. Children form
 * a singly linked list with a pointer to its last node, and the walks return upwards through the
 * parent pointers, so both kinds of link must always match. GetXml gathers the text, and the UTF-8
 * and wide forms convert its result.
 */
#include "IDOMDocument.h"

#include "KvlCharsetConversions.h"

#include <cstring>
#include <string>

const char* const IDOMNode::kLT = "<";
const char* const IDOMNode::kGT = ">";
const char* const IDOMNode::kAmp = "&";
const char* const IDOMNode::kEndSlash = "/";
const char* const IDOMNode::kEntityLT = "&lt;";
const char* const IDOMNode::kEntityGT = "&gt;";
const char* const IDOMNode::kEntityAmp = "&amp;";
const char* const IDOMNode::kEQ = "=";
const char* const IDOMNode::kSpace = " ";
const char* const IDOMNode::kQuote = "\"";
const char* const IDOMNode::kQuestion = "?";
const char* const IDOMNode::kID = "id";
const char* const IDOMNode::kHREF = "href";

IDOMNode::IDOMNode(IDOMDocument* ownerDocument)
    : m_ownerDocument(ownerDocument)
{
}

// child must not be in a list already: its sibling link is overwritten here and the former parent
// is not told.
void IDOMNode::AppendChild(IDOMNode* child)
{
    child->m_parent = this;
    child->m_nextSibling = nullptr;
    if (m_lastChild)
        m_lastChild->m_nextSibling = child;
    else
        m_firstChild = child;
    m_lastChild = child;
}

// A null ref appends. If ref is not a child of this node, nothing changes and child stays
// unlinked.
void IDOMNode::InsertBefore(IDOMNode* child, IDOMNode* ref)
{
    if (!ref) {
        AppendChild(child);
        return;
    }
    if (ref == m_firstChild) {
        child->m_parent = this;
        child->m_nextSibling = ref;
        m_firstChild = child;
        return;
    }
    // There is no link backwards, so the node before ref has to be searched for. The last child
    // stays the same, as ref still follows.
    for (IDOMNode* node = m_firstChild; node; node = node->m_nextSibling) {
        if (node->m_nextSibling == ref) {
            child->m_parent = this;
            child->m_nextSibling = ref;
            node->m_nextSibling = child;
            return;
        }
    }
}

// Walks without recursion, so that a deeply nested document read from a
// file cannot exhaust the stack.
template <typename Visit>
IDOMNode* IDOMNode::TraverseTree(Visit visit) const
{
    IDOMNode* node = m_firstChild;
    while (node) {
        // A true result ends the walk and returns that node.
        if (visit(node))
            return node;
        if (node->m_firstChild) {
            node = node->m_firstChild;
            continue;
        }
        // With no next sibling, climbs to the nearest ancestor that has one. Reaching the starting
        // node ends the walk, so its own siblings are not visited.
        while (node && !node->m_nextSibling) {
            node = node->m_parent;
            if (node == this)
                return nullptr;
        }
        if (node)
            node = node->m_nextSibling;
    }
    return nullptr;
}

// Calls visit twice for each descendant, before and after its children. For <a><b/></a> below this
// node the order is a true, b true, b false, a false.
template <typename Visit>
void IDOMNode::TraverseTreeWithEndTags(Visit visit) const
{
    IDOMNode* node = m_firstChild;
    while (node) {
        visit(node, true);
        if (node->m_firstChild) {
            node = node->m_firstChild;
            continue;
        }
        visit(node, false);
        while (node && !node->m_nextSibling) {
            node = node->m_parent;
            if (!node || node == this)
                return;
            // The climb leaves this ancestor for good, so its second call belongs here, before
            // moving to its sibling.
            visit(node, false);
        }
        node = node->m_nextSibling;
    }
}

// The list is in document order, leaves out the starting node and belongs to the document, so the
// caller must not delete it.
IDOMNodeList* IDOMNode::GetElementsByTagName(const char* name)
{
    IDOMNodeList* list = m_ownerDocument->CreateNodeList();
    TraverseTree([&](IDOMNode* node) {
        if (node->GetNodeType() == ELEMENT_NODE
            && static_cast<IDOMElement*>(node)->GetTagName() == name)
            list->AddNode(node);
        return false;
    });
    return list;
}

void IDOMNode::GetXml(CString& out) const
{
    std::string text;
    CString piece;
    auto add = [&](const IDOMNode* node, bool startPass) {
        if (node->GetXmlString(piece, startPass) > 0)
            text.append(piece, piece.GetLength());
    };
    // The walk covers only descendants, so this node's own start and end are added around it.
    add(this, true);
    TraverseTreeWithEndTags(add);
    add(this, false);
    out = CString(text.data(), static_cast<int>(text.size()));
}

void IDOMNode::GetUTF8Xml(CString& out) const
{
    CString local;
    GetXml(local);
    out = MBCStoUTF8(local);
}

// The caller owns the array and frees it with delete[]. length counts bytes without the
// terminator: 4 units give 6. If the conversion fails, the result is an empty string with length
// 0, not null.
unsigned short* IDOMNode::GetWideXml(unsigned int& length) const
{
    CString local;
    GetXml(local);
    const unsigned long units = SizeOfWideFromLocal(local);
    // At least one unit is allocated, so that there is room for the terminator even when the size
    // is 0.
    unsigned short* wide = new unsigned short[units ? units : 1]();
    if (units == 0 || !LocalToWideChar(wide, local, units)) {
        wide[0] = 0;
        length = 0;
        return wide;
    }
    length = static_cast<unsigned int>((units - 1) * sizeof(unsigned short));
    return wide;
}

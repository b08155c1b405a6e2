// A small XML document model: element, text and processing-instruction nodes
// under a document node. Every node is created through, and owned by, its
// document; callers never delete nodes.
#pragma once

#include <mfc/afx.h>


class IDOMDocument;
class IDOMNodeList;

class IDOMNode : public CObject
{
public:
    static const unsigned short ELEMENT_NODE = 1;
    static const unsigned short ATTRIBUTE_NODE = 2;
    static const unsigned short TEXT_NODE = 3;
    static const unsigned short CDATA_SECTION_NODE = 4;
    static const unsigned short ENTITY_REFERENCE_NODE = 5;
    static const unsigned short ENTITY_NODE = 6;
    static const unsigned short PROCESSING_INSTRUCTION_NODE = 7;
    static const unsigned short COMMENT_NODE = 8;
    static const unsigned short DOCUMENT_NODE = 9;
    static const unsigned short DOCUMENT_TYPE_NODE = 10;
    static const unsigned short DOCUMENT_FRAGMENT_NODE = 11;
    static const unsigned short NOTATION_NODE = 12;

    static const char* const kLT;
    static const char* const kGT;
    static const char* const kAmp;
    static const char* const kEndSlash;
    static const char* const kEntityLT;
    static const char* const kEntityGT;
    static const char* const kEntityAmp;
    static const char* const kEQ;
    static const char* const kSpace;
    static const char* const kQuote;
    static const char* const kQuestion;
    static const char* const kID;
    static const char* const kHREF;

    virtual IDOMDocument* GetOwnerDocument() { return m_ownerDocument; }
    virtual unsigned short GetNodeType() const = 0;
    virtual CString GetNodeValue() const = 0;
    virtual CString GetNodeName() const = 0;
    // Puts the node's own text for the start or the end pass into out and
    // returns its length.
    virtual int GetXmlString(CString& out, bool startPass) const = 0;

    IDOMNode* GetParentNode() const { return m_parent; }
    IDOMNode* GetFirstChild() const { return m_firstChild; }
    IDOMNode* GetNextSibling() const { return m_nextSibling; }

    // A node is linked into its own document's tree once; these never free.
    // Appending takes constant time, however many children there are.
    void AppendChild(IDOMNode* child);
    // A null ref appends; a ref that is no child of this node links nothing.
    void InsertBefore(IDOMNode* child, IDOMNode* ref);

    // All element descendants with that tag, in document order. The list
    // belongs to the document.
    IDOMNodeList* GetElementsByTagName(const char* name);

    // The node and its subtree as XML text, in the local code page.
    void GetXml(CString& out) const;
    // The same text in UTF-8, followed by one NUL byte counted in the length.
    void GetUTF8Xml(CString& out) const;
    // A new zero-terminated UTF-16 array of the text; length gets its size
    // in bytes without the terminator. The caller deletes the array.
    unsigned short* GetWideXml(unsigned int& length) const;

protected:
    explicit IDOMNode(IDOMDocument* ownerDocument);

    // Pre-order walk of the subtree below this node; a callback returning
    // true stops it, and the node it stopped at is returned.
    template <typename Visit>
    IDOMNode* TraverseTree(Visit visit) const;
    // Every node of the subtree below this node, once on the way down (true)
    // and once after its own subtree (false).
    template <typename Visit>
    void TraverseTreeWithEndTags(Visit visit) const;

    IDOMDocument* m_ownerDocument;
    IDOMNode* m_parent = nullptr;
    IDOMNode* m_nextSibling = nullptr;
    IDOMNode* m_firstChild = nullptr;
    IDOMNode* m_lastChild = nullptr;

    friend class IDOMElement;
};

// The document node: creates and owns every node and node list of its tree,
// and maps "id" attribute values to their elements.
#pragma once

#include "IDOMElement.h"
#include "IDOMNode.h"
#include "IDOMNodeList.h"
#include "IDOMProcessingInstruction.h"
#include "IDOMText.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class IDOMDocument : public IDOMNode
{
public:
    IDOMDocument();
    ~IDOMDocument() override;
    IDOMDocument(const IDOMDocument&) = delete;
    IDOMDocument& operator=(const IDOMDocument&) = delete;

    unsigned short GetNodeType() const override { return DOCUMENT_NODE; }
    CString GetNodeValue() const override { return CString(); }
    CString GetNodeName() const override { return CString("#document"); }
    int GetXmlString(CString& out, bool startPass) const override;

    // A CString given shares its buffer with the node.
    IDOMElement* CreateElement(const CString& tagName);
    IDOMText* CreateTextNode(const CString& text);
    IDOMProcessingInstruction* CreateProcessingInstruction(const char* target, const char* data);

    // The first element child; null when there is none.
    IDOMElement* GetDocumentElement() const;
    // The element registered under that id value; null when none.
    IDOMElement* NodeFromId(const char* id) const;

protected:
    // Enters or replaces the map entry.
    void AddElementID(IDOMElement* element, const CString& id);
    IDOMNodeList* CreateNodeList();

    // Every node and node list made here, in order of creation.
    std::vector<CObject*> m_created;
    // Ids are entered in order as they are set, and indexed all at once
    // when one is first looked up: reading a large file pays no hashing.
    mutable std::vector<std::pair<CString, IDOMElement*>> m_newIds;
    mutable std::unordered_map<std::string, IDOMElement*> m_ids;

    friend class IDOMElement;
    friend class IDOMNode;
};

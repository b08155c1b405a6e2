#pragma once

#include "IDOMNode.h"

#include <vector>

class IDOMElement : public IDOMNode
{
public:
    unsigned short GetNodeType() const override { return ELEMENT_NODE; }
    CString GetNodeValue() const override { return CString(); }
    CString GetNodeName() const override { return m_tagName; }
    int GetXmlString(CString& out, bool startPass) const override;

    CString GetTagName() const { return m_tagName; }

    // Appends the pair, even when the name is already set. An "id" in any
    // case also enters the element in the document's id map under value.
    void SetAttribute(const CString& name, const CString& value);
    // The value of the first pair with exactly that name, else empty.
    CString GetAttribute(const char* name) const;

    // Merges each run of adjacent text children into its first node.
    void Normalize();

protected:
    IDOMElement(IDOMDocument* ownerDocument, const CString& tagName);

    CString m_tagName;
    // Names and values alternate, in the order they were set.
    std::vector<CString> m_attributes;

    friend class IDOMDocument;
};

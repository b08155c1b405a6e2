#pragma once

#include "IDOMNode.h"

class IDOMText : public IDOMNode
{
public:
    unsigned short GetNodeType() const override { return TEXT_NODE; }
    CString GetNodeValue() const override { return m_text; }
    CString GetNodeName() const override { return CString("#text"); }
    int GetXmlString(CString& out, bool startPass) const override;

    void ReplaceNode(CString text) { m_text = text; }
    // Replaces every occurrence of find in s by with, left to right; the
    // inserted text is never searched again.
    static void ReplaceTextA(CString& s, const char* find, const char* with);

protected:
    IDOMText(IDOMDocument* ownerDocument, const CString& text);

    CString m_text;

    friend class IDOMDocument;
    friend class IDOMElement;
};

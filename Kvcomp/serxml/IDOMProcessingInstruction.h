/*
 * Keeps a target and its data, reported as the node's name and value. The constructor is
 * protected, so instances are made through the befriended document.
 */
#pragma once

#include "IDOMNode.h"

class IDOMProcessingInstruction : public IDOMNode
{
public:
    unsigned short GetNodeType() const override { return PROCESSING_INSTRUCTION_NODE; }
    CString GetNodeValue() const override { return m_data; }
    CString GetNodeName() const override { return m_target; }
    int GetXmlString(CString& out, bool startPass) const override;

protected:
    IDOMProcessingInstruction(IDOMDocument* ownerDocument, const char* target, const char* data);

    CString m_target;
    CString m_data;

    friend class IDOMDocument;
};

/*
 * Writes a whole instruction in the start pass and nothing in the end pass.
 */
#include "IDOMProcessingInstruction.h"

IDOMProcessingInstruction::IDOMProcessingInstruction(IDOMDocument* ownerDocument,
                                                     const char* target, const char* data)
    : IDOMNode(ownerDocument), m_target(target), m_data(data)
{
}

int IDOMProcessingInstruction::GetXmlString(CString& out, bool startPass) const
{
    if (!startPass) {
        out.Empty();
        return 0;
    }
    // Starting from a CString makes every + a concatenation, as two char pointers cannot be added.
    out = CString(kLT) + kQuestion + m_target + kSpace + m_data + kQuestion + kGT;
    return out.GetLength();
}

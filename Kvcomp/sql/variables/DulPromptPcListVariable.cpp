// DulPromptPcListVariable: construction and the archive form, with and
// without the version marker.
#include "DulPromptPcListVariable.h"

#include <mfc/CArchive.h>

IMPLEMENT_SERIAL(DulPromptPcListVariable, DulPromptVariable, 1)

DulPromptPcListVariable::DulPromptPcListVariable()
{
    SetAnswerListSource(PcFileList);
}

DulPromptPcListVariable::DulPromptPcListVariable(const DulPromptVariable& variable) : DulPromptVariable(variable)
{
    // The variable copied from may name another answer source, so it is overwritten here. Both
    // columns start at 0, which means no descriptions.
    SetAnswerListSource(PcFileList);
}

// Unlike the other constructors, this one expects descriptions: values in column 0, descriptions
// in column 1.
DulPromptPcListVariable::DulPromptPcListVariable(const CString& name, SqlDataType type, VariableValueType valueType,
                                                 const CString& promptText, const CString& fileName,
                                                 unsigned long length, unsigned long precision, unsigned short scale,
                                                 int upperCase, int nullable, int required, int skipIfValue,
                                                 int onlyFromList)
    : DulPromptVariable(name, type, valueType, promptText, length, precision, scale, upperCase, nullable,
                        PcFileList, NoDefaultAnswer, required, skipIfValue, onlyFromList),
      m_fileName(fileName), m_descriptionColumn(1)
{
}

DulPromptPcListVariable::~DulPromptPcListVariable() = default;

void DulPromptPcListVariable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        DulPromptVariable::Serialize(ar);
        ar << m_fileName << kArchiveMarker << static_cast<long>(m_valueColumn)
           << static_cast<long>(m_descriptionColumn) << static_cast<long>(m_doNotPrompt);
        return;
    }
    // Loading goes into a local object, so an archive exception part way leaves this variable
    // unchanged.
    DulPromptPcListVariable loaded;
    loaded.LoadVariable(ar);
    loaded.LoadPrompt(ar);
    long first = 0, description = 0, doNotPrompt = 0;
    ar >> loaded.m_fileName >> first;
    long version = -1;
    // Column numbers are not negative, so a negative number here is the version marker and the
    // value column follows it. After the file name, -2, 0, 1, 0 reads as marker, value column 0,
    // description column 1 and flag 0. The form without a marker has just 0, 1, and the flag stays
    // 0.
    if (first < 0) {
        version = first;
        ar >> first;
    }
    ar >> description;
    if (version < -1) {
        ar >> doNotPrompt;
        loaded.m_doNotPrompt = static_cast<int>(doNotPrompt);
    }
    loaded.m_valueColumn = static_cast<int>(first);
    loaded.m_descriptionColumn = static_cast<int>(description);
    *this = loaded;
}

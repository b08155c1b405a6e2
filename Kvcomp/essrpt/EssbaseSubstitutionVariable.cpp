/*
 * Builds the text that refers to a variable and looks variables up by linear search.
 */
#include "EssbaseSubstitutionVariable.h"

#include "EssRptTexts.h"

CString EssbaseSubstitutionVariable::GetDisplayText() const
{
    return EssRptTexts::Load(kEssRptSubstitutionPrefix) + m_strName;
}

int EssbaseSubstitutionVariableList::Find(const char* name) const
{
    for (std::size_t i = 0; i < m_variables.size(); ++i)
        if (m_variables[i].GetName().CompareNoCase(name) == 0)
            return static_cast<int>(i);
    // Safe as a marker, since real indexes start at 0.
    return -1;
}

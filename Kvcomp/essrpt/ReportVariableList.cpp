/*
 * Bounds-checked access and name search over the borrowed variable pointers.
 */
#include "ReportVariableList.h"

#include <DulVariable.h>

DulVariable* ReportVariableList::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return m_variables[static_cast<std::size_t>(index)];
}

int ReportVariableList::Find(const char* name, int start) const
{
    // A null name becomes an empty one. The wanted name loses its prefix before the loop, because
    // candidates are fetched without theirs; otherwise "&Year" would never match "Year".
    CString wanted(name != nullptr ? name : "");
    DulVariable::StripVariableNamePrefix(wanted);
    for (int index = start < 0 ? 0 : start; index < GetSize(); ++index) {
        CString candidate;
        m_variables[static_cast<std::size_t>(index)]->Name(candidate, DulVariable::NoPrefix);
        if (candidate == wanted)
            return index;
    }
    return -1;
}

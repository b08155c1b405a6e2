// DulVariableManager: the variables it owns, found by name.
#include "DulVariableManager.h"

#include "DulVariable.h"

// Owns its variables: the destructor deletes them, so each must come from new, be added once and
// not be deleted elsewhere. Lookup ignores case and returns the first match, so an earlier
// variable hides a later namesake.
DulVariableManager::DulVariableManager(DulDataSourceManager* dataSourceManager)
    : m_dataSourceManager(dataSourceManager)
{
}

DulVariableManager::~DulVariableManager()
{
    for (DulVariable* variable : m_variables)
        delete variable;
}

DulVariable* DulVariableManager::GetVariable(const CString& name) const
{
    for (DulVariable* variable : m_variables) {
        if (variable->Name().CompareNoCase(name) == 0)
            return variable;
    }
    return nullptr;
}

void DulVariableManager::AddVariable(DulVariable* variable)
{
    // Null is dropped here, which lets GetVariable dereference every entry.
    if (variable)
        m_variables.push_back(variable);
}

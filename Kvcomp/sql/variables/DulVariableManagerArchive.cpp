// DulVariableManager: the archive form, an object array of the variables
// that are not predefined; the predefined ones stay after the loaded ones.
#include "DulVariableManager.h"

#include <mfc/CArchive.h>

#include <memory>
#include <vector>

namespace {

// Puts the predefined variables back however the storing ends.
class PredefinedAside {
public:
    PredefinedAside(CObArray& list, CObArray& aside) : m_list(list), m_aside(aside) {}
    ~PredefinedAside() { m_list.Append(m_aside); }

private:
    CObArray& m_list;
    CObArray& m_aside;
};

} // namespace

void DulVariableManager::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        LoadVariables(ar);
        return;
    }
    CObArray predefined;
    RemovePredefinedVariables(predefined);
    PredefinedAside restore(m_variables, predefined);
    ar.WriteCount(static_cast<DWORD>(m_variables.GetSize()));
    for (int i = 0; i < m_variables.GetSize(); ++i)
        ar.WriteObject(m_variables[i]);
}

// Everything is read before the list changes, so a damaged archive leaves
// the manager as it was.
void DulVariableManager::LoadVariables(CArchive& ar)
{
    std::vector<std::unique_ptr<DulVariable>> loaded;
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        loaded.emplace_back(static_cast<DulVariable*>(ar.ReadOwnedObject(RUNTIME_CLASS(DulVariable))));
        // Every entry of the list is a variable; a null one is a damaged archive.
        if (!loaded.back())
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
    CObArray predefined;
    RemovePredefinedVariables(predefined);
    DeleteAllVariables();
    for (auto& variable : loaded)
        m_variables.Add(variable.release());
    RestoreVariables(predefined);
}

void DulVariableManager::RemovePredefinedVariables(CObArray& out)
{
    for (int i = GetNumberOfVariables() - 1; i >= 0; --i) {
        if (GetVariable(i)->IsPredefined()) {
            out.InsertAt(0, m_variables[i]);
            m_variables.RemoveAt(i);
        }
    }
}

void DulVariableManager::RestoreVariables(CObArray& in)
{
    m_variables.Append(in);
    in.RemoveAll();
}

// DulVariableManager: the query variables of a data-source manager (the global
// ones when it has none), which it owns, and how prompts show.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <cstdint>
#include <vector>

class DulDataSourceManager;
class DulVariable;

class KVSQL_EXPORT DulVariableManager {
public:
    // How prompt dialogs are shown while a statement's run-time text is built.
    enum PromptDisplayType : std::int32_t { PromptAsNeeded = 0, PromptAlways = 1, PromptNever = 2 };

    explicit DulVariableManager(DulDataSourceManager* dataSourceManager);
    DulVariableManager(const DulVariableManager&) = delete;
    DulVariableManager& operator=(const DulVariableManager&) = delete;
    virtual ~DulVariableManager();

    DulDataSourceManager* DataSourceManager() const { return m_dataSourceManager; }

    // Variables are found by their full name, prefix included, in any case.
    int VariableExists(const CString& name) const { return GetVariable(name) != nullptr; }
    DulVariable* GetVariable(const CString& name) const;
    // The manager owns the variable from then on.
    void AddVariable(DulVariable* variable);
    int GetNumberOfVariables() const { return static_cast<int>(m_variables.size()); }

private:
    DulDataSourceManager* m_dataSourceManager;
    std::vector<DulVariable*> m_variables;
};

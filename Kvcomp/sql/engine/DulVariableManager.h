// DulVariableManager: the query variables of a data-source manager. So far it
// holds only what the data engine needs: its manager and how prompts show.
#pragma once

#include "KvsqlExport.h"

#include <cstdint>

class DulDataSourceManager;

class KVSQL_EXPORT DulVariableManager {
public:
    // How prompt dialogs are shown while a statement's run-time text is built.
    enum PromptDisplayType : std::int32_t { PromptAsNeeded = 0, PromptAlways = 1, PromptNever = 2 };

    explicit DulVariableManager(DulDataSourceManager* dataSourceManager);
    DulVariableManager(const DulVariableManager&) = delete;
    DulVariableManager& operator=(const DulVariableManager&) = delete;
    virtual ~DulVariableManager();

    DulDataSourceManager* DataSourceManager() const { return m_dataSourceManager; }

private:
    DulDataSourceManager* m_dataSourceManager;
};

// DulVariablesDialog: lists the local and global variables of a query with
// their values, and adds, sets, edits and removes them. It works on copies
// of the two managers, which reach the caller's managers only through OK.
#pragma once

#include "DulVariableManager.h"
#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <QDialog>

#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class KVSQL_EXPORT DulVariablesDialog : public QDialog {
public:
    DulVariablesDialog(DulVariableManager* globalVariables, DulVariableManager* localVariables,
                       const CString& dataSourceName, const char* dataFormat, DulDataSource* dataSource,
                       QWidget* parent);
    ~DulVariablesDialog() override;

    // The list item: the prefixed name, a tab and the values for display.
    static void CreateVariableItem(DulVariable* variable, CString& item, DulVariableManager::VariableScope scope,
                                   DulDataSource* dataSource);

    void accept() override;
    void reject() override;

protected:
    // Puts the variable, which it takes over, into the working copy of the
    // scope; a taken name is replaced or renamed. False when the user
    // cancelled the rename (the variable is then deleted).
    bool AddDulVariable(DulVariable* variable, DulVariableManager::VariableScope scope);
    void OnClickedAdd();
    void OnClickedProperties();
    void OnClickedSetValue();
    void OnClickedRemove();
    void OnSelchangeVariables();

private:
    DulVariableManager& WorkingCopy(DulVariableManager::VariableScope scope) const;
    DulVariable* SelectedVariable(DulVariableManager::VariableScope& scope) const;
    void AddItem(DulVariable* variable, DulVariableManager::VariableScope scope);
    void RemoveItem(const CString& name, DulVariableManager::VariableScope scope);
    void FreeCopies();

    std::unique_ptr<DulVariableManager> m_globalCopy;
    std::unique_ptr<DulVariableManager> m_localCopy;
    DulVariableManager* m_global;
    DulVariableManager* m_local;
    CString m_dataSourceName;
    CString m_dataFormat;
    DulDataSource* m_dataSource;
    QListWidget* m_list = nullptr;
    QPushButton* m_setValue = nullptr;
    QPushButton* m_properties = nullptr;
    QPushButton* m_remove = nullptr;
};

// DulPromptPropertiesDialog: how a prompted variable is asked for: its
// question, skip flag, answer-list source (which sets the variable's class),
// accept-only-from-list flag and default answer. It works on a copy; after
// OK the caller takes a further copy with GetNewDulVariable.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <QDialog>

#include <memory>

class DulPromptVariable;
class DulResultColumn;
class DulVariable;
class DulVariableManager;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class KVSQL_EXPORT DulPromptPropertiesDialog : public QDialog {
public:
    // column: the result column the variable stands for, or null; a column
    // that allows no value list is offered no list of a data source's values.
    DulPromptPropertiesDialog(DulVariableManager* manager, const CString& dataSourceName, DulVariable* variable,
                              const DulResultColumn* column, int showDescriptions, const char* dataFormat,
                              QWidget* parent);
    ~DulPromptPropertiesDialog() override;

    // A new copy of the working variable, owned by the caller.
    DulVariable* GetNewDulVariable() const;
    int SourceDetailsInitialized();
    void accept() override;

protected:
    void RefreshVariableObject();
    void OnSelendokDefaultSourceComboBox();
    void OnClickedSourceDetailsButton();
    void OnSelendokDefaultTypeCombo();
    void OnClickedSetDefaultButton();

private:
    static bool HasDetailsDialog(int source);
    void BuildControls();
    void ShowVariable();
    // Takes over a details dialog's result as the working variable.
    void TakeVariable(DulVariable* variable);
    std::unique_ptr<DulPromptVariable> NewSqlList(const DulPromptVariable& variable) const;
    int EditSqlList();

    std::unique_ptr<DulPromptVariable> m_variable;
    DulVariableManager* m_manager;
    CString m_dataSourceName;
    const DulResultColumn* m_column;
    int m_showDescriptions;
    bool m_listsAllowed;
    CString m_dataFormat;
    QLineEdit* m_promptText = nullptr;
    QCheckBox* m_required = nullptr;
    QCheckBox* m_skip = nullptr;
    QComboBox* m_source = nullptr;
    QPushButton* m_details = nullptr;
    QCheckBox* m_onlyFromList = nullptr;
    QComboBox* m_defaultType = nullptr;
    QPushButton* m_setDefault = nullptr;
};

// DulAddVariableDialog: defines a new variable or edits the properties of an
// existing one (name, scope, value type, SQL type and sizes, flags, bounds,
// whether it is prompted for). It works on a copy; after OK the caller takes
// a further copy with GetNewDulVariable.
#pragma once

#include "DulVariableManager.h"
#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class KVSQL_EXPORT DulAddVariableDialog : public QDialog {
public:
    // variable: null for a new one.
    DulAddVariableDialog(DulVariableManager* manager, const CString& dataSourceName, DulVariable* variable,
                         DulVariableManager::VariableScope scope, const char* dataFormat, QWidget* parent);
    ~DulAddVariableDialog() override;

    // A new copy of the working variable, owned by the caller.
    DulVariable* GetNewDulVariable() const;
    DulVariableManager::VariableScope GetVariableScope() const { return m_scope; }

    void accept() override;
    void reject() override;

    // The data-type index of a type, -1 when the list has none.
    static int DataTypeIndex(SqlDataType type);

protected:
    int RefreshVariableObject();
    void InitializeLengthPrecisionScale(int hideLength, int hidePrecision, int hideScale);
    void OnSelchangeDataTypeCbox();
    void OnClickedPromptButton();

private:
    void BuildControls();
    void InitializeFromVariable();
    void InitializeNew();
    bool ExchangeData();
    bool ReadNumber(QLineEdit* edit, int low, int high, int& out);
    int Refuse(unsigned textId, QWidget* focus);
    void ReplaceWorkingVariable(bool prompt, const CString& name);
    bool CheckSizes(SqlDataType type, int& uppercase);
    int StoreBounds();

    std::unique_ptr<DulVariable> m_variable;
    DulVariableManager::VariableScope m_scope;
    DulVariableManager* m_manager;
    CString m_dataSourceName;
    CString m_dataFormat;
    int m_length = 255;
    int m_precision = 15;
    int m_scale = 0;

    QLineEdit* m_name = nullptr;
    QCheckBox* m_share = nullptr;
    QComboBox* m_valueType = nullptr;
    QComboBox* m_dataType = nullptr;
    QLabel* m_lengthLabel = nullptr;
    QLineEdit* m_lengthEdit = nullptr;
    QLabel* m_precisionLabel = nullptr;
    QLineEdit* m_precisionEdit = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QLineEdit* m_scaleEdit = nullptr;
    QCheckBox* m_uppercase = nullptr;
    QCheckBox* m_nullable = nullptr;
    QLineEdit* m_minimum = nullptr;
    QLineEdit* m_maximum = nullptr;
    QCheckBox* m_prompt = nullptr;
    QPushButton* m_promptAttributes = nullptr;
    QPushButton* m_ok = nullptr;
};

// DulDefaultsFromFileDialog: the PC file whose rows give a variable's
// answers, its value and description columns (shown from 1) and whether the
// values are used without prompting. It works on a copy of the variable;
// after OK the caller takes a further copy with GetNewDulVariable.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <QDialog>

#include <memory>

class DulPromptPcListVariable;
class DulVariable;
class QCheckBox;
class QLineEdit;

class KVSQL_EXPORT DulDefaultsFromFileDialog : public QDialog {
public:
    // variable: a file list, or null for a new one; dataFormat: the format
    // the file dialog preselects.
    DulDefaultsFromFileDialog(DulVariable* variable, const char* dataFormat, QWidget* parent);
    ~DulDefaultsFromFileDialog() override;

    DulVariable* GetNewDulVariable() const;
    void accept() override;

protected:
    void OnClickedBrowse();

private:
    bool Refuse(unsigned textId, QLineEdit* focus);

    std::unique_ptr<DulPromptPcListVariable> m_variable;
    CString m_dataFormat;
    QLineEdit* m_fileName;
    QLineEdit* m_valueColumn;
    QLineEdit* m_descriptionColumn;
    QCheckBox* m_withoutPrompting;
};

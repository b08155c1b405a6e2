// DulNewVariableNameDialog: asks for another name when a new variable's name
// is taken in the manager it goes into.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <QDialog>

class DulVariableManager;
class QLineEdit;
class QPushButton;

class KVSQL_EXPORT DulNewVariableNameDialog : public QDialog {
public:
    DulNewVariableNameDialog(DulVariableManager* manager, QWidget* parent);

    void GetNewVariableName(CString& name) const { name = m_name; }
    void accept() override;

private:
    QLineEdit* m_edit;
    QPushButton* m_ok;
    CString m_name;
    DulVariableManager* m_manager;
};

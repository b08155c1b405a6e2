// DulUserDefaultValueDialog: the answers of a user-entered list, typed one by
// one into a sorted list. It works on a copy of the variable; after OK the
// caller takes a further copy with GetNewDulVariable.
#pragma once

#include "KvsqlExport.h"

#include <QDialog>

#include <memory>

class DulPromptUserListVariable;
class DulVariable;
class QLineEdit;
class QListWidget;
class QPushButton;

class KVSQL_EXPORT DulUserDefaultValueDialog : public QDialog {
public:
    // variable: a user-entered list, or null for a new one.
    DulUserDefaultValueDialog(DulVariable* variable, QWidget* parent);
    ~DulUserDefaultValueDialog() override;

    DulVariable* GetNewDulVariable() const;
    void accept() override;

private:
    void OnClickedAdd();
    void OnClickedRemove();

    std::unique_ptr<DulPromptUserListVariable> m_variable;
    QLineEdit* m_value;
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_ok;
};

// KvlConditionsDialog: creates or changes one condition of the WHERE or
// HAVING clause of a statement's first SELECT with the condition builder's
// controls; Expression... edits it as text instead. The statement changes
// only when the dialog ends with OK.
#pragma once

#include "KvsqlExport.h"

#include <DulSearchList.h>

#include <CDialog.h>
#include <mfc/CString.h>

#include <memory>

class CWnd;
class DulPredicate;
class DulSelectStatement;
class KvlConditionBuilder;
class KvlDialogAttributes;

class KVSQL_EXPORT KvlConditionsDialog : public CDialog {
public:
    enum : UINT { IDD = 64 };
    enum : int { IDC_EXPRESSION = 18513 };

    // Changes line `line` of the statement's condition list.
    KvlConditionsDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, int line, CWnd* parent);
    // A new condition on a column given as text.
    KvlConditionsDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, const CString& columnText,
                        CWnd* parent);
    // A new condition starting from a predicate (not owned).
    KvlConditionsDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, DulPredicate* predicate,
                        CWnd* parent);
    ~KvlConditionsDialog() override;

    KvlConditionBuilder& Builder() const { return *m_builder; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Help opens the program's help at the dialog's own topic.
    void OnHelp() override;
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    void BuildWindow();
    void ConnectControls();
    void EnableOK();
    void OnExpression();
    // Writes the working copy into the statement's first SELECT.
    void Commit();

    KvlDialogAttributes* m_attributes;
    DulSelectStatement* m_statement;
    int m_index;
    std::unique_ptr<KvlConditionBuilder> m_builder;
    DulSearchList m_searchList;
    CString m_conditionText;
    DulPredicate* m_predicate = nullptr;
    bool m_destroyed = false;
};

// KvlJoinsDialog: builds or changes one join condition of the statement by
// pointing at a column of each table and an operator; Expression... edits
// it as text instead.
#pragma once

#include "KvsqlExport.h"

#include <CDialog.h>

class CWnd;
class DulSelectStatement;
class KvlDialogAttributes;
class KvlJoinBuilder;

class KVSQL_EXPORT KvlJoinsDialog : public CDialog {
public:
    enum : UINT { IDD = 63 };
    enum : int { IDC_EXPRESSION = 18513 };

    // joinIndex < 0 adds a condition to the join list of the attributes'
    // join target; otherwise it changes that condition. IDOK: the join list
    // changed.
    KvlJoinsDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, int joinIndex, CWnd* parent);
    ~KvlJoinsDialog() override;

    KvlJoinBuilder& Builder() const { return *m_builder; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Help opens the program's help at the dialog's own topic.
    void OnHelp() override;
    void done(int result) override;

private:
    void OnSelchangeJoinItem();
    void OnExpression();

    KvlDialogAttributes* m_attributes;
    DulSelectStatement* m_statement;
    int m_joinIndex;
    KvlJoinBuilder* m_builder;
    bool m_destroyed = false;
};

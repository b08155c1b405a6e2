// KvlValuePage: the first page of the Value Substitution assistant: the
// expression the substitution's CASE is based on, written with the
// expression builder's lists and stored in the substitution when left.
#pragma once

#include "KvlExpressionBuilder.h"
#include "KvlPropertyPage.h"
#include "KvsqlExport.h"

#include <mfc/CString.h>

class CWnd;
class DulSelectStatement;
class DulSubstitution;
class KvlDialogAttributes;
class QPlainTextEdit;

class KVSQL_EXPORT KvlValuePage : public KvlPropertyPage, public KvlExpressionBuilder {
public:
    enum : UINT { IDD = 72 };
    enum : int { IDC_VALUE_PROMPT = 18628 };

    KvlValuePage(KvlDialogAttributes& attributes, DulSelectStatement& statement, DulSubstitution& substitution,
                 int columnCount, CWnd* parent, unsigned long unused);
    ~KvlValuePage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // An empty value, or one the substitution refuses (with its message),
    // keeps the page.
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAdd();
    void OnChangeResultColumn();

    QPlainTextEdit* m_edit;
    DulSelectStatement& m_statement;
    KvlDialogAttributes& m_attributes;
    int m_savedStart = 0;
    int m_savedEnd = -1;
    CString m_valueText;
    DulSubstitution* m_substitution;
    BOOL m_busy = FALSE;
    bool m_loading = false;
};

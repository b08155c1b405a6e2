// KvlExpressionPage: the Expression page of the general-expression
// assistant: the expression builder's lists beside an edit whose text comes
// from and goes to an expression object or a caller's string.
#pragma once

#include "KvlExpressionBuilder.h"
#include "KvlPropertyPage.h"
#include "KvsqlExport.h"

#include <mfc/CString.h>

class CWnd;
class DulGeneralExpression;
class DulSelectStatement;
class KvlDialogAttributes;
class QPlainTextEdit;

class KVSQL_EXPORT KvlExpressionPage : public KvlPropertyPage, public KvlExpressionBuilder {
public:
    enum : UINT { IDD = 65 };

    // Object mode: the text is the expression object's.
    KvlExpressionPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, DulGeneralExpression* expression,
                      int columnCount, CWnd* parent, unsigned long applyContext);
    // The text is the target string's.
    KvlExpressionPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, CString* target,
                      int columnCount, CWnd* parent, unsigned long applyContext);
    ~KvlExpressionPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Stores the text; a refusal of the apply callback keeps the page.
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void OnAdd();
    void OnButtonClick(UINT id);
    void OnChangeResultColumn();

    QPlainTextEdit* m_edit;
    DulSelectStatement& m_statement;
    KvlDialogAttributes& m_attributes;
    int m_savedStart = 0;
    int m_savedEnd = -1;
    BOOL m_objectMode;
    CString* m_target = nullptr;
    CString m_expressionText;
    DulGeneralExpression* m_expression = nullptr;
    BOOL m_busy = FALSE;
    int m_applyFlag = 0;
    unsigned long m_applyContext;
    bool m_loading = false;
};

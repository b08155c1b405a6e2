// KvlExpressionDialog: the modal dialog that edits an expression or a whole
// SELECT text of a statement. OK hands the text to the attributes' apply
// callback, which decides whether the dialog may close.
#pragma once

#include "KvsqlExport.h"

#include <CDialog.h>
#include <mfc/CString.h>

class CWnd;
class DulSelectStatement;
class KvlDialogAttributes;
class QPlainTextEdit;

class KVSQL_EXPORT KvlExpressionDialog : public CDialog {
public:
    enum : UINT { IDD = 61 };
    enum : int { IDC_EXPRESSION = 18511, IDC_EXPRESSION_LABEL = 18578 };

    // The text is edited in place: after OK it holds what the callback saw.
    KvlExpressionDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, CString& text,
                        CWnd* parent);

    // The title as a window caption: "&" dropped, "&&" kept as one "&".
    static CString CaptionOf(const CString& title);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KvlDialogAttributes& m_attributes;
    DulSelectStatement& m_statement;
    CString& m_text;
    CString m_edited;
    QPlainTextEdit* m_edit;
};

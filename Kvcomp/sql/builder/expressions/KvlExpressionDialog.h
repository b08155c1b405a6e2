// KvlExpressionDialog: the modal dialog that edits an expression or a whole
// SELECT text of a statement, with the expression builder's lists of
// functions, operators, variables and columns. OK hands the text to the
// attributes' apply callback, which decides whether the dialog may close.
#pragma once

#include "KvlExpressionBuilder.h"
#include "KvsqlExport.h"

#include <CDialog.h>
#include <mfc/CString.h>

class CWnd;
class DulSelectStatement;
class KvlDialogAttributes;
class QPlainTextEdit;

class KVSQL_EXPORT KvlExpressionDialog : public CDialog, public KvlExpressionBuilder {
public:
    enum : UINT { IDD = 61 };

    // The caller's text changes only when the callback accepts (OK); it is
    // shown with the user's separators and handed back with SQL's.
    KvlExpressionDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement, CString& text,
                        CWnd* parent);
    ~KvlExpressionDialog() override;

    // The title as a window caption: "&" dropped, "&&" kept as one "&".
    static CString CaptionOf(const CString& title);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Help opens the program's help at the dialog's own topic.
    void OnHelp() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void OnAdd();
    void OnButtonClick(UINT id);
    void OnChangeResultColumn();

    QPlainTextEdit* m_edit;
    DulSelectStatement& m_statement;
    KvlDialogAttributes& m_attributes;
    int m_savedStart = 0;
    int m_savedEnd = -1;
    CString& m_text;
    BOOL m_busy = FALSE;
    CString m_edited;
    bool m_destroyed = false;
};

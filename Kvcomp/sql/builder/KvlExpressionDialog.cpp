// KvlExpressionDialog: edits a text of the statement and lets the caller's
// callback accept it.
#include "KvlExpressionDialog.h"

#include "DulPreParser.h"
#include "KvlDialogAttributes.h"

#include <KvQtString.h>
#include <KvWnd.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

KvlExpressionDialog::KvlExpressionDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                         CString& text, CWnd* parent)
    : CDialog(IDD, KvWidget(parent)), m_attributes(attributes), m_statement(statement), m_text(text),
      m_edited(text), m_edit(KvControl<QPlainTextEdit>(this, IDC_EXPRESSION))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KvControl<QLabel>(this, IDC_EXPRESSION_LABEL));
    layout->addWidget(m_edit);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
}

// The keyboard reaches the buttons as in any dialog: Tab moves on and Enter
// presses the default button; Ctrl+Tab and Ctrl+Enter put a tab or a line
// break into the text.
bool KvlExpressionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return CDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool control = (key->modifiers() & Qt::ControlModifier) != 0;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (control && (enter || key->key() == Qt::Key_Tab)) {
        m_edit->insertPlainText(enter ? "\n" : "\t");
        return true;
    }
    if (enter) {
        if (auto* ok = GetDlgItem<QPushButton>(IDOK); ok != nullptr && ok->isEnabled())
            ok->click();
        return true;
    }
    return CDialog::eventFilter(watched, event);
}

CString KvlExpressionDialog::CaptionOf(const CString& title)
{
    CString caption;
    for (int i = 0; i < title.GetLength(); ++i) {
        if (title[i] == '&' && i + 1 < title.GetLength() && title[i + 1] == '&')
            caption += title[++i];
        else if (title[i] != '&')
            caption += title[i];
    }
    return caption;
}

BOOL KvlExpressionDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString& title = m_attributes.ExpressionTitle();
    if (!title.IsEmpty()) {
        setWindowTitle(KvToQString(CaptionOf(title)));
        SetDlgItemText(IDC_EXPRESSION_LABEL, KvToQString(title + ":"));
    }
    m_edit->setFocus();
    return FALSE;
}

void KvlExpressionDialog::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        m_edited = KvToCString(m_edit->toPlainText());
    else
        m_edit->setPlainText(KvToQString(m_edited));
}

// The callback sees the text with SQL's own separators; a refusal keeps the
// dialog open with the text as the user typed it.
void KvlExpressionDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_text = DulPreParser().RemoveInternationalSeparators(m_edited, 0);
    KvlExpressionApplyRecord record{m_attributes.ApplyParam(), &m_text};
    if (m_attributes.Apply(m_statement, reinterpret_cast<unsigned long>(&record), KvWnd(this)) == 0) {
        m_edit->setFocus();
        return;
    }
    EndDialog(IDOK);
}

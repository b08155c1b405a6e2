// KvlExpressionDialog: edits a text of the statement with the builder's
// lists and lets the caller's callback accept it.
#include "KvlExpressionDialog.h"

#include "DulPreParser.h"
#include "KvlDialogAttributes.h"

#include <DulString.h>
#include <KvQtString.h>
#include <KvWnd.h>
#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

KvlExpressionDialog::KvlExpressionDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                         CString& text, CWnd* parent)
    : CDialog(IDD, KvWidget(parent)), KvlExpressionBuilder(statement, attributes, 2),
      m_edit(new QPlainTextEdit(this)), m_statement(statement), m_attributes(attributes), m_text(text)
{
    SetParentDialog(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildControls(this, m_edit));
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    QWidget* previous = m_edit;
    for (int id : {IDOK, IDCANCEL, IDHELP}) {
        QWidget::setTabOrder(previous, GetDlgItem(id));
        previous = GetDlgItem(id);
    }
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnChangeResultColumn(); });
    AddHelpKey(this, m_edit);
    resize(560, 460);
}

KvlExpressionDialog::~KvlExpressionDialog() = default;

// The keyboard reaches the buttons as in any dialog: Tab moves on and Enter
// presses the default button; Ctrl+Tab and Ctrl+Enter put a tab or a line
// break into the text.
bool KvlExpressionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return CDialog::eventFilter(watched, event);
    TrackEditFocus(event, m_edit, m_savedStart, m_savedEnd);
    if (event->type() != QEvent::KeyPress)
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

// A text the dialog cannot show as it is (not UTF-8, a NUL) is refused
// before anything is shown, so the caller's text stays as it was.
BOOL KvlExpressionDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!InitDialog() || !CheckText(m_text, this)) {
        QMetaObject::invokeMethod(this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
        return FALSE;
    }
    const CString& title = m_attributes.ExpressionTitle();
    if (!title.IsEmpty()) {
        setWindowTitle(KvToQString(CaptionOf(title)));
        SetDlgItemText(IDC_EXPRESSION_LABEL, KvToQString(title + ":"));
    }
    // A copy is shown with the user's separators; the caller's text changes
    // only when the callback accepts.
    m_edited = DulPreParser().AddInternationalSeparators(m_text);
    UpdateData(FALSE);
    m_edit->selectAll();
    m_savedStart = 0;
    m_savedEnd = static_cast<int>(m_edit->toPlainText().size());
    m_edit->setFocus();
    m_edit->ensureCursorVisible();
    OnChangeResultColumn();
    return FALSE;
}

void KvlExpressionDialog::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        m_edited = KvToCString(m_edit->toPlainText());
        CategoryText() = KvToCString(GetDlgItemText(IDC_FUNCTIONS_XC));
    } else {
        m_edit->setPlainText(KvToQString(m_edited));
    }
}

// The callback sees the text with SQL's own separators; a refusal keeps the
// dialog open with the text as the user typed it.
void KvlExpressionDialog::OnOK()
{
    if (!UpdateData(TRUE) || !CheckText(m_edited, this))
        return;
    m_busy = TRUE;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CString text = DulPreParser().RemoveInternationalSeparators(m_edited, 0);
    int applyFlag = 0;
    KvlExpressionApplyRecord record{m_attributes.ApplyParam(), &text, &applyFlag, m_attributes.ApplyParam()};
    const int accepted = m_attributes.Apply(m_statement, reinterpret_cast<unsigned long>(&record), KvWnd(this));
    QApplication::restoreOverrideCursor();
    m_busy = FALSE;
    if (accepted == 0) {
        m_edit->setFocus();
        return;
    }
    m_text = text;
    EndDialog(IDOK);
}

void KvlExpressionDialog::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}

BOOL KvlExpressionDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    if (id == IDC_ADD) {
        OnAdd();
        return TRUE;
    }
    if (!OperatorText(id).IsEmpty()) {
        OnButtonClick(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void KvlExpressionDialog::OnAdd()
{
    DulString text;
    Add(m_savedStart == 0, text);
    InsertText(m_edit, m_savedStart, m_savedEnd, text);
    m_edit->setFocus();
    SelectRange(m_edit, m_savedStart, m_savedEnd);
    if (auto* ok = GetDlgItem<QPushButton>(IDOK))
        ok->setDefault(true);
}

void KvlExpressionDialog::OnButtonClick(UINT id)
{
    InsertOperator(m_edit, m_savedStart, m_savedEnd, id);
    m_edit->setFocus();
    SelectRange(m_edit, m_savedStart, m_savedEnd);
    if (auto* ok = GetDlgItem<QPushButton>(IDOK))
        ok->setDefault(true);
}

void KvlExpressionDialog::OnChangeResultColumn()
{
    if (auto* ok = GetDlgItem<QPushButton>(IDOK))
        ok->setEnabled(!m_edit->toPlainText().isEmpty());
}

// Qt hides a dialog that ends; the column widths are kept then.
void KvlExpressionDialog::done(int result)
{
    if (!m_destroyed) {
        m_destroyed = true;
        Destroy();
    }
    CDialog::done(result);
}

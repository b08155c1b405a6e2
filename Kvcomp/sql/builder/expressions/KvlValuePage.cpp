// KvlValuePage: the value a substitution is based on.
#include "KvlValuePage.h"

#include "DulMessageBox.h"
#include "DulPreParser.h"
#include "DulSelectStatement.h"
#include "DulSubstitution.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"

#include <CPropertySheet.h>
#include <DulString.h>
#include <KvQtString.h>
#include <KvWnd.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

KvlValuePage::KvlValuePage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                           DulSubstitution& substitution, int columnCount, CWnd*, unsigned long)
    : KvlPropertyPage(IDD), KvlExpressionBuilder(statement, attributes, columnCount),
      m_edit(new QPlainTextEdit(this)), m_statement(statement), m_attributes(attributes),
      m_substitution(&substitution)
{
    SetParentDialog(this);
    auto* layout = new QVBoxLayout(this);
    auto* prompt = KvControl<QLabel>(this, IDC_VALUE_PROMPT);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    layout->addLayout(BuildControls(this, m_edit));
    m_edit->setTabChangesFocus(true);
    // The filter routes the edit's events through eventFilter, which hands TrackEditFocus the
    // saved range. OnAdd and OnCommand insert at that range.
    m_edit->installEventFilter(this);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnChangeResultColumn(); });
    AddHelpKey(this, m_edit);
}

KvlValuePage::~KvlValuePage()
{
    if (IsInitialized())
        Destroy();
}

bool KvlValuePage::eventFilter(QObject* watched, QEvent* event)
{
    // Tracking does not consume the event: it still goes on to the base class, so the edit behaves
    // as usual.
    if (watched == m_edit)
        TrackEditFocus(event, m_edit, m_savedStart, m_savedEnd);
    return KvlPropertyPage::eventFilter(watched, event);
}

BOOL KvlValuePage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    if (!InitDialog())
        return FALSE;
    const CString& title = m_attributes.ExpressionTitle();
    // An empty title leaves the label as it is; a title such as Price is shown as Price followed
    // by a colon.
    if (!title.IsEmpty())
        SetDlgItemText(IDC_EXPRESSION_LABEL, KvToQString(title + ":"));
    m_edit->setFocus();
    m_edit->selectAll();
    OnChangeResultColumn();
    // FALSE tells the dialog code that the focus was set here, so it does not move it to the first
    // control.
    return FALSE;
}

void KvlValuePage::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        m_valueText = KvToCString(m_edit->toPlainText());
        CategoryText() = KvToCString(GetDlgItemText(IDC_FUNCTIONS_XC));
    } else {
        // setPlainText emits textChanged, which runs OnChangeResultColumn at once. The flag keeps
        // that call from marking the page modified merely because text was loaded.
        m_loading = true;
        m_edit->setPlainText(KvToQString(m_valueText));
        m_loading = false;
    }
}

BOOL KvlValuePage::OnSetActive()
{
    if (!KvlPropertyPage::OnSetActive())
        return FALSE;
    CString value;
    if (!m_substitution->IsValueEmpty())
        m_substitution->GetValue(value);
    // The substitution keeps the value with SQL's separators and the edit shows the user's;
    // OnKillActive converts back before it stores the text.
    m_valueText = DulPreParser().AddInternationalSeparators(value);
    UpdateData(FALSE);
    OnChangeResultColumn();
    return TRUE;
}

BOOL KvlValuePage::OnKillActive()
{
    m_busy = TRUE;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Must come before the conversion, since it copies the edit's text into m_valueText.
    UpdateData(TRUE);
    const CString text = DulPreParser().RemoveInternationalSeparators(m_valueText, 0);
    // Empty text keeps the page without reaching CheckText, which gets the text as the user typed
    // it rather than the converted one.
    BOOL left = !text.IsEmpty() && CheckText(m_valueText, this);
    if (left) {
        // The text is stored before the check because ValidateValue is given only the FROM clause
        // and works on the substitution's own value.
        m_substitution->SetValue(text);
        DulSqlError* error = m_substitution->ValidateValue(&m_statement.SubQueryAt(0).FromClause());
        if (error != nullptr && error->HasError()) {
            CString message;
            error->Message(message);
            // Override cursors stack, so the wait cursor is popped while the message box is up and
            // pushed again afterwards to match the restore at the end.
            QApplication::restoreOverrideCursor();
            DulMessageBox(message, MB_OK, KvWnd(this));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            left = FALSE;
        }
    }
    QApplication::restoreOverrideCursor();
    m_busy = FALSE;
    return left;
}

BOOL KvlValuePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command id is the low word of wParam; the high word is masked off.
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    if (id == IDC_ADD) {
        OnAdd();
        return TRUE;
    }
    // An id without operator text is no operator button and falls through to the base class.
    if (!OperatorText(id).IsEmpty()) {
        InsertOperator(m_edit, m_savedStart, m_savedEnd, id);
        m_edit->setFocus();
        SetModified(TRUE);
        return TRUE;
    }
    return KvlPropertyPage::OnCommand(wParam, lParam);
}

// The entries are listed with the user's separators already: no second
// conversion.
void KvlValuePage::OnAdd()
{
    DulString text;
    Add(m_savedStart == 0, text);
    InsertText(m_edit, m_savedStart, m_savedEnd, text);
    m_edit->setFocus();
    SelectRange(m_edit, m_savedStart, m_savedEnd);
    SetModified(TRUE);
}

void KvlValuePage::OnChangeResultColumn()
{
    if (!m_loading)
        SetModified(TRUE);
    // Going on needs some text, in line with OnKillActive, which refuses an empty expression.
    EnableGoOn(Sheet(), !m_edit->toPlainText().isEmpty());
}

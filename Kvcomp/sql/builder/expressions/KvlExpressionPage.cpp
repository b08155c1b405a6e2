// KvlExpressionPage: the general-expression assistant's page over the
// expression builder.
#include "KvlExpressionPage.h"

#include "DulCaseText.h"
#include "DulGeneralExpression.h"
#include "DulPreParser.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"

#include <CPropertySheet.h>
#include <DulString.h>
#include <KvQtString.h>
#include <KvWnd.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Edits one expression text and stores it when the page is left; the constructor chosen decides
// whether it belongs to an expression object or to a caller's string. OnSetActive reads the text
// and converts it to the user's separators. OnKillActive checks it, converts it back, asks the
// apply callback about a non-empty text and only then writes it to its owner. In between, list
// entries and operators go in at the saved selection, which the event filter keeps while the focus
// is on another control.
KvlExpressionPage::KvlExpressionPage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                     DulGeneralExpression* expression, int columnCount, CWnd*,
                                     unsigned long applyContext)
    : KvlPropertyPage(IDD), KvlExpressionBuilder(statement, attributes, columnCount),
      m_edit(new QPlainTextEdit(this)), m_statement(statement), m_attributes(attributes), m_objectMode(TRUE),
      m_expression(expression), m_applyContext(applyContext)
{
    Build();
}

KvlExpressionPage::KvlExpressionPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, CString* target,
                                     int columnCount, CWnd*, unsigned long applyContext)
    : KvlPropertyPage(IDD), KvlExpressionBuilder(statement, attributes, columnCount),
      m_edit(new QPlainTextEdit(this)), m_statement(statement), m_attributes(attributes), m_objectMode(FALSE),
      m_target(target), m_applyContext(applyContext)
{
    Build();
}

KvlExpressionPage::~KvlExpressionPage()
{
    if (IsInitialized())
        Destroy();
}

void KvlExpressionPage::Build()
{
    SetParentDialog(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildControls(this, m_edit));
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnChangeResultColumn(); });
    AddHelpKey(this, m_edit);
}

bool KvlExpressionPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit)
        TrackEditFocus(event, m_edit, m_savedStart, m_savedEnd);
    return KvlPropertyPage::eventFilter(watched, event);
}

BOOL KvlExpressionPage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    if (!InitDialog())
        return FALSE;
    const CString& title = m_attributes.ExpressionTitle();
    if (!title.IsEmpty()) {
        SetPageTitle(KvlExpressionDialog::CaptionOf(title));
        SetDlgItemText(IDC_EXPRESSION_LABEL, KvToQString(title + ":"));
    }
    // Returning FALSE tells the dialog code that the focus is already set, so it stays on the
    // edit.
    m_edit->setFocus();
    return FALSE;
}

void KvlExpressionPage::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        m_expressionText = KvToCString(m_edit->toPlainText());
        CategoryText() = KvToCString(GetDlgItemText(IDC_FUNCTIONS_XC));
    } else {
        // setPlainText emits textChanged, so without this flag merely showing the stored text
        // would mark the page as modified.
        m_loading = true;
        m_edit->setPlainText(KvToQString(m_expressionText));
        m_loading = false;
    }
}

BOOL KvlExpressionPage::OnSetActive()
{
    if (!KvlPropertyPage::OnSetActive())
        return FALSE;
    CString text;
    // A null target or a missing or empty expression object gives an empty page, not an error.
    if (!m_objectMode)
        text = m_target != nullptr ? *m_target : CString();
    else if (m_expression != nullptr && !m_expression->IsEmpty())
        m_expression->GetText(text);
    FormatCaseStatement(text);
    m_expressionText = DulPreParser().AddInternationalSeparators(text);
    UpdateData(FALSE);
    EnableGoOn(Sheet(), !m_edit->toPlainText().isEmpty());
    return TRUE;
}

// An empty text is stored without asking the callback.
BOOL KvlExpressionPage::OnKillActive()
{
    m_busy = TRUE;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UpdateData(TRUE);
    BOOL stored = CheckText(m_expressionText, this);
    // This undoes the separator conversion of OnSetActive, so the callback and the owner get SQL's
    // separators. After a refusal m_expressionText still holds the text as the user typed it.
    CString text = DulPreParser().RemoveInternationalSeparators(m_expressionText, 0);
    if (stored && !text.IsEmpty()) {
        KvlExpressionApplyRecord record{m_applyContext, &text, &m_applyFlag, m_attributes.ApplyParam()};
        // The wait cursor is lifted for the callback, which gets this window and may talk to the
        // user, and is set again so that the final restore has its partner.
        QApplication::restoreOverrideCursor();
        stored = m_attributes.Apply(m_statement, reinterpret_cast<unsigned long>(&record), KvWnd(this)) != 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (stored) {
        m_expressionText = text;
        if (m_objectMode && m_expression != nullptr)
            m_expression->SetText(text);
        else if (m_target != nullptr)
            *m_target = text;
    }
    QApplication::restoreOverrideCursor();
    m_busy = FALSE;
    return stored;
}

BOOL KvlExpressionPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    if (id == IDC_ADD) {
        OnAdd();
        return TRUE;
    }
    // OperatorText doubles as the test for an operator button: an id without an operator gives an
    // empty text and goes on to the base class.
    if (!OperatorText(id).IsEmpty()) {
        OnButtonClick(id);
        return TRUE;
    }
    return KvlPropertyPage::OnCommand(wParam, lParam);
}

void KvlExpressionPage::OnAdd()
{
    DulString text;
    Add(m_savedStart == 0, text);
    InsertText(m_edit, m_savedStart, m_savedEnd, DulPreParser().AddInternationalSeparators(text));
    m_edit->setFocus();
    // When the edit already has the focus, setFocus causes no FocusIn event, so the range is
    // selected here explicitly.
    SelectRange(m_edit, m_savedStart, m_savedEnd);
    SetModified(TRUE);
}

void KvlExpressionPage::OnButtonClick(UINT id)
{
    InsertOperator(m_edit, m_savedStart, m_savedEnd, id);
    m_edit->setFocus();
    SetModified(TRUE);
}

void KvlExpressionPage::OnChangeResultColumn()
{
    if (!m_loading)
        SetModified(TRUE);
    // This also runs while a text is being loaded, because going on depends on the edit being
    // filled, not on who filled it.
    EnableGoOn(Sheet(), !m_edit->toPlainText().isEmpty());
}

// KvlGeneralColumnsPage: the names of the result column an assistant edits.
#include "KvlGeneralColumnsPage.h"

#include "BuilderTexts.h"

#include "DulAssistant.h"
#include "DulDataSource.h"
#include "DulDataSourceReference.h"
#include "DulListBoxes.h"
#include "DulMessageBox.h"
#include "DulPreParser.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSelectStatement.h"
#include "KvlDialogAttributes.h"
#include "KvlSelectItem.h"
#include "KvlSubQuery.h"
#include "SqlNames.h"

#include <DulFormatInfo.h>
#include <DulString.h>
#include <KvQtString.h>
#include <KvWnd.h>
#include <KvlMessageText.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Shows and checks the names, description and headings of the select item that the apply parameter
// points to. OnSetActive fills the fields from the assistant and the statement, and OnKillActive
// validates them and writes them back, so the item changes only when the page is left. All checks
// come before the first write, so a refusal leaves the item as it was. The system name is checked
// even when its field is hidden.
const unsigned kNameTaken = 18062;
const unsigned kSystemNameTaken = 18063;
const unsigned kNameMissing = 18064;
const unsigned kSystemNameMissing = 18065;

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Line 1, 2 and the rest of a heading split at its line breaks.
void SplitHeading(const CString& heading, CString lines[3])
{
    // Two breaks at most are split off, so a third would stay inside the last line. "A", a break
    // and "B" give "A", "B" and an empty line. The step of 2 relies on the break mark being two
    // characters long.
    CString rest = heading;
    for (int i = 0; i < 2; ++i) {
        const int at = rest.Find(DulFormatInfo::kHeaderNewLine);
        lines[i] = at < 0 ? rest : rest.Left(at);
        rest = at < 0 ? CString() : rest.Mid(at + 2);
    }
    lines[2] = rest;
}

} // namespace

KvlGeneralColumnsPage::KvlGeneralColumnsPage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                             DulAssistant& assistant, CWnd*)
    : KvlPropertyPage(IDD), m_definition(KvControl<QPlainTextEdit>(this, IDC_DEFINITION)),
      m_name(KvControl<QLineEdit>(this, IDC_NAME)), m_systemName(KvControl<QLineEdit>(this, IDC_SYSTEM_NAME)),
      m_description(KvControl<QLineEdit>(this, IDC_DESCRIPTION)),
      m_headings{KvControl<QLineEdit>(this, IDC_HEADING1), KvControl<QLineEdit>(this, IDC_HEADING2),
                 KvControl<QLineEdit>(this, IDC_HEADING3)},
      m_statement(&statement), m_attributes(&attributes), m_assistant(&assistant)
{
    assistant.GetText(m_definitionText);
    m_definition->setReadOnly(true);
    auto* grid = new QGridLayout(this);
    auto label = [this](int id, QWidget* buddy) {
        auto* text = KvControl<QLabel>(this, id);
        // A label's shortcut key moves the focus to its buddy.
        text->setBuddy(buddy);
        return text;
    };
    grid->addWidget(label(IDC_DEFINITION_LABEL, m_definition), 0, 0, 1, 2);
    grid->addWidget(m_definition, 1, 0, 1, 2);
    grid->addWidget(label(IDC_NAME_LABEL, m_name), 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(label(IDC_DESCRIPTION_LABEL, m_description), 3, 0);
    grid->addWidget(m_description, 3, 1);
    grid->addWidget(label(IDC_SYSTEM_LABEL, m_systemName), 4, 0);
    grid->addWidget(m_systemName, 4, 1);
    grid->addWidget(label(IDC_HEADINGS_LABEL, m_headings[0]), 5, 0);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(m_headings[i], 5 + i, 1);
    // The headings' label stands beside the first line only.
    m_headings[1]->setAccessibleName(KvToQString(builder_texts::Text(builder_texts::kHeading2Name)));
    m_headings[2]->setAccessibleName(KvToQString(builder_texts::Text(builder_texts::kHeading3Name)));
    grid->setRowStretch(1, 1);
    // textEdited is emitted for the user's typing but not for setText, so filling the fields does
    // not mark the page as modified.
    for (QLineEdit* edit : {m_name, m_systemName, m_description, m_headings[0], m_headings[1], m_headings[2]})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(TRUE); });
}

KvlGeneralColumnsPage::~KvlGeneralColumnsPage() = default;

BOOL KvlGeneralColumnsPage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    m_name->setMaxLength(28);
    m_description->setMaxLength(50);
    if (!m_attributes->ShowColumnSystemInformation()) {
        for (int id : {IDC_SYSTEM_LABEL, IDC_SYSTEM_NAME, IDC_HEADINGS_LABEL, IDC_HEADING1, IDC_HEADING2, IDC_HEADING3})
            ShowEnableWindow(*GetDlgItem(id), 0);
    } else {
        // setText cuts a text at the maximum length. The limits of the system fields are therefore
        // set only when they are shown, and hidden ones hand back their values uncut.
        m_systemName->setMaxLength(10);
        for (QLineEdit* heading : m_headings)
            heading->setMaxLength(20);
    }
    return TRUE;
}

BOOL KvlGeneralColumnsPage::OnSetActive()
{
    // The fields are filled anew at each activation, so a definition changed on another page shows
    // up here.
    SetColumnInfo();
    return KvlPropertyPage::OnSetActive();
}

int KvlGeneralColumnsPage::ItemIndex() const
{
    const long param = static_cast<long>(m_attributes->ApplyParam());
    // A negative parameter carries the index as its complement: -1 stands for item 0 and -3 for
    // item 2.
    return static_cast<int>(param < 0 ? ~param : param);
}

// The description made from the result column itself, in the user's separators as the field shows
// it, or an empty text without such a column. OnKillActive calls it again to recognise a
// description that was not changed.
CString KvlGeneralColumnsPage::DefaultDescription(int item) const
{
    CString text;
    if (const DulResultColumn* column = m_statement->SubQueryAt(0).SelectClause().GetColumnAt(item))
        column->GetDescriptedText(text, 0, 0);
    return DulPreParser().AddInternationalSeparators(text);
}

void KvlGeneralColumnsPage::SetColumnInfo()
{
    const int i = ItemIndex();
    m_assistant->GetText(m_definitionText);
    m_definition->setPlainText(KvToQString(m_definitionText));
    KvlSelectItem* item = m_statement->GetSelectItemAt(i);
    // Without an item the definition is still shown, but the name fields keep what they had.
    if (item == nullptr)
        return;
    DulString name((*item)->Name());
    // The name is shown without its quotes; StoredName puts them back where SQL needs them.
    name.RemoveQuotes('"');
    m_name->setText(KvToQString(name));
    const CString description = (*item)->Description();
    m_description->setText(KvToQString(description.IsEmpty() ? DefaultDescription(i) : description));
    m_systemName->setText(KvToQString((*item)->SystemName()));
    CString lines[3];
    SplitHeading((*item)->ColumnHeading(), lines);
    for (int line = 0; line < 3; ++line)
        m_headings[line]->setText(KvToQString(lines[line]));
}

// A typed name goes into SQL as it stands only when it is one complete
// quoted name; anything else is quoted as a token, so "x" + "y" cannot
// become an expression.
CString KvlGeneralColumnsPage::StoredName(const CString& typed, DulSelectStatement& statement)
{
    CString name = typed;
    if (IsOneQuotedName(name, '"'))
        return name;
    DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    // The first data source decides the quoting rules for the whole statement, and without one
    // both flags are 0. A host source also counts as case sensitive.
    const int host = reference != nullptr && (*reference)->DataSourceInfo().IsAS400Source();
    DulDataSource* source = reference != nullptr ? (*reference)->DataSource() : nullptr;
    const int sensitive = source != nullptr && source->IsSensitiveDataSource();
    QuoteSqlToken(name, host, sensitive || host);
    return name;
}

BOOL KvlGeneralColumnsPage::OnKillActive()
{
    const int i = ItemIndex();
    KvlSelectItem* item = m_statement->GetSelectItemAt(i);
    CString name = Trimmed(KvToCString(m_name->text()));
    if (name.IsEmpty()) {
        DulMessageBox(KvlLoadResourceString(kNameMissing), MB_OK, KvWnd(this));
        m_name->setFocus();
        return FALSE;
    }
    // The name takes its stored form before the duplicate search, so the comparison uses the same
    // form as the names in the statement.
    name = StoredName(name, *m_statement);
    const CString system = Trimmed(KvToCString(m_systemName->text()));
    if (system.IsEmpty()) {
        DulMessageBox(KvlLoadResourceString(kSystemNameMissing), MB_OK, KvWnd(this));
        // A hidden field cannot take the focus, so the message alone has to do.
        if (m_systemName->isVisible())
            m_systemName->setFocus();
        return FALSE;
    }
    CString description = KvToCString(m_description->text());
    // A default that was only displayed is not stored, so the item's description stays empty and
    // the next display derives it again. The comparison comes before trimming because the default
    // is not trimmed either.
    if (item != nullptr && (*item)->Description().IsEmpty() && description == DefaultDescription(i))
        description.Empty();
    description = Trimmed(description);
    CString heading;
    for (QLineEdit* line : m_headings) {
        const CString text = Trimmed(KvToCString(line->text()));
        // Empty lines are dropped and the others move up: "A", an empty line and "B" are stored as
        // two lines and come back in the first and second field.
        if (text.IsEmpty())
            continue;
        if (!heading.IsEmpty())
            heading += DulFormatInfo::kHeaderNewLine;
        heading += text;
    }
    // Finding the item's own index is no clash, so an unchanged name passes.
    if (const int found = m_statement->FindSelectItem(name, 0); found >= 0 && found != i) {
        CString message = KvlLoadResourceString(kNameTaken);
        message.Replace("%1", name);
        DulMessageBox(message, MB_OK, KvWnd(this));
        m_name->setFocus();
        return FALSE;
    }
    // The second argument 1 searches the system names, where the search above passes 0 for the
    // names.
    if (const int found = m_statement->FindSelectItem(system, 1); found >= 0 && found != i) {
        CString message = KvlLoadResourceString(kSystemNameTaken);
        message.Replace("%1", system);
        DulMessageBox(message, MB_OK, KvWnd(this));
        return FALSE;
    }
    if (item != nullptr) {
        (*item)->SetName(name);
        (*item)->SetSystemName(system);
        (*item)->SetDescription(description);
        // A heading typed here is marked as not generated. With hidden fields or empty lines the
        // stored heading is not overwritten from this page, and the result column is asked for its
        // default.
        if (m_attributes->ShowColumnSystemInformation() && !heading.IsEmpty()) {
            (*item)->SetColumnHeading(heading);
            (*item)->FormatInfo().SetGeneratedHeading(0);
        } else if (DulResultColumn* column = m_statement->SubQueryAt(0).SelectClause().ColumnAt(i)) {
            // A heading the user set stays; only a generated one is made again.
            column->SetDefaultHeadingText(0);
        }
    }
    return KvlPropertyPage::OnKillActive();
}

// KvlChangeLinkDialog: the window, the list of tables to change and the
// relinking of one table.
#include "KvlChangeLinkDialog.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoComboBox.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lets the user relink table references of a statement one at a time. The constructor gathers the
// references to work on, DoModal may ask before opening, and the window then shows the selected
// table's present place in four name boxes whose lists are filled on request from the catalog. A
// successful update acts on the statement at once and is logged in m_undo, which RollBack replays
// backwards. m_mode decides whether the dialog ends after an update or goes on, and m_tables holds
// what is still offered.
const unsigned kMustChangeTables = 18048;
const unsigned kLoseUpdates = 18049;
const unsigned kEndWithInvalidTables = 18051;
const unsigned kEndWithInvalidTable = 18053;
const unsigned kTableToChange = 18054;
const unsigned kTablesToChange = 18055;
const unsigned kQueryWord = 18061;

bool IsUsable(const DulTableReferenceCore* table)
{
    return table->IsValid() && !table->HasInvalidLinks();
}

CString NameOf(const DulTableReferenceCore* table)
{
    CString name;
    DulSqlError scratch;
    table->GetUserSuppliedName(name, scratch, DulTableReferenceCore::SqlNameFormat);
    return name;
}

// The typed name, an empty one standing for no name.
DulString Typed(const QComboBox* box)
{
    DulString text(KvToCString(box->currentText().trimmed()));
    if (text.IsEmpty())
        text.SetNull(TRUE);
    return text;
}

// An editable catalog box of one kind of name, which asks the dialog to
// fill it before its list drops down.
DulCatalogInfoComboBox* NameBox(QWidget* parent, int id, DulDataSource* source, DulCatalogInfoComboBox::DrawInfo kind,
                                UINT fill)
{
    auto* box = new DulCatalogInfoComboBox(parent);
    box->setObjectName(QString::number(id));
    box->setEditable(true);
    box->Initialize(source, kind, CString(), 0, 0);
    box->SetMessageHandlers(parent, fill);
    return box;
}

} // namespace

KvlChangeLinkDialog::KvlChangeLinkDialog(KvlDialogAttributes& /*attributes*/, DulSelectStatement& statement,
                                         const CString& lastQualifier, const CString& lastOwner, int table,
                                         CWnd* parent)
    : CDialog(IDD, KvWidget(parent)), m_statement(statement),
      m_lastQualifier(lastQualifier), m_lastOwner(lastOwner), m_mode(table),
      m_list(KvControl<QComboBox>(this, IDC_TABLES)), m_oneTable(KvControl<QLabel>(this, IDC_ONE_TABLE)),
      m_qualifier(NameBox(this, IDC_QUALIFIER, statement.DataSource(), DulCatalogInfoComboBox::Qualifiers,
                          kFillQualifiers)),
      m_owner(NameBox(this, IDC_OWNER, statement.DataSource(), DulCatalogInfoComboBox::Owners, kFillOwners)),
      m_table(NameBox(this, IDC_TABLE, statement.DataSource(), DulCatalogInfoComboBox::Tables, kFillTables)),
      m_member(NameBox(this, IDC_MEMBER, statement.DataSource(), DulCatalogInfoComboBox::Members, kFillMembers))
{
    auto* layout = new QVBoxLayout(this);
    auto* replace = KvControl<QGroupBox>(this, IDC_REPLACE_GROUP);
    auto* replaceLayout = new QVBoxLayout(replace);
    // Label and list share one place: ShowTables shows the label for a single table and the list
    // otherwise.
    replaceLayout->addWidget(m_oneTable);
    replaceLayout->addWidget(m_list);
    layout->addWidget(replace);
    auto* with = KvControl<QGroupBox>(this, IDC_WITH_GROUP);
    auto* form = new QFormLayout(with);
    form->addRow(KvControl<QLabel>(with, IDC_QUALIFIER_LABEL), m_qualifier);
    form->addRow(KvControl<QLabel>(with, IDC_OWNER_LABEL), m_owner);
    form->addRow(KvControl<QLabel>(with, IDC_TABLE_LABEL), m_table);
    form->addRow(KvControl<QLabel>(with, IDC_MEMBER_LABEL), m_member);
    layout->addWidget(with);
    layout->addLayout(KvButtonRow(this, {IDC_UPDATE, IDC_CLOSE, IDCANCEL, IDHELP}));
    connect(m_list, &QComboBox::currentIndexChanged, this, [this] { ShowLocation(); });
    // The tables are collected here and not in OnInitDialog, because DoModal counts them before
    // the window opens.
    CollectTables(table);
}

bool KvlChangeLinkDialog::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event)) {
        // The four fill messages have consecutive numbers, 0x054B to 0x054E, so a range test picks
        // them out; a new one has to stay inside that run.
        if (message->Message() >= kFillQualifiers && message->Message() <= kFillMembers) {
            message->SetResult(FillNames(message->Message()));
            return true;
        }
    }
    return CDialog::event(event);
}

// Each box asks for names of its own kind with the pattern %, narrowed by what is typed in the
// boxes above it, and passes null for the rest. With owner X typed and no qualifier, the table box
// asks with a null qualifier, owner X and % for the table.
int KvlChangeLinkDialog::FillNames(UINT message)
{
    const DulString all(CString("%"));
    DulString none;
    none.SetNull(TRUE);
    DataEngineReturnStatus status = Error;
    switch (message) {
    case kFillQualifiers:
        status = m_qualifier->RefreshCatalogInfo(all, none, none, none, none,
                                                 DulCatalogInfoComboBox::Qualifiers, TableTypeAll);
        break;
    case kFillOwners:
        status = m_owner->RefreshCatalogInfo(Typed(m_qualifier), all, none, none, none,
                                             DulCatalogInfoComboBox::Owners, TableTypeAll);
        break;
    case kFillTables:
        status = m_table->RefreshCatalogInfo(Typed(m_qualifier), Typed(m_owner), all, none, none,
                                             DulCatalogInfoComboBox::Tables, TableTypeTableView);
        break;
    case kFillMembers:
        status = m_member->RefreshCatalogInfo(Typed(m_qualifier), Typed(m_owner), Typed(m_table), all, none,
                                              DulCatalogInfoComboBox::Members, TableTypeAll);
        break;
    }
    return DulSucceeded(status) ? 1 : 0;
}

// Each table body once, in the order of the SELECTs and their FROM clauses.
void KvlChangeLinkDialog::CollectTables(int mode)
{
    for (int q = 0; q < m_statement.NumberOfSubQueries(); ++q) {
        const DulFromClause& from = m_statement.GetSubQueryAt(q)->FromClause();
        for (int t = 0; t < from.GetNumberOfTables(); ++t) {
            DulTableReferenceCore* table = (*from.GetTableAt(t))->TableReference().operator->();
            // The named modes are negative, so t == mode can match only for a position: mode 2
            // takes the third table of the first SELECT's FROM clause and nothing else.
            const bool wanted = mode == kAllTables || (mode == kInvalidTables && !IsUsable(table)) ||
                                (q == 0 && t == mode);
            // Pointers are compared, not names, so two separate references to a table of the same
            // name both stay in the list.
            if (wanted && std::find(m_tables.begin(), m_tables.end(), table) == m_tables.end())
                m_tables.push_back(table);
        }
    }
}

INT_PTR KvlChangeLinkDialog::DoModal()
{
    // Refusing returns before the window opens, with m_tables untouched, so HasInvalidTables still
    // gives 1 to the caller.
    if (m_mode == kInvalidTables && !m_tables.empty()) {
        CString text = builder_texts::Text(kMustChangeTables, CString(std::to_string(m_tables.size()).c_str()));
        text.Replace("%2", builder_texts::Text(kQueryWord));
        if (DulMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return IDCANCEL;
    }
    return CDialog::DoModal();
}

BOOL KvlChangeLinkDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowTables();
    m_table->setFocus();
    return FALSE;
}

void KvlChangeLinkDialog::ShowTables()
{
    const bool one = m_tables.size() == 1;
    // Filling the list would otherwise run ShowLocation through currentIndexChanged while rows are
    // still being added.
    m_list->blockSignals(true);
    m_list->clear();
    for (DulTableReferenceCore* table : m_tables)
        m_list->addItem(KvToQString(NameOf(table)));
    m_list->blockSignals(false);
    m_list->setVisible(!one);
    m_oneTable->setVisible(one);
    if (one)
        m_oneTable->setText(KvToQString(NameOf(m_tables.front())));
    const CString count(std::to_string(m_tables.size()).c_str());
    GetDlgItem<QGroupBox>(IDC_REPLACE_GROUP)
        ->setTitle(KvToQString(one ? builder_texts::Text(kTableToChange) : builder_texts::Text(kTablesToChange, count)));
    m_list->setCurrentIndex(m_tables.empty() ? -1 : 0);
    // Called directly, because the first row added is already current and setting index 0 may then
    // send no signal.
    ShowLocation();
}

// With one table the list is hidden and row 0 is taken. Otherwise a list without a current row
// gives null, which the callers test for.
DulTableReferenceCore* KvlChangeLinkDialog::Selected() const
{
    const int row = m_tables.size() == 1 ? 0 : m_list->currentIndex();
    return row < 0 || row >= static_cast<int>(m_tables.size()) ? nullptr : m_tables[row];
}

void KvlChangeLinkDialog::ShowLocation()
{
    const DulTableReferenceCore* table = Selected();
    if (table == nullptr)
        return;
    // The last used qualifier and owner win over the table's own, so a run of tables can be sent
    // to the same place without retyping. Name and member come from the table itself.
    m_qualifier->setEditText(KvToQString(m_lastQualifier.IsEmpty() ? *table->GetQualifier() : m_lastQualifier));
    m_owner->setEditText(KvToQString(m_lastOwner.IsEmpty() ? *table->GetOwner() : m_lastOwner));
    m_table->setEditText(KvToQString(*table->GetTableName()));
    m_member->setEditText(KvToQString(*table->GetMember()));
}

BOOL KvlChangeLinkDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam & 0xFFFF) {
    case IDC_UPDATE: OnUpdate(); return TRUE;
    case IDC_CLOSE: OnClose(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

// A relink that fails leaves the table where it was (the reference restores
// itself) and says why.
void KvlChangeLinkDialog::OnUpdate()
{
    DulTableReferenceCore* table = Selected();
    if (table == nullptr || m_table->currentText().trimmed().isEmpty())
        return;
    // Taken before ChangeLink, which replaces these names, but stored in m_undo only once the
    // relink has succeeded.
    Undo undo{table, *table->GetQualifier(), *table->GetOwner(), *table->GetTableName(), *table->GetMember()};
    DulString none;
    none.SetNull(TRUE);
    DulSqlError error;
    if (table->ChangeLink(Typed(m_qualifier), Typed(m_owner), Typed(m_table), Typed(m_member), none, error) !=
        DulSqlReference::Valid) {
        CString text;
        error.Message(text);
        if (error.DetailCode() != DulSqlError::ConnectCancelledByUser)
            DulMessageBox(text, MB_OK, KvWnd(this));
        return;
    }
    m_undo.push_back(undo);
    m_lastQualifier = KvToCString(m_qualifier->currentText().trimmed());
    m_lastOwner = KvToCString(m_owner->currentText().trimmed());
    // A single table, or the last invalid one, ends the dialog here; m_tables is emptied first so
    // that HasInvalidTables gives 0 afterwards. With three invalid tables, the first update goes
    // past this, drops its table and shows the other two. In the all-tables mode the list stays
    // whole, and a table may be changed again.
    if (m_mode != kInvalidTables || m_tables.size() == 1) {
        if (m_mode != kAllTables) {
            m_tables.clear();
            EndDialog(IDOK);
            return;
        }
    }
    if (m_mode == kInvalidTables)
        m_tables.erase(std::find(m_tables.begin(), m_tables.end(), table));
    ShowTables();
}

// True lets the dialog end: either no invalid table is left, or the user agreed to leave some.
bool KvlChangeLinkDialog::ConfirmInvalidLeft()
{
    if (!HasInvalidTables())
        return true;
    const CString count(std::to_string(m_tables.size()).c_str());
    const CString text = m_tables.size() == 1 ? builder_texts::Text(kEndWithInvalidTable, count)
                                              : builder_texts::Text(kEndWithInvalidTables, count);
    return DulMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION, KvWnd(this)) == IDYES;
}

void KvlChangeLinkDialog::OnClose()
{
    if (!ConfirmInvalidLeft())
        return;
    if (HasInvalidTables())
        RollBack();
    m_undo.clear();
    EndDialog(IDOK);
}

// Up to two questions come before the dialog ends: one for invalid tables left, one for updates
// that would be lost. Any answer but Yes keeps the window open with nothing undone.
void KvlChangeLinkDialog::OnCancel()
{
    if (!ConfirmInvalidLeft())
        return;
    if (!m_undo.empty() && DulMessageBox(builder_texts::Text(kLoseUpdates), MB_YESNO | MB_ICONEXCLAMATION,
                                         KvWnd(this)) != IDYES)
        return;
    RollBack();
    EndDialog(IDCANCEL);
}

// Newest change first, so a table changed twice ends where it began.
void KvlChangeLinkDialog::RollBack()
{
    // Say a table went from A to B to C: the entries hold A, then B. Replayed from the back they
    // set B and then A; from the front the table would end at B.
    for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo) {
        DulSqlError error;
        DulString none;
        none.SetNull(TRUE);
        undo->table->ChangeLink(undo->qualifier, undo->owner, undo->name, undo->member, none, error);
    }
    m_undo.clear();
}

// In the other modes m_tables may hold usable tables, so a filled list counts only in the invalid
// mode. RepairLinks reads this after the dialog has ended.
int KvlChangeLinkDialog::HasInvalidTables() const
{
    return m_mode == kInvalidTables && !m_tables.empty() ? 1 : 0;
}

// KvlChangeLinkDialog: the window, its fields per kind of source, the list
// of tables to change, and Close and Cancel.
#include "KvlChangeLinkDialog.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoComboBox.h"
#include "DulDataSource.h"
#include "DulDataSourceInfo.h"
#include "DulMessageBox.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlShowCommonHelp.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Points tables of a statement at another place: a different qualifier or file, owner, name or
// member. The constructor collects the tables concerned, DoModal finds out the kind of data source
// before the window exists, and OnInitDialog arranges and fills the fields accordingly. The row
// shown and a flag for typed but unsaved input decide whether a change must be offered before
// moving on. Changes go into the statement at once, with their old places on an undo list, so
// Cancel, or Close with invalid tables left, can put them back.
const unsigned kMustChangeTables = 18048;
const unsigned kLoseUpdates = 18049;
const unsigned kCancelCaption = 18050;
const unsigned kEndWithInvalidTables = 18051;
const unsigned kEndCaption = 18052;
const unsigned kEndWithInvalidTable = 18053;
const unsigned kTableToChange = 18054;
const unsigned kTablesToChange = 18055;
const unsigned kOneTableButton = 18058;
const unsigned kViewWord = 18060;
const unsigned kQueryWord = 18061;
// In this mode the messages call the statement a view; in the other modes they call it a query.
const int kDataViewMode = 1;
const int kNameTabStop = 110;

// Both tests are needed: a reference counts as usable only if it is valid itself and has no
// invalid links.
bool IsUsable(const DulTableReferenceCore* table)
{
    return table->IsValid() && !table->HasInvalidLinks();
}

CString NameOf(const DulTableReference& table)
{
    CString name;
    DulSqlError scratch;
    table->GetUserSuppliedName(name, scratch, DulTableReferenceCore::SqlNameFormat);
    return name;
}

CString Count(size_t count)
{
    // The builder texts take their inserts as strings, so counts are turned into text here.
    return CString(std::to_string(count).c_str());
}

// An editable catalog box of one kind of name, which asks the dialog to
// fill it before its list drops down.
DulCatalogInfoComboBox* NameBox(QWidget* parent, int id, DulDataSource* source, DulCatalogInfoComboBox::DrawInfo kind,
                                UINT fill)
{
    // The parent owns the box through Qt, so nothing deletes it here. It is also the window that
    // receives the fill message, which event() answers.
    auto* box = new DulCatalogInfoComboBox(parent);
    box->setObjectName(QString::number(id));
    box->setEditable(true);
    box->Initialize(source, kind, builder_texts::Text(builder_texts::kNullText), 0, 0);
    box->SetMessageHandlers(parent, fill);
    return box;
}

} // namespace

// The table argument is either one of the two modes, all tables or invalid tables, or the index of
// a single table in the first SELECT. The controls are created in the initialisers, so the body
// can arrange them straight away. Attributes and statement are kept by reference and must outlive
// the dialog.
KvlChangeLinkDialog::KvlChangeLinkDialog(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                         const CString& lastQualifier, const CString& lastOwner, int table,
                                         CWnd* parent)
    : CDialog(IDD, KvWidget(parent)), m_attributes(attributes), m_statement(statement),
      m_lastQualifier(lastQualifier), m_lastOwner(lastOwner), m_mode(table),
      m_objectWord(builder_texts::Text(attributes.Mode() == kDataViewMode ? kViewWord : kQueryWord)),
      m_list(KvControl<QComboBox>(this, IDC_TABLES)), m_oneTable(KvControl<QLabel>(this, IDC_ONE_TABLE)),
      m_qualifier(NameBox(this, IDC_QUALIFIER, statement.DataSource(), DulCatalogInfoComboBox::Qualifiers,
                          kFillQualifiers)),
      m_host(KvControl<QLineEdit>(this, IDC_HOST_SYSTEM)), m_pcFile(KvControl<QLineEdit>(this, IDC_PC_FILE)),
      m_browse(KvControl<QPushButton>(this, IDC_BROWSE)),
      m_owner(NameBox(this, IDC_OWNER, statement.DataSource(), DulCatalogInfoComboBox::Owners, kFillOwners)),
      m_table(NameBox(this, IDC_TABLE, statement.DataSource(), DulCatalogInfoComboBox::Tables, kFillTables)),
      m_member(NameBox(this, IDC_MEMBER, statement.DataSource(), DulCatalogInfoComboBox::Members, kFillMembers))
{
    auto* layout = new QVBoxLayout(this);
    auto* replace = KvControl<QGroupBox>(this, IDC_REPLACE_GROUP);
    auto* replaceLayout = new QVBoxLayout(replace);
    replaceLayout->addWidget(m_oneTable);
    replaceLayout->addWidget(m_list);
    // The one table's name is shown as written: its ampersands are doubled
    // and, having a buddy, the label takes none of them as an access key.
    m_oneTable->setBuddy(m_list);
    layout->addWidget(replace);
    auto* with = KvControl<QGroupBox>(this, IDC_WITH_GROUP);
    m_form = new QFormLayout(with);
    // The system name comes from the data source and is shown for information, so it cannot be
    // edited.
    m_host->setReadOnly(true);
    // Room for a path or a long name without scrolling at once.
    m_pcFile->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    m_table->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    // Qualifier box, host name and file path with its browse button share one form row.
    // ArrangeFields shows the one that suits the data source and hides the others.
    auto* place = new QHBoxLayout;
    place->addWidget(m_qualifier, 1);
    place->addWidget(m_host, 1);
    place->addWidget(m_pcFile, 1);
    place->addWidget(m_browse);
    m_form->addRow(KvControl<QLabel>(with, IDC_QUALIFIER_LABEL), place);
    m_form->addRow(KvControl<QLabel>(with, IDC_OWNER_LABEL), m_owner);
    m_form->addRow(KvControl<QLabel>(with, IDC_TABLE_LABEL), m_table);
    m_form->addRow(KvControl<QLabel>(with, IDC_MEMBER_LABEL), m_member);
    layout->addWidget(with);
    layout->addLayout(KvButtonRow(this, {IDC_UPDATE, IDC_CLOSE, IDCANCEL, IDHELP}));
    for (DulCatalogInfoComboBox* box : {m_qualifier, m_owner, m_table, m_member}) {
        const int stop = kNameTabStop;
        box->SetTabStops(1, &stop);
        connect(box, &QComboBox::activated, this, [this, box] { OnChosen(box); });
        // The table box is left out because typing in it has a handler of its own. Qt emits
        // textEdited for the user's typing and not for text set in code, so filling the fields in
        // ShowLocation does not mark them as pending.
        if (box != m_table)
            connect(box->lineEdit(), &QLineEdit::textEdited, this, [this] { m_pending = true; });
    }
    connect(m_table->lineEdit(), &QLineEdit::textEdited, this, [this] { OnTableTyped(); });
    connect(m_pcFile, &QLineEdit::textEdited, this, [this] { m_pending = true; });
    connect(m_list, &QComboBox::currentIndexChanged, this, [this](int row) {
        // A place typed for the table shown before is offered first; a
        // refusal to save the names keeps that table selected.
        if (m_shownRow >= 0 && row != m_shownRow && !ApplyPending(m_shownRow)) {
            // Going back to the old row would call this same handler again, so the list's signals
            // are off while the index is restored.
            m_list->blockSignals(true);
            m_list->setCurrentIndex(m_shownRow);
            m_list->blockSignals(false);
            return;
        }
        ShowLocation();
    });
    CollectTables(table);
}

bool KvlChangeLinkDialog::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event)) {
        // The four fill messages are recognised as one range, so their values must stay
        // consecutive, with qualifiers first and members last.
        if (message->Message() >= kFillQualifiers && message->Message() <= kFillMembers) {
            message->SetResult(FillNames(message->Message()));
            return true;
        }
    }
    return CDialog::event(event);
}

// Each table body once, in the order of the SELECTs and their FROM clauses.
void KvlChangeLinkDialog::CollectTables(int mode)
{
    for (int q = 0; q < m_statement.NumberOfSubQueries(); ++q) {
        const DulFromClause& from = m_statement.GetSubQueryAt(q)->FromClause();
        for (int t = 0; t < from.GetNumberOfTables(); ++t) {
            const DulTableReference& table = (*from.GetTableAt(t))->TableReference();
            // Any other mode is a table index and counts in the first SELECT only: mode 2 takes
            // its third table and nothing from later SELECTs. The two named modes must therefore
            // not have the value of a real index.
            const bool wanted = mode == kAllTables || (mode == kInvalidTables && !IsUsable(table.Body())) ||
                                (q == 0 && t == mode);
            // References are compared by the body they share. A table used in several SELECTs
            // through one body is then listed, and changed, just once.
            const auto same = [&table](const DulTableReference& held) { return held.Body() == table.Body(); };
            if (wanted && std::none_of(m_tables.begin(), m_tables.end(), same))
                m_tables.push_back(table);
        }
    }
}

// Settles everything the window needs before it is created: kind of source, terms and system name.
// OnInitDialog relies on these, so the dialog has to be started through this method.
INT_PTR KvlChangeLinkDialog::DoModal()
{
    DulDataSource* source = nullptr;
    if (GetSelectDataSource(&m_statement, source)) {
        DulDataSourceInfo info;
        DulSqlError error;
        // If the source cannot be described, its message is shown and the caller gets IDCANCEL
        // without a window having opened.
        if (!info.Initialize(source, error)) {
            CString text;
            error.Message(text);
            DulMessageBox(text, MB_OK);
            return IDCANCEL;
        }
        m_display = info.IsPcSource() ? PcFile : info.IsAS400Source() ? HostSystem : OtherSource;
        const CString terms[] = {info.QualifierTerm(), info.OwnerTerm(), info.TableTerm(), info.MemberTerm()};
        // The order is qualifier, owner, table, member; SetTerms pairs the terms with its labels
        // by the same index.
        std::copy(std::begin(terms), std::end(terms), m_terms);
        source->GetKestrovaOdbcSystem(m_hostSystem);
    } else {
        // A missing data source does not end the call: the dialog still opens, and OnInitDialog
        // reduces it to its closing buttons.
        m_openFailed = true;
    }
    if (m_mode == kInvalidTables && !m_tables.empty()) {
        CString text = builder_texts::Text(kMustChangeTables, Count(m_tables.size()));
        // The number of tables goes in through Text, while the second placeholder is replaced by
        // hand with the word for view or query.
        text.Replace("%2", m_objectWord);
        if (DulMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return IDCANCEL;
    }
    return CDialog::DoModal();
}

BOOL KvlChangeLinkDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without the statement's data source the dialog stays empty: only
    // Close and Cancel do anything.
    if (m_openFailed) {
        // With the list empty, HasInvalidTables gives 0, so Close and Cancel do not ask about
        // tables the user had no way to change.
        m_tables.clear();
        GetDlgItem<QGroupBox>(IDC_WITH_GROUP)->setEnabled(false);
        GetDlgItem<QPushButton>(IDC_UPDATE)->setEnabled(false);
        return TRUE;
    }
    m_host->setText(KvToQString(m_hostSystem));
    SetTerms();
    ShowTables();
    ArrangeFields();
    if (auto* update = GetDlgItem<QPushButton>(IDC_UPDATE))
        update->setDefault(true);
    // The focus goes to the first field that can be edited. For a host system that is the owner,
    // since the system name above it is read-only.
    QWidget* focus = m_display == HostSystem ? static_cast<QWidget*>(m_owner)
                     : m_display == PcFile   ? static_cast<QWidget*>(m_pcFile)
                                             : static_cast<QWidget*>(m_qualifier);
    focus->setFocus();
    // FALSE tells the dialog framework that the focus has already been set; TRUE would let it
    // choose the first control.
    return FALSE;
}

// A source without a term of its own keeps the template's label.
void KvlChangeLinkDialog::SetTerms()
{
    const int labels[] = {IDC_QUALIFIER_LABEL, IDC_OWNER_LABEL, IDC_TABLE_LABEL, IDC_MEMBER_LABEL};
    for (int i = 0; i < 4; ++i)
        if (!m_terms[i].IsEmpty())
            SetDlgItemText(labels[i], KvToQString(m_terms[i]));
}

void KvlChangeLinkDialog::ArrangeFields()
{
    // Members apply only to a host system, and there only if the attributes ask for them.
    const bool members = m_display == HostSystem && m_attributes.UseMembers();
    m_qualifier->setVisible(m_display == OtherSource);
    m_host->setVisible(m_display == HostSystem);
    m_pcFile->setVisible(m_display == PcFile);
    m_browse->setVisible(m_display == PcFile);
    // The row's label belongs to whichever field is in use, so its access key must lead to the
    // path field when the qualifier box is hidden.
    if (auto* label = GetDlgItem<QLabel>(IDC_QUALIFIER_LABEL))
        label->setBuddy(m_display == PcFile ? static_cast<QWidget*>(m_pcFile) : m_qualifier);
    // Hiding the whole form row takes the label away together with its field.
    m_form->setRowVisible(m_owner, m_display != PcFile);
    m_form->setRowVisible(m_member, members);
    adjustSize();
}

void KvlChangeLinkDialog::ShowTables()
{
    const bool one = m_tables.size() == 1;
    // Clearing and refilling would fire the index handler with rows that do not match the tables
    // yet. Signals are off meanwhile, and ShowLocation is called once at the end.
    m_list->blockSignals(true);
    m_list->clear();
    for (const DulTableReference& table : m_tables)
        m_list->addItem(KvToQString(NameOf(table)));
    m_list->setCurrentIndex(m_tables.empty() ? -1 : 0);
    m_list->blockSignals(false);
    m_list->setVisible(!one);
    m_oneTable->setVisible(one);
    // A single table is shown in a label instead of the list. Doubling keeps the character
    // visible: A&B is set as A&&B and appears as A&B.
    if (one)
        m_oneTable->setText(KvToQString(NameOf(m_tables.front())).replace('&', "&&"));
    GetDlgItem<QGroupBox>(IDC_REPLACE_GROUP)
        ->setTitle(KvToQString(one ? builder_texts::Text(kTableToChange)
                                   : builder_texts::Text(kTablesToChange, Count(m_tables.size()))));
    if (one) {
        GetDlgItem<QPushButton>(IDC_UPDATE)->setText(KvToQString(builder_texts::Text(kOneTableButton)));
        GetDlgItem<QPushButton>(IDC_CLOSE)->setVisible(false);
    }
    ShowLocation();
}

int KvlChangeLinkDialog::SelectedRow() const
{
    // With one table the list is hidden and row 0 is taken directly. Anything outside the
    // collected tables gives -1, so a result of 0 or more can be used as an index.
    const int row = m_tables.size() == 1 ? 0 : m_list->currentIndex();
    return row < 0 || row >= static_cast<int>(m_tables.size()) ? -1 : row;
}

void KvlChangeLinkDialog::ShowLocation()
{
    // The row and the cleared flag go together: from here on the fields show this table's place,
    // and nothing typed is waiting to be saved.
    m_shownRow = SelectedRow();
    m_pending = false;
    if (m_shownRow < 0)
        return;
    const DulTableReferenceCore* table = m_tables[m_shownRow].Body();
    // The place used last takes priority over the table's own, so several tables moved to the same
    // place need it typed only once. The owner below follows the same rule, while member and table
    // name come from the table itself.
    const QString qualifier = KvToQString(m_lastQualifier.IsEmpty() ? *table->GetQualifier() : m_lastQualifier);
    if (m_display == PcFile)
        m_pcFile->setText(qualifier);
    else if (m_display == OtherSource)
        m_qualifier->setEditText(qualifier);
    m_owner->setEditText(KvToQString(m_lastOwner.IsEmpty() ? *table->GetOwner() : m_lastOwner));
    const bool members = m_display == HostSystem && m_attributes.UseMembers();
    m_member->setEditText(members ? KvToQString(*table->GetMember()) : QString());
    m_table->setEditText(KvToQString(*table->GetTableName()));
}

BOOL KvlChangeLinkDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam & 0xFFFF) {
    case IDC_UPDATE: OnUpdate(); return TRUE;
    case IDC_CLOSE: OnClose(); return TRUE;
    case IDC_BROWSE: OnBrowse(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void KvlChangeLinkDialog::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}

bool KvlChangeLinkDialog::ConfirmInvalidLeft()
{
    // Returns true when closing may go on. If no invalid table is left this happens without a
    // question; otherwise only Yes allows it.
    if (!HasInvalidTables())
        return true;
    const CString text = m_tables.size() == 1 ? builder_texts::Text(kEndWithInvalidTable, Count(1))
                                              : builder_texts::Text(kEndWithInvalidTables, Count(m_tables.size()));
    return DulMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION, KvWnd(this), builder_texts::Text(kEndCaption)) ==
           IDYES;
}

void KvlChangeLinkDialog::OnClose()
{
    // Typed input is offered first, because saving it may mend the last invalid table and make the
    // question needless. A refusal of either step keeps the dialog open.
    if (!ApplyPending(SelectedRow()) || !ConfirmInvalidLeft())
        return;
    // A statement with invalid tables left is not kept half changed: all changes made here are
    // undone, although the dialog still ends with IDOK.
    if (HasInvalidTables())
        RollBack();
    m_undo.clear();
    EndDialog(IDOK);
}

void KvlChangeLinkDialog::OnCancel()
{
    if (!ConfirmInvalidLeft())
        return;
    // The second question comes only if there are changes to lose. Answering No to either one
    // keeps the dialog open with the changes still in place.
    if (!m_undo.empty() && DulMessageBox(builder_texts::Text(kLoseUpdates), MB_YESNO | MB_ICONEXCLAMATION,
                                         KvWnd(this), builder_texts::Text(kCancelCaption)) != IDYES)
        return;
    RollBack();
    EndDialog(IDCANCEL);
}

// Newest change first, so a table changed twice ends where it began.
void KvlChangeLinkDialog::RollBack()
{
    // A table moved from A to B and then to C has left the entries A and B. Walking backwards sets
    // B first and A last; walking forwards would end at B.
    for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo) {
        DulSqlError error;
        DulString none;
        none.SetNull(TRUE);
        undo->table->ChangeLink(undo->qualifier, undo->owner, undo->name, undo->member, none, error);
    }
    // The entries have been used, so a second call finds nothing to undo.
    m_undo.clear();
}

int KvlChangeLinkDialog::HasInvalidTables() const
{
    // In this mode the tables still held are the ones left to change, so a non-empty list is the
    // answer. In the other modes the list may hold valid tables and does not count.
    return m_mode == kInvalidTables && !m_tables.empty() ? 1 : 0;
}

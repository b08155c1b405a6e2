// KvlTablesPage: naming a table (the catalog combos, the path of a PC file
// source) and the commands on the added tables: Add, Remove, the moves,
// Change Link and Properties.
#include "KvlTablesPage.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoComboBox.h"
#include "DulDataSource.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlChangeLinkDialog.h"
#include "KvlDialogAttributes.h"
#include "KvlPropertySheet.h"
#include "KvlQueryListCtrl.h"
#include "KvlSubQuery.h"
#include "KvlTableGrid.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Turns what the user types, picks or browses into a table of the first SELECT, and changes, moves
// or removes the tables already there. Which name parts count depends on m_sourceKind: a PC file
// source takes its qualifier from the path, another ODBC source from the qualifier combo, and
// members belong to an own-driver source. Grid row and FROM clause index are the same number, so
// each command changes both at the same place. Add, Remove and a move then reapply the FROM clause
// and refresh the join list through OnSelchangeAddedTables.
const unsigned kAllFilesFilter = 18003;
const unsigned kBrowseTitle = 18004;
const unsigned kNotAllJoined = 18041;
const unsigned kConfirmChangeLink = 18043;
const unsigned kJoinsBecomeInvalid = 19022;

// A null text stands for a name part that was not given, as distinct from an empty text;
// OnFillCombo passes both kinds to the catalog.
DulString NullString()
{
    DulString text;
    text.SetNull(TRUE);
    return text;
}

// A name typed or picked: blanks at both ends go, an empty one is null
// (unless it is the table's), and it is quoted for the data source. A name
// with a percent sign is a pattern, which the catalog would resolve to some
// table: it goes to the model as typed, which refuses it.
DulString EnteredName(const CString& text, DulDataSource* source, bool mayBeNull = true)
{
    CString name = text;
    name.TrimLeft();
    name.TrimRight();
    if (name.IsEmpty() && mayBeNull)
        return NullString();
    if (!name.IsEmpty() && name.Find('%') < 0)
        QuoteAS400Name(name, source);
    return DulString(name);
}

// A filter argument: the text, null when it is empty.
DulString Filter(const CString& text)
{
    return text.IsEmpty() ? NullString() : DulString(text);
}

} // namespace

int KvlTablesPage::OnFillCombo(UINT message)
{
    // The filters below are read from the members, so the controls must be copied into them first.
    if (!UpdateData(TRUE))
        return 0;
    BeginWaiting();
    const DulString empty(CString(""));
    const DulString none = NullString();
    // The combo's own text filters its list when it holds a percent sign: "AB%" is passed as it
    // is, while "ABC" becomes "%" and lists every name.
    auto pattern = [](const CString& text) { return DulString(text.Find('%') >= 0 ? text : CString("%")); };
    DulCatalogInfoComboBox* box = nullptr;
    // An unknown message keeps this value and a null box, so it returns 0 without an error
    // message.
    DataEngineReturnStatus status = Error;
    switch (message) {
    case WM_FILL_QUALIFIERS:
        box = m_qualifierBox;
        status = box->RefreshCatalogInfo(pattern(m_qualifier), empty, empty, none, none,
                                         DulCatalogInfoComboBox::Qualifiers, TableTypeTableView);
        break;
    case WM_FILL_OWNERS:
        box = m_ownerBox;
        status = box->RefreshCatalogInfo(empty, pattern(m_owner), empty, none, none, DulCatalogInfoComboBox::Owners,
                                         TableTypeTableView);
        break;
    case WM_FILL_TABLES: {
        box = m_tableBox;
        const CString qualifier = m_sourceKind == OtherOdbcSource ? m_qualifier
                                  : m_sourceKind == PcFileSource   ? PathText()
                                                                   : CString();
        CString owner = m_sourceKind == PcFileSource ? CString() : m_owner;
        // Oracle keeps unquoted names in upper case, so an owner typed in lower case would find no
        // tables.
        if (box->DataSource() != nullptr && box->DataSource()->IsOracleOdbcDataSource())
            owner.MakeUpper();
        status = box->RefreshCatalogInfo(Filter(qualifier), Filter(owner), pattern(m_table), none, none,
                                         DulCatalogInfoComboBox::Tables, DulTableReference::ValidateTableType());
        break;
    }
    case WM_FILL_MEMBERS:
        box = m_memberBox;
        status = box->RefreshCatalogInfo(none, Filter(m_owner), DulString(m_table), pattern(m_member), none,
                                         DulCatalogInfoComboBox::Members, TableTypeTableView);
        break;
    default:
        break;
    }
    EndWaiting();
    if (status == Success || status == SuccessWithInfo)
        return 1;
    // A user who cancelled the connection gets no error message; the list is simply not filled.
    if (status != ConnectCancelled && box != nullptr && box->DataSource() != nullptr)
        ShowDataSourceError(*box->DataSource(), KvWnd(this));
    return 0;
}

void KvlTablesPage::OnEditupdateTable()
{
    // A member belongs to the table named before, so any change of the table's name clears it. Add
    // and the member box are usable while a table is named.
    m_memberBox->setEditText(QString());
    const bool named = !m_tableBox->currentText().isEmpty();
    GetDlgItem(IDC_MEMBER_LABEL)->setEnabled(named);
    m_memberBox->setEnabled(named);
    auto* add = GetDlgItem<QPushButton>(IDC_ADD);
    add->setEnabled(named);
    add->setDefault(named);
}

// OnAdd disables the Add button before it tries the table, so after a refusal a change to the
// owner or member alone must be able to enable it again.
void KvlTablesPage::OnEditupdateMember()
{
    if (!m_tableBox->currentText().isEmpty())
        GetDlgItem(IDC_ADD)->setEnabled(true);
}

void KvlTablesPage::OnSelchangeCombo(int id)
{
    auto* box = dynamic_cast<DulCatalogInfoComboBox*>(GetDlgItem(id));
    if (box == nullptr || box->currentIndex() < 0)
        return;
    CString name;
    box->GetNameAt(box->currentIndex(), name);
    CString& field = id == IDC_QUALIFIER ? m_qualifier : id == IDC_OWNER ? m_owner : id == IDC_TABLE ? m_table : m_member;
    field = name;
    // The text is set before the handlers below run, because they read the table's name from the
    // combo and not from m_table.
    box->setEditText(KvToQString(name));
    if (id == IDC_OWNER)
        OnEditupdateMember();
    else if (id == IDC_TABLE)
        OnEditupdateTable();
    else if (id == IDC_MEMBER)
        GetDlgItem<QPushButton>(IDC_ADD)->setDefault(true);
}

void KvlTablesPage::OnBrowsePc()
{
    DulDataSource* source = m_tableBox->DataSource();
    CString extensions, directory;
    if (source == nullptr || !source->IsPcDataSource(extensions, directory))
        return;
    // The file filter in Qt's form: "description (patterns);;All Files (*)".
    QString filter = KvToQString(source->DataSourceDescription());
    // The patterns are the second part between bars, with blanks for semicolons:
    // "Text|*.txt;*.csv" gives "*.txt *.csv". With the description "Text" the filter becomes "Text
    // (*.txt *.csv)".
    const QString patterns = KvToQString(extensions).section('|', 1, 1).replace(';', ' ');
    filter = (filter.isEmpty() ? patterns : filter) + " (" + patterns + ")";
    const QString all = KvToQString(builder_texts::Text(kAllFilesFilter)).section('|', 0, 0);
    QString start = m_path->text();
    // For a database file the path names the file itself, so the dialog starts in its folder:
    // "/data/sales.mdb" gives "/data".
    if (start.toUpper().contains(".MDB"))
        start = start.left(start.lastIndexOf('/'));
    if (start.isEmpty())
        start = KvToQString(directory);
    QFileDialog dialog(this, KvToQString(builder_texts::Text(kBrowseTitle)), start, filter + ";;" + all);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    TakeBrowsedPath(KvToCString(dialog.selectedFiles().front()));
}

// A database file (Access, Excel) is the qualifier and its tables are listed;
// any other file is the table in its folder. Names keep their case.
void KvlTablesPage::TakeBrowsedPath(const CString& path)
{
    CString upper = path;
    upper.MakeUpper();
    if (upper.Find(".MDB") >= 0 || upper.Find(".XLS") >= 0) {
        m_qualifier = path;
        m_table.Empty();
    } else {
        // "/data/orders.txt" gives the table "orders.txt" and the qualifier "/data". Without a
        // slash the index is -1, so the whole path is the table and the qualifier is empty.
        const int slash = path.ReverseFind('/');
        m_table = path.Mid(slash + 1);
        m_qualifier = slash >= 0 ? path.Left(slash) : CString();
    }
    m_path->setText(KvToQString(m_qualifier));
    m_tableBox->setEditText(KvToQString(m_table));
    m_tableBox->setFocus();
    // Called last because it enables Add from the text now in the table combo; for a database file
    // that text is empty, and Add waits until a table is picked.
    OnEditupdateTable();
}

void KvlTablesPage::OnAdd()
{
    if (!UpdateData(TRUE))
        return;
    BeginWaiting();
    GetDlgItem(IDC_ADD)->setEnabled(false);
    m_tableBox->setFocus();
    DulDataSource* source = m_tableBox->DataSource();
    const CString qualifierText = m_sourceKind == PcFileSource      ? PathText()
                                  : m_sourceKind == OtherOdbcSource ? KvToCString(m_qualifierBox->currentText())
                                                                    : CString();
    // The parts a source kind does not use are passed as null: no owner for a PC file source, no
    // member except for an own-driver source.
    const DulString qualifier = EnteredName(qualifierText, source);
    const DulString owner =
        m_sourceKind == PcFileSource ? NullString() : EnteredName(KvToCString(m_ownerBox->currentText()), source);
    const DulString table = EnteredName(KvToCString(m_tableBox->currentText()), source, false);
    const DulString member = m_sourceKind == OwnDriverSource
                                 ? EnteredName(KvToCString(m_memberBox->currentText()), source)
                                 : NullString();
    // One position serves the FROM clause, the join type and the grid row, so it is taken before
    // any of them changes.
    const int position = InsertIndex(*m_grid);
    KvlSubQuery& query = m_statement.SubQueryAt(0);
    DulFromClause& from = query.FromClause();
    CString alias;
    DulSqlError* error = from.AddTable(source != nullptr ? source->DataSourceName() : CString(), qualifier, owner,
                                       table, member, NullString(), CString(), alias, position);
    // Nothing has been added to the grid yet, so a refused table just ends the command. The typed
    // names stay in the combos to be corrected.
    if (error != nullptr && error->HasError()) {
        EndWaiting();
        ShowError(*error, KvWnd(this));
        return;
    }
    from.InsertJoinType(DulJoinList::InnerJoin, position);
    int added = 0;
    // A FALSE answer brings a notice and does not undo the Add: the table stays, and the user can
    // write its conditions in the join list.
    if (!AddDefaultJoins(added))
        DulMessageBox(builder_texts::Text(kNotAllJoined), MB_OK | MB_ICONINFORMATION, KvWnd(this));
    SetModified(TRUE);
    // The row is built from the FROM clause, so the table and its join type must already be in
    // place.
    GetListItemText(position);
    m_grid->clearSelection();
    m_grid->SelectRow(position);
    OnSelchangeAddedTables();
    // The table and member are cleared for the next entry, while the qualifier and owner stay, so
    // that several tables of one owner can be added in a row.
    m_tableBox->setEditText(QString());
    m_table.Empty();
    m_memberBox->setEditText(QString());
    m_memberBox->ResetContent();
    m_memberBox->setEnabled(false);
    GetDlgItem(IDC_MEMBER_LABEL)->setEnabled(false);
    GetDlgItem(IDC_ADD)->setEnabled(false);
    ReapplyFromClause();
    if (KvlPropertySheet* sheet = BuilderSheet())
        sheet->ValidatePages();
    EndWaiting();
}

void KvlTablesPage::OnRemove()
{
    const int table = SelectedTable();
    if (table < 0)
        return;
    DulFromClause& from = m_statement.SubQueryAt(0).FromClause();
    from.RemoveTableAt(table);
    m_grid->removeRow(table);
    SetModified(TRUE);
    CommitJoinLists();
    ReapplyFromClause();
    const int rows = m_grid->rowCount();
    // The first table has no join type.
    if (table == 0 && rows > 0)
        m_grid->ShowJoinType(0, DulJoinList::NoJoin);
    if (rows > 0) {
        // The table that moved up into the gap is selected, or the new last one: removing index 1
        // of four selects 1, removing index 3 selects 2.
        const int select = std::min(table, rows - 1);
        m_grid->setCurrentCell(select, 1, QItemSelectionModel::NoUpdate);
        m_grid->SelectRow(select);
    }
    // Runs even when no table is left, so that the join list is emptied and the buttons are
    // disabled.
    OnSelchangeAddedTables();
    if (KvlPropertySheet* sheet = BuilderSheet())
        sheet->ValidatePages();
}

// Sends the message of a move made in the grid, so that both ways ask the same question and change
// the statement alike. The source is in the low 16 bits and the target in the high ones: moving
// table 3 up sends 3 and 2, which is 131075.
void KvlTablesPage::OnMoveUp()
{
    const int table = SelectedTable();
    if (table <= 0)
        return;
    KvSendMessage(this, UM_MOVEITEM, reinterpret_cast<KvWParam>(m_grid),
                  static_cast<KvLParam>(static_cast<unsigned>(table) | (static_cast<unsigned>(table - 1) << 16)));
    m_grid->viewport()->update();
}

void KvlTablesPage::OnMoveDown()
{
    const int table = SelectedTable();
    // The last table has no place below it, and a negative index means that none is selected.
    if (table < 0 || table >= m_grid->rowCount() - 1)
        return;
    KvSendMessage(this, UM_MOVEITEM, reinterpret_cast<KvWParam>(m_grid),
                  static_cast<KvLParam>(static_cast<unsigned>(table) | (static_cast<unsigned>(table + 1) << 16)));
    m_grid->viewport()->update();
}

int KvlTablesPage::OnMoveTable(int from, int to)
{
    if (from != to) {
        // Asked while the tables are still in their old order, since the check uses the old
        // indexes; Cancel returns before anything has changed.
        if (InvalidJoinConditions(from, to) &&
            DulMessageBox(builder_texts::Text(kJoinsBecomeInvalid), MB_OKCANCEL, KvWnd(this)) == IDCANCEL)
            return 0;
        // From here on, to is the index before which the table is inserted, counted with the table
        // still in its old place. Moving 1 to 3 makes it 4, and the table ends at 3, hence the to
        // - 1 in the selection below. A move up needs no change: from 3 to 1 inserts before 1.
        if (from < to)
            ++to;
        m_statement.SubQueryAt(0).FromClause().MoveTable(from, to);
        m_grid->MoveRows(from, from, to);
        SetModified(TRUE);
        CommitJoinLists();
        ReapplyFromClause();
        m_grid->SelectRow(from < to ? to - 1 : to);
    }
    OnSelchangeAddedTables();
    m_tablesBar.UpdateBar();
    return 1;
}

// Tells whether a move would separate a condition from a table it names; from and to are indexes
// before the move. It changes nothing, so OnMoveTable can still cancel.
BOOL KvlTablesPage::InvalidJoinConditions(int from, int to)
{
    const KvlSubQuery& query = m_statement.SubQueryAt(0);
    const DulFromClause& clause = *query.GetFromClause();
    const int tables = clause.GetNumberOfTables();
    auto references = [&](int list, int table) {
        const DulJoinList* joins = query.JoinListAt(list);
        const DulTableAlias* alias = clause.GetTableAt(table);
        // A table without a join list, or an index without a table, counts as no reference.
        if (joins == nullptr || alias == nullptr)
            return false;
        for (int j = 0; j < joins->GetNumberOfJoins(); ++j)
            if (joins->GetJoinAt(j)->ReferencesTable(alias, m_statement.GetDataSourceManager(), &clause))
                return true;
        return false;
    };
    // For a move up, the moved table's own conditions are searched for the tables from the target
    // on, except itself and table 0. With five tables, moving 3 to 1 looks in list 3 for tables 1,
    // 2 and 4.
    if (from > to) {
        for (int p = to; p <= tables - 1; ++p)
            if (p != 0 && p != from && references(from, p))
                return TRUE;
        return FALSE;
    }
    // For a move down, the lists of the tables it passes are searched for the moved table: moving
    // 1 to 3 looks in lists 2 and 3. When table 0 moves, list 1 is left out, because table 1 then
    // becomes the first.
    for (int p = from + 1; p <= to; ++p)
        if (!(p == 1 && from == 0) && references(p, from))
            return TRUE;
    return FALSE;
}

void KvlTablesPage::OnEdit()
{
    const int table = SelectedTable();
    if (table < 0)
        return;
    if (m_sourceKind == PcFileSource)
        m_qualifier = PathText();
    else
        UpdateData(TRUE);
    if (DulMessageBox(builder_texts::Text(kConfirmChangeLink), MB_YESNO, KvWnd(this)) != IDYES)
        return;
    ReapplyFromClause();
    KvlChangeLinkDialog dialog(m_attributes, m_statement, m_qualifier, m_owner, static_cast<short>(table), KvWnd(this));
    if (dialog.DoModal() == IDOK) {
        const DulTableAlias* alias = m_statement.SubQueryAt(0).FromClause().GetTableAt(table);
        if (alias != nullptr) {
            // The row is rebuilt at the same index from the changed alias, and updates are locked
            // so that the short absence of the row is not shown or acted on.
            m_grid->LockUpdates(true);
            m_grid->removeRow(table);
            GetListItemText(table);
            m_grid->SelectRow(table);
            m_grid->LockUpdates(false);
        }
        OnApply();
        m_grid->setFocus();
        // The change has just been applied, so no page should still count as modified.
        if (CPropertySheet* sheet = Sheet())
            for (int page = 0; page < sheet->GetPageCount(); ++page)
                sheet->GetPage(page)->SetModified(FALSE);
    }
    // The names last used in the dialog come back to the page even after Cancel, so the next table
    // can be named from there.
    if (m_sourceKind == PcFileSource)
        m_path->setText(KvToQString(dialog.LastUsedQualifier()));
    else if (m_sourceKind == OtherOdbcSource)
        m_qualifier = dialog.LastUsedQualifier();
    if (m_sourceKind == OwnDriverSource || m_sourceKind == OtherOdbcSource) {
        m_owner = dialog.LastUsedOwner();
        UpdateData(FALSE);
    }
}

void KvlTablesPage::OnProperties()
{
    // The parameter is the table's index here, while OnJoinProperties gives the same callback the
    // index of a condition.
    if (m_callback != nullptr)
        m_callback(m_statement, static_cast<unsigned long>(SelectedTable()), KvWnd(this));
}

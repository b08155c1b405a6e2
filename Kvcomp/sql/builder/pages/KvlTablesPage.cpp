// KvlTablesPage: the page itself: its controls, its activation over a data
// source, the grid's join types and rows, leaving and applying. The table
// commands are in KvlTablesPageTables.cpp, the join list in
// KvlTablesPageJoins.cpp, the default joins in KvlDefaultJoins.cpp.
#include "KvlTablesPage.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoComboBox.h"
#include "DulColumnWidths.h"
#include "DulDataSourceReference.h"
#include "DulMessageBox.h"
#include "DulOdbcDataSource.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionBuilder.h"
#include "KvlPagePlaces.h"
#include "KvlQueryListCtrl.h"
#include "KvlSubQuery.h"
#include "KvlTableGrid.h"

#include <CDataExchange.h>
#include <KvProfile.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlListCtrl.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// These keys are used both when the headings are set up and when the destructor stores the widths,
// so the two uses must agree.
const char kTablesWidths[] = "AddedTables";
const char kJoinWidths[] = "JoinConditions";
// For a PC file source this key holds the path instead of a qualifier; PresetFields reads it and
// OnKillActive writes it.
const char kLastQualifier[] = "LastQualifier";
const char kLastOwner[] = "LastOwner";
const unsigned kDoubleByte = 18040;

// Headings of the grid and the join list.
const unsigned kJoinTypeHeading = 16862, kNameHeading = 16847, kDescriptionHeading = 16818,
               kQualifiedNameHeading = 16858, kLeftHeading = 16863, kConditionHeading = 16865,
               kRightHeading = 16864;

// Each join type's picture, in the order the choice list offers them.
const char* const kJoinPictures[] = {"", "INNERJOIN", "LOJOIN", "EXCJOIN", "XJOIN", "ROJOIN", "FJOIN"};

void Fill(CUIntArray& array, std::initializer_list<UINT> values)
{
    for (UINT value : values)
        array.Add(value);
}

// The line of a join type in the grid's choice list.
CString JoinLine(int type)
{
    // The picture token comes before the tab and the name after it: type 1 gives
    // #BMP("INNERJOIN"), a tab, then the inner join's name. The picture is looked up by join type,
    // not by the line's position in the list, so type must lie in 1 to 6.
    return CString("#BMP(\"") + kJoinPictures[type] + "\")\t" + KvlTableGrid::JoinTypeName(type);
}

QLabel* Label(QWidget* page, int id, QWidget* buddy)
{
    auto* label = KvControl<QLabel>(page, id);
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

// The object name carries the control's id as text. NoInsert keeps Qt from adding typed text to
// the drop-down list when Enter is pressed, so the list holds just what was filled in.
DulCatalogInfoComboBox* CatalogBox(QWidget* page, int id)
{
    auto* box = new DulCatalogInfoComboBox(page);
    box->setObjectName(QString::number(id));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

// Creates the controls, their tab order and their signals. No data source is involved yet:
// headings and bars come in OnInitDialog, contents in OnSetActive.
KvlTablesPage::KvlTablesPage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                             PropertiesCallback callback)
    : KvlPropertyPage(IDD), m_grid(new KvlTableGrid(this)), m_joins(new KvlQueryListCtrl(this)),
      m_qualifierBox(CatalogBox(this, IDC_QUALIFIER)), m_ownerBox(CatalogBox(this, IDC_OWNER)),
      m_tableBox(CatalogBox(this, IDC_TABLE)), m_memberBox(CatalogBox(this, IDC_MEMBER)),
      m_attributes(attributes), m_statement(statement), m_callback(callback),
      m_path(KvControl<QLineEdit>(this, IDC_PATH)), m_database(KvControl<QLineEdit>(this, IDC_DATABASE))
{
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_joins->setObjectName(QString::number(IDC_JOINS));
    m_joins->SetUseImages(0);
    for (int field = 0; field < 3; ++field)
        m_joins->AddColumnIndex(field);
    m_joins->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_joins->setRootIsDecorated(false);
    m_database->setReadOnly(true);
    Label(this, IDC_QUALIFIER_LABEL, m_qualifierBox);
    Label(this, IDC_OWNER_LABEL, m_ownerBox);
    Label(this, IDC_TABLE_LABEL, m_tableBox);
    Label(this, IDC_MEMBER_LABEL, m_memberBox);
    Label(this, IDC_TABLES_LABEL, m_grid);
    Label(this, IDC_JOINS_LABEL, m_joins);
    for (int id : {IDC_BROWSE, IDC_ADD, IDC_CHANGE_LINK, IDC_NEW_JOIN, IDC_EDIT_JOIN})
        KvControl<QPushButton>(this, id)->setAutoDefault(false);
    GetDlgItem<QPushButton>(IDC_ADD)->setEnabled(false);
    GetDlgItem<QPushButton>(IDC_CHANGE_LINK)->setEnabled(false);
    // The tab order is the template's.
    const int order[] = {IDC_QUALIFIER_LABEL, IDC_DATABASE, IDC_QUALIFIER, IDC_PATH, IDC_BROWSE, IDC_OWNER_LABEL,
                         IDC_OWNER, IDC_TABLE_LABEL, IDC_TABLE, IDC_MEMBER_LABEL, IDC_MEMBER, IDC_ADD,
                         IDC_TABLES_LABEL, IDC_CHANGE_LINK, IDC_GRID, IDC_JOINS_LABEL, IDC_JOINS, IDC_NEW_JOIN,
                         IDC_EDIT_JOIN};
    // Controls without a focus policy, such as the labels, are passed over and do not become
    // previous. The chain thus links neighbours that can take focus: Browse is followed by the
    // owner box although the owner's label stands between them.
    QWidget* previous = nullptr;
    for (int id : order) {
        QWidget* control = GetDlgItem(id);
        if (previous != nullptr && control->focusPolicy() != Qt::NoFocus)
            setTabOrder(previous, control);
        if (control->focusPolicy() != Qt::NoFocus)
            previous = control;
    }
    // The table box has an edit handler of its own; qualifier, owner, member and path share
    // another. These signals also fire when the program sets the text, as PresetFields does, so
    // the handlers must cope with that.
    connect(m_tableBox, &QComboBox::editTextChanged, this, [this] { OnEditupdateTable(); });
    for (QComboBox* box : {static_cast<QComboBox*>(m_qualifierBox), static_cast<QComboBox*>(m_ownerBox),
                           static_cast<QComboBox*>(m_memberBox)})
        connect(box, &QComboBox::editTextChanged, this, [this] { OnEditupdateMember(); });
    connect(m_path, &QLineEdit::textChanged, this, [this] { OnEditupdateMember(); });
    // activated fires for a choice made by the user, not for one set by the program. The id is
    // captured by value so that one handler can tell the four boxes apart.
    for (DulCatalogInfoComboBox* box : {m_qualifierBox, m_ownerBox, m_tableBox, m_memberBox}) {
        const int id = static_cast<int>(KvControlId(box));
        connect(box, &QComboBox::activated, this, [this, id] { OnSelchangeCombo(id); });
    }
    connect(m_joins->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelchangeJoinConditions(); });
    connect(m_joins, &QAbstractItemView::doubleClicked, this, [this] { OnEditJoin(); });
    Layout();
}

KvlTablesPage::~KvlTablesPage()
{
    // Headings and widths are set up in OnInitDialog, so a page that was not initialized has no
    // widths worth storing.
    if (IsInitialized()) {
        // The member function handles the grid; the join list needs the leading :: because the
        // member's name hides the free function here.
        StoreColumnWidths(*m_grid, kTablesWidths, 4);
        ::StoreColumnWidths(*m_joins, kJoinWidths, 3, 0, 0, 0);
    }
    // Silencing comes before deleting: emptying the join list can change its selection, and that
    // signal leads to OnSelchangeJoinConditions on a page being destroyed.
    KvlSilenceControls(*this, {m_grid, m_joins});
    KvlListDeleteAllItems(*m_joins);
}

// The template's places, in dialog units of the page's font.
void KvlTablesPage::Layout()
{
    // Entries are id, x, y, width and height. Some places overlap on purpose: database, qualifier
    // and path share one spot, as do Browse and the table box. ShowControls then shows what suits
    // the data source and moves the table box out of the way of Browse.
    KvlPlaceControls(*this, {
        {IDC_QUALIFIER_LABEL, 10, 1, 100, 8}, {IDC_DATABASE, 10, 11, 131, 12}, {IDC_QUALIFIER, 10, 11, 131, 12},
        {IDC_PATH, 11, 11, 130, 13},         {IDC_BROWSE, 150, 11, 54, 14},   {IDC_OWNER_LABEL, 10, 30, 100, 8},
        {IDC_OWNER, 10, 40, 131, 12},         {IDC_TABLE_LABEL, 150, 1, 100, 8}, {IDC_TABLE, 150, 11, 131, 12},
        {IDC_MEMBER_LABEL, 150, 30, 100, 8},  {IDC_MEMBER, 150, 40, 131, 12}, {IDC_ADD, 290, 25, 54, 14},
        {IDC_TABLES_LABEL, 10, 61, 200, 8},   {IDC_CHANGE_LINK, 290, 72, 54, 14}, {IDC_GRID, 10, 72, 274, 66},
        {IDC_JOINS_LABEL, 10, 147, 100, 8},   {IDC_JOINS, 10, 158, 273, 48},  {IDC_NEW_JOIN, 290, 158, 54, 14},
        {IDC_EDIT_JOIN, 290, 179, 54, 14},
    });
}

BOOL KvlTablesPage::IsValid() const
{
    // The page has no use when the attributes restrict the sheet to the data source.
    return m_attributes.OnlyDisplayDataSource() ? FALSE : TRUE;
}

BOOL KvlTablesPage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    m_tablesBar.CreateBoxBar(m_grid, m_callback != nullptr);
    // The three arrays run in parallel, so entry i must mean the same box in each. A box asks for
    // its contents with the message given here, which event() passes to OnFillCombo. The boxes
    // start with no data source; OnSetActive supplies it.
    const UINT kinds[] = {WM_FILL_QUALIFIERS, WM_FILL_OWNERS, WM_FILL_TABLES, WM_FILL_MEMBERS};
    const DulCatalogInfoComboBox::DrawInfo draw[] = {DulCatalogInfoComboBox::Qualifiers, DulCatalogInfoComboBox::Owners,
                                                     DulCatalogInfoComboBox::Tables, DulCatalogInfoComboBox::Members};
    DulCatalogInfoComboBox* boxes[] = {m_qualifierBox, m_ownerBox, m_tableBox, m_memberBox};
    for (int i = 0; i < 4; ++i) {
        boxes[i]->SetMessageHandlers(this, kinds[i]);
        boxes[i]->SetTabStops(110);
        boxes[i]->Initialize(nullptr, draw[i], builder_texts::Text(builder_texts::kNullText), 1, 0);
    }
    CUIntArray headings, widths;
    // Headings and widths go together by position, so a new column needs an entry in both, and the
    // column count given in the destructor must follow.
    Fill(headings, {kJoinTypeHeading, kNameHeading, kDescriptionHeading, kQualifiedNameHeading});
    Fill(widths, {50, 100, 140, 100});
    SetListHeading(*m_grid, headings, kTablesWidths, widths);
    // Properties stands last so that passing a count of 3 instead of 4 leaves it out when there is
    // no callback to show them.
    const UINT joinButtons[] = {kRemoveJoin, kMoveJoinUp, kMoveJoinDown, kJoinProperties};
    m_joinsBar.CreateBoxBar(m_joins, kJoinsBitmap, joinButtons, m_callback != nullptr ? 4 : 3, kJoinsBar);
    m_joinsBar.LoadAccelerator(kJoinsAccelerators);
    CUIntArray joinHeadings, joinWidths;
    Fill(joinHeadings, {kLeftHeading, kConditionHeading, kRightHeading});
    Fill(joinWidths, {200, 50, 200});
    SetListHeading(*m_joins, joinHeadings, kJoinWidths, joinWidths, 0, 0, 0);
    return TRUE;
}

// The profile section is the data source's name, so the last used fields are kept per source. The
// table box's source comes first; before it has one, the statement's first reference is used, and
// with neither the name is empty.
CString KvlTablesPage::SectionName() const
{
    DulDataSource* source = m_tableBox->DataSource();
    if (source != nullptr)
        return source->DataSourceName();
    const DulDataSourceReference* reference = m_statement.GetDataSourceAt(0);
    return reference != nullptr ? (*reference)->Name() : CString();
}

BOOL KvlTablesPage::OnSetActive()
{
    if (!KvlPropertyPage::OnSetActive())
        return FALSE;
    DulDataSource* source = nullptr;
    // Without a data source the page refuses activation and resets the FROM clause.
    if (!GetSelectDataSource(&m_statement, source) || source == nullptr) {
        m_statement.ReinitializeFromClause();
        return FALSE;
    }
    // Everything in this block depends on the source alone, so returning to the page with the same
    // source keeps the typed fields and the grid as they were. The boxes take the new source
    // first, because PresetFields looks up its section through the table box.
    if (source != m_tableBox->DataSource()) {
        for (DulCatalogInfoComboBox* box : {m_qualifierBox, m_ownerBox, m_tableBox, m_memberBox}) {
            box->ResetContent();
            box->Initialize(source, static_cast<DulCatalogInfoComboBox::DrawInfo>(
                                        box == m_qualifierBox ? 0 : box == m_ownerBox ? 1 : box == m_tableBox ? 2 : 3),
                            builder_texts::Text(builder_texts::kNullText), 1, 0);
        }
        CString filter, directory;
        // The kind must be set before the calls below: PresetFields, BuildJoinTypes and
        // ShowControls all branch on it. The own driver is tested first and so wins over the PC
        // file test; filter and directory are not used further.
        m_sourceKind = source->IsKestrovaOdbcDataSource() ? OwnDriverSource
                       : source->IsPcDataSource(filter, directory) ? PcFileSource
                                                                     : OtherOdbcSource;
        m_database->clear();
        if (m_sourceKind == OwnDriverSource) {
            // If the source does not allow its name to be viewed, the database field stays empty.
            int allowed = 1;
            source->AllowViewDataSource(allowed);
            CString name;
            if (allowed)
                source->CurrentDatabaseName(name);
            m_database->setText(KvToQString(name));
        }
        PresetFields(*source);
        BuildJoinTypes(*source);
        RebuildGrid();
        // The labels take the source's own words for qualifier, owner, table and member; an empty
        // term leaves the label as it is.
        if (const DulDataSourceReference* reference = m_statement.GetDataSourceAt(0)) {
            const DulDataSourceInfo& info = (*reference)->DataSourceInfo();
            const std::pair<int, CString> terms[] = {{IDC_QUALIFIER_LABEL, info.QualifierTerm()},
                                                     {IDC_OWNER_LABEL, info.OwnerTerm()},
                                                     {IDC_TABLE_LABEL, info.TableTerm()},
                                                     {IDC_MEMBER_LABEL, info.MemberTerm()}};
            for (const auto& [id, term] : terms)
                if (!term.IsEmpty())
                    SetDlgItemText(id, KvToQString(term));
        }
        // Must follow the loop above, since for a PC file source it replaces the owner label's
        // text with the table term.
        ShowControls();
    }
    OnSelchangeAddedTables();
    OnSelchangeJoinConditions();
    // Focus goes to the first field still needed: the owner if none is known, otherwise the table.
    // PC file sources have no owner, so they start at the table.
    QWidget* focus = m_sourceKind != PcFileSource && m_owner.IsEmpty() ? static_cast<QWidget*>(m_ownerBox)
                                                                        : static_cast<QWidget*>(m_tableBox);
    // The zero timer sets the focus after the current event is done, when the page switch can no
    // longer take it away. Passing the control as context cancels the call if the control is
    // destroyed first.
    QTimer::singleShot(0, focus, [focus] { focus->setFocus(); });
    return TRUE;
}

// The fields start from the last table of the FROM clause, or from what was
// last used with the data source.
void KvlTablesPage::PresetFields(DulDataSource& source)
{
    const DulFromClause& from = m_statement.SubQueryAt(0).FromClause();
    const CString section = SectionName();
    if (from.GetNumberOfTables() > 0) {
        const DulTableReferenceCore& table =
            *(*from.GetTableAt(from.GetNumberOfTables() - 1))->TableReference().operator->();
        // For a PC file source the table's qualifier is the file path, and the path field is
        // written directly because DoDataExchange does not cover it.
        if (m_sourceKind == PcFileSource) {
            m_path->setText(KvToQString(table.Qualifier()));
            return;
        }
        if (m_sourceKind == OtherOdbcSource)
            m_qualifier = table.Qualifier();
        m_owner = table.Owner();
        // Copies the members just set into the combo boxes.
        UpdateData(FALSE);
        return;
    }
    if (m_sourceKind == PcFileSource) {
        CString path;
        if (auto* odbc = dynamic_cast<DulOdbcDataSource*>(&source)) {
            const CString connection = odbc->GetConnectionString();
            // The key is searched in an upper-case copy and the path cut from the original at the
            // same position. In "DSN=A;dbq=C:\Book.xls;FIL=x" the key is at 6, so the text from 10
            // on is taken and cut at the next semicolon, giving "C:\Book.xls". Without a semicolon
            // the rest of the string is the path.
            CString upper = connection;
            upper.MakeUpper();
            const int dbq = upper.Find("DBQ=");
            if (dbq >= 0) {
                path = connection.Mid(dbq + 4);
                const int end = path.Find(';');
                if (end >= 0)
                    path = path.Left(end);
            }
        }
        // The file keeps its case; only the extension is matched in any case.
        CString upperPath = path;
        upperPath.MakeUpper();
        // A path in the connection string counts only if it names a workbook; otherwise the path
        // last used with this source is offered.
        if (upperPath.Find(".XLS") >= 0)
            m_path->setText(KvToQString(path));
        else
            m_path->setText(KvProfile::GetString(KvToQString(section), kLastQualifier));
        return;
    }
    // The own driver shows its database read-only in place of the qualifier box, so no qualifier
    // is restored for it.
    if (m_sourceKind == OtherOdbcSource)
        m_qualifier = KvToCString(KvProfile::GetString(KvToQString(section), kLastQualifier));
    m_owner = KvToCString(KvProfile::GetString(KvToQString(section), kLastOwner));
    UpdateData(FALSE);
}

// The join types the data source offers, in the list's order.
void KvlTablesPage::BuildJoinTypes(DulDataSource& source)
{
    CUIntArray& map = m_grid->JoinTypeMap();
    for (int type = 0; type < map.GetSize(); ++type)
        map[type] = KvlTableGrid::kNoPosition;
    CString list = JoinLine(DulJoinList::InnerJoin);
    map[DulJoinList::InnerJoin] = 0;
    UINT next = 1;
    // Adds the line and records its number together, which keeps the map in step with the list
    // that GetJoinType later reads back.
    auto offer = [&](int type) {
        list += "\n" + JoinLine(type);
        map[type] = next++;
    };
    // Both stay 0 for a source that is not ODBC, which then gets no outer joins. Bit 1 stands for
    // left, 2 for right and 4 for full outer joins. With outer = 3 and cross set, a source other
    // than the own driver gets left at 1, right at 2 and cross at 3, while full and exception stay
    // at kNoPosition.
    long outer = 0;
    int cross = 0;
    if (auto* odbc = dynamic_cast<DulOdbcDataSource*>(&source)) {
        odbc->OuterJoinCapabilities(outer);
        odbc->CrossJoinsSupported(cross);
    }
    if (outer & 1)
        offer(DulJoinList::LeftOuterJoin);
    // The own driver gets exception and cross joins without being asked; right and full outer
    // joins are not offered for it.
    if (m_sourceKind == OwnDriverSource) {
        offer(DulJoinList::ExceptionJoin);
        offer(DulJoinList::CrossJoin);
    } else {
        if (outer & 2)
            offer(DulJoinList::RightOuterJoin);
        if (outer & 4)
            offer(DulJoinList::FullOuterJoin);
        if (cross)
            offer(DulJoinList::CrossJoin);
    }
    m_grid->SetChoiceList(0, list);
}

void KvlTablesPage::RebuildGrid()
{
    m_grid->LockUpdates(true);
    m_grid->setRowCount(0);
    const int tables = m_statement.SubQueryAt(0).FromClause().GetNumberOfTables();
    // Rows are added in ascending order, so the row number equals the table's index in the FROM
    // clause. The rest of the page relies on that.
    for (int table = 0; table < tables; ++table)
        GetListItemText(table);
    m_grid->LockUpdates(false);
}

// Inserts a new row rather than refreshing one, so calling it again for the same table would show
// that table twice. An index without a table adds nothing.
void KvlTablesPage::GetListItemText(int table)
{
    const DulFromClause& from = m_statement.SubQueryAt(0).FromClause();
    const DulTableAlias* alias = from.GetTableAt(table);
    if (alias == nullptr)
        return;
    m_grid->insertRow(table);
    const DulTableReferenceCore& reference = *(*alias)->TableReference().operator->();
    CString name, qualified;
    (*alias)->GetListBoxFormatText(name);
    DulSqlError error;
    reference.GetUserSuppliedName(qualified, error, DulTableReferenceCore::SqlNameFormat);
    m_grid->LockUpdates(true);
    m_grid->ShowJoinType(table, from.GetJoinTypeAt(table));
    // Name: the name the query knows the table by; Description: the table's description.
    m_grid->SetStaticCell(table, 1, KvToQString(name));
    m_grid->SetStaticCell(table, 2, KvToQString(reference.Description()));
    m_grid->SetStaticCell(table, 3, KvToQString(qualified));
    m_grid->LockUpdates(false);
}

void KvlTablesPage::ShowControls()
{
    const bool pc = m_sourceKind == PcFileSource;
    const bool own = m_sourceKind == OwnDriverSource;
    // Hidden controls are disabled as well, so they cannot be reached from the keyboard.
    auto show = [this](int id, bool shown) {
        QWidget* control = GetDlgItem(id);
        control->setVisible(shown);
        control->setEnabled(shown);
    };
    show(IDC_DATABASE, own);
    // The line above enabled the field along with showing it; it only displays a name, so it is
    // disabled again.
    GetDlgItem(IDC_DATABASE)->setEnabled(false);
    show(IDC_PATH, pc);
    GetDlgItem<QLabel>(IDC_QUALIFIER_LABEL)->setBuddy(pc ? static_cast<QWidget*>(m_path) : m_qualifierBox);
    show(IDC_QUALIFIER, m_sourceKind == OtherOdbcSource);
    show(IDC_OWNER, !pc);
    show(IDC_TABLE_LABEL, !pc);
    show(IDC_BROWSE, pc);
    // Members apply to the own driver alone, and only when the attributes ask for them. Even then
    // label and box start out disabled.
    const bool members = own && m_attributes.UseMembers();
    GetDlgItem(IDC_MEMBER_LABEL)->setVisible(members);
    m_memberBox->setVisible(members);
    GetDlgItem(IDC_MEMBER_LABEL)->setEnabled(false);
    m_memberBox->setEnabled(false);
    GetDlgItem(IDC_CHANGE_LINK)->setVisible(m_attributes.AllowChangeLink() != 0);
    if (pc) {
        // The owner's label names the table, and the table box takes the owner's place.
        const DulDataSourceReference* reference = m_statement.GetDataSourceAt(0);
        SetDlgItemText(IDC_OWNER_LABEL, reference != nullptr ? KvToQString((*reference)->DataSourceInfo().TableTerm())
                                                             : QString());
        GetDlgItem<QLabel>(IDC_OWNER_LABEL)->setBuddy(m_tableBox);
        m_tableBox->move(m_ownerBox->pos());
    } else {
        // Puts the box back in its usual place, since an earlier PC file source may have moved it
        // to the owner's.
        m_tableBox->move(GetDlgItem(IDC_BROWSE)->pos());
    }
}

void KvlTablesPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_MEMBER, m_member);
    DDX_CBString(pDX, IDC_OWNER, m_owner);
    DDX_CBString(pDX, IDC_QUALIFIER, m_qualifier);
    DDX_CBString(pDX, IDC_TABLE, m_table);
    // Checked only when reading from the controls. A member name with double-byte characters is
    // refused: the user is told and the box is cleared. Fail ends the exchange, as in MFC, so the
    // clearing has to come before it, and PrepareCtrl names the field at fault.
    if (pDX->m_bSaveAndValidate && m_sourceKind == OwnDriverSource && m_statement.ScanLeadByte(m_member)) {
        GetDlgItem(IDC_ADD)->setEnabled(false);
        DulMessageBox(kDoubleByte, MB_OK, KvWnd(this));
        m_memberBox->setEditText(QString());
        m_member.Empty();
        pDX->PrepareCtrl(IDC_MEMBER);
        pDX->Fail();
    }
}

BOOL KvlTablesPage::OnApply()
{
    // Without a callback there is nothing to apply, which counts as success; otherwise a result of
    // zero from the callback means failure.
    if (m_attributes.ApplyCallbackFunction() == nullptr)
        return TRUE;
    return m_attributes.ApplyCallbackFunction()(m_statement, m_attributes.ApplyParam(), KvWnd(this)) != 0 ? TRUE
                                                                                                           : FALSE;
}

// Stores the fields for the next visit, then checks the joins. Each FALSE returned here keeps the
// user on the page.
BOOL KvlTablesPage::OnKillActive()
{
    const QString section = KvToQString(SectionName());
    if (m_sourceKind == PcFileSource) {
        KvProfile::WriteString(section, kLastQualifier, m_path->text());
    } else if (m_sourceKind != UnknownSource) {
        // Fails when DoDataExchange refuses the member name; nothing is stored then.
        if (!UpdateData(TRUE))
            return FALSE;
        if (m_sourceKind == OtherOdbcSource)
            KvProfile::WriteString(section, kLastQualifier, KvToQString(m_qualifier));
        KvProfile::WriteString(section, kLastOwner, KvToQString(m_owner));
    }
    // The validation names the table and join at fault through these two; -1 means there is none
    // to point at.
    int table = -1, join = -1;
    DulSqlError* error = m_statement.ValidateJoinConditions(table, join, 0);
    if (error != nullptr && error->HasError()) {
        ShowError(*error, nullptr);
        if (table >= 0)
            m_grid->SelectRow(table);
        if (join >= 0) {
            // The join list shows one table's conditions at a time, so the faulty table's list
            // must be displayed before its row can be selected.
            DisplayJoinConditions(table, join);
            m_joins->SetCurSel(join);
        }
        return FALSE;
    }
    if (!KvlExpressionBuilder::ValidateJoins(m_statement, 0))
        return FALSE;
    // Reached only once the joins have passed both checks.
    m_statement.SubQueryAt(0).SelectClause().UpdateColumnHeadings(0);
    return KvlPropertyPage::OnKillActive();
}

void KvlTablesPage::ShowError(DulSqlError& error, const CWnd* owner)
{
    CString text;
    error.Message(text);
    DulMessageBox(text, MB_OK, owner);
}

void KvlTablesPage::ShowDataSourceError(DulDataSource& source, const CWnd* owner)
{
    CString text;
    source.DataSourceError().Message(text);
    DulMessageBox(text, MB_OK, owner);
}

// Takes the page's buttons and both tool bars. The tables' bar uses the shared KvlDlgToolBar ids,
// so the join bar needs ids of its own to keep the two Remove and Move commands apart.
BOOL KvlTablesPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<int>(wParam)) {
    case IDC_BROWSE: OnBrowsePc(); return TRUE;
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_CHANGE_LINK: OnEdit(); return TRUE;
    case IDC_NEW_JOIN: OnAddJoin(); return TRUE;
    case IDC_EDIT_JOIN: OnEditJoin(); return TRUE;
    case KvlDlgToolBar::kRemove: OnRemove(); return TRUE;
    case KvlDlgToolBar::kProperties: OnProperties(); return TRUE;
    case KvlDlgToolBar::kMoveUp: OnMoveUp(); return TRUE;
    case KvlDlgToolBar::kMoveDown: OnMoveDown(); return TRUE;
    case kRemoveJoin: OnRemoveJoin(); return TRUE;
    case kMoveJoinUp: OnMoveJoinUp(); return TRUE;
    case kMoveJoinDown: OnMoveJoinDown(); return TRUE;
    case kJoinProperties: OnJoinProperties(); return TRUE;
    default: return KvlPropertyPage::OnCommand(wParam, lParam);
    }
}

// The states of both bars' buttons: 1 enables, 2 disables.
int KvlTablesPage::CommandState(UINT id) const
{
    const int table = SelectedTable();
    const int rows = m_grid->rowCount();
    CUIntArray selected;
    // The first table has no joins, so with it or no table selected the count is 0 and the join
    // buttons go off.
    const int joins = table > 0 ? m_joins->GetSelections(selected) : 0;
    // A position makes sense only for a single selected join. With three joins and the first one
    // selected, Move Up answers 2 and Move Down 1.
    const int joinAt = joins == 1 ? static_cast<int>(selected[0]) : -1;
    bool on = false;
    switch (id) {
    case KvlDlgToolBar::kMoveUp: on = table > 0; break;
    case KvlDlgToolBar::kMoveDown: on = table >= 0 && table < rows - 1; break;
    case KvlDlgToolBar::kRemove:
    case KvlDlgToolBar::kProperties: on = table >= 0; break;
    case kRemoveJoin: on = joins >= 1; break;
    case kJoinProperties: on = joins == 1; break;
    case kMoveJoinUp: on = joins == 1 && joinAt > 0; break;
    case kMoveJoinDown: on = joins == 1 && joinAt < m_joins->GetItemCount() - 1; break;
    // 0 marks an id that belongs to neither bar.
    default: return 0;
    }
    return on ? 1 : 2;
}

bool KvlTablesPage::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event)) {
        const unsigned id = message->Message();
        // The range test needs the four fill messages to be numbered consecutively, from
        // qualifiers to members.
        if (id >= WM_FILL_QUALIFIERS && id <= WM_FILL_MEMBERS) {
            message->SetResult(OnFillCombo(id));
            return true;
        }
        if (id == UM_MOVEITEM) {
            // Undoes the packing of the grid's OnRowDropped: 0x00020001 means from row 1 to row 2.
            // A result of 0 tells the grid that the move was refused.
            const auto rows = static_cast<unsigned>(message->LParam());
            message->SetResult(OnMoveTable(static_cast<int>(rows & 0xFFFF), static_cast<int>((rows >> 16) & 0xFFFF)));
            return true;
        }
        if (KvlDlgToolBar::AnswerCommandState(*message, [this](UINT command) { return CommandState(command); }))
            return true;
    }
    return KvlPropertyPage::event(event);
}

void KvlTablesPage::showEvent(QShowEvent* event)
{
    // Selection and rows may have changed while the page was hidden, so the buttons are brought up
    // to date on showing.
    KvlPropertyPage::showEvent(event);
    m_tablesBar.UpdateBar();
    m_joinsBar.UpdateBar();
}

int KvlTablesPage::SelectedTable() const
{
    return m_grid->GetCurSel();
}

// Null when no table is selected, so callers must check.
DulJoinList* KvlTablesPage::SelectedJoinList() const
{
    const int table = SelectedTable();
    return table >= 0 ? m_statement.SubQueryAt(0).JoinListAt(table) : nullptr;
}

void KvlTablesPage::ReapplyFromClause()
{
    KvlSubQuery& query = m_statement.SubQueryAt(0);
    query.ReplaceFromClause(query.FromClause());
}

void KvlTablesPage::CommitJoinLists()
{
    // Goes through the lists of all tables, not just the selected one; an entry may be null and is
    // passed over.
    const CObArray& lists = m_statement.SubQueryAt(0).JoinLists();
    for (int i = 0; i < lists.GetSize(); ++i)
        if (auto* list = static_cast<DulJoinList*>(lists[i]))
            list->CommitUpdates();
}

CString KvlTablesPage::PathText() const
{
    return KvToCString(m_path->text());
}

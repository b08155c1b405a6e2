/*
 * Shows one server's schedule instances as rows and keeps the server and filter in the shared
 * ManagerState, so they outlive the window. Run fills that state before the window opens,
 * FirstShowing settles the server, and Refresh then rebuilds the list from it. Refresh is also the
 * way back after a change of server or filter: it clears the rows, has FillRows fetch new records,
 * and restores widths, order and selection. The rows hold bare pointers into m_records, which owns
 * the records, so a row must not be used after DeleteRecords. Column widths come from the profile
 * once and are written back on closing.
 */
#include "KvlRemoteScheduleManagerDlg.h"

#include "KvlScheduleFilterDlg.h"
#include "MdlrTexts.h"
#include "ScheduleManagerState.h"

#include <KvQtString.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxPaths.h>
#include <KvlShowCommonHelp.h>
#include <KvlWinApp.h>
#include <PVAPIKeys.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One text number per column, in column order. GetColumnWidths indexes this table by column, so it
// must keep step with the columns of mdlr::ColumnText.
const unsigned kManagerHeadings[mdlr::kManagerColumns] = {2426, 2434, 2427, 2428, 2435, 2429, 2430, 2431, 2438, 2439};
const unsigned kManagerNoInstances = 2465;
const int kManagerServerLabel = 673;
const char* const kManagerWidthsSection = "PreviousValues";
const char* const kManagerWidthsEntry = "RSMInstanceColumns";

} // namespace

// The box must become editable before the connections are made, because a QComboBox has no
// lineEdit() until then. The last section is not stretched, so the widths that are stored are the
// ones set and not ones filled out to the window's edge. In the grid the list spans rows 1 and 2
// while the command buttons take row 1 only; the stretch on row 2 keeps them at the top.
KvlRemoteScheduleManagerDlg::KvlRemoteScheduleManagerDlg(QWidget* parent)
    : CDialog(IDD, parent), m_list(KvControl<QTreeWidget>(this, IDC_LIST)),
      m_serverBox(KvControl<QComboBox>(this, IDC_SERVER)), m_busy(this)
{
    SetTextSource(&mdlr::TextSource());
    mdlr::ManagerState().browseKind = 0;
    m_serverBox->setEditable(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnCount(mdlr::kManagerColumns);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    auto* top = new QHBoxLayout;
    top->addWidget(KvControl<QLabel>(this, kManagerServerLabel));
    top->addWidget(m_serverBox, 1);
    top->addWidget(KvControl<QPushButton>(this, IDC_FILTER));
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0);
    grid->addWidget(m_list, 1, 0, 2, 1);
    grid->addLayout(BuildButtons(), 1, 1);
    grid->setRowStretch(2, 1);
    grid->addLayout(KvButtonRow(this, {IDOK, IDC_HELP_BUTTON}), 3, 1);
    grid->setColumnStretch(0, 1);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { ManageRight(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnMessages(); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClicked(column); });
    // QComboBox::activated comes from the user's choice only, so the setCurrentIndex calls in
    // FirstShowing and ServerChanged do not lead back here.
    connect(m_serverBox, &QComboBox::activated, this, [this] { ServerChanged(); });
    connect(m_serverBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { ServerChanged(); });
    resize(760, 360);
}

// Frees the records when the window goes away without done(); after done() the list is already
// empty and this does nothing.
KvlRemoteScheduleManagerDlg::~KvlRemoteScheduleManagerDlg()
{
    DeleteRecords();
}

QLayout* KvlRemoteScheduleManagerDlg::BuildButtons()
{
    auto* column = new QVBoxLayout;
    for (int id : {IDC_NEW, IDC_EDIT, IDC_COPY, IDC_DELETE, IDC_RUN_NOW, IDC_REFRESH, IDC_MESSAGES})
        column->addWidget(KvControl<QPushButton>(this, id));
    column->addStretch();
    return column;
}

// A null server is taken from filePath when that is a remote path; a server that is given leaves
// filePath unsplit. With no server from either, the one already in the shared state stays.
INT_PTR KvlRemoteScheduleManagerDlg::Run(const char* server, const char* hostName, const char* instanceType,
                                         const char* filePath)
{
    // The window is built before the state is filled because its constructor sets browseKind to 0,
    // which would undo the value chosen below.
    KvlRemoteScheduleManagerDlg window;
    CString serverText = server != nullptr ? server : "", path = filePath != nullptr ? filePath : "";
    if (filePath != nullptr) {
        window.SetOpenedForFile(TRUE);
        if (server == nullptr && KvlIsRemoteFile(filePath))
            KvlParseRemotePath(filePath, serverText, path);
    }
    mdlr::ScheduleManagerState& state = mdlr::ManagerState();
    if (!serverText.IsEmpty()) {
        state.server = serverText;
        mdlr::RememberRemotePath(path);
    }
    // All three filter values are replaced, so nothing from an earlier opening stays in force. A
    // null argument becomes an empty value, which FillRows leaves out of its request.
    state.filter.RemoveAll();
    state.filter.SetAt(PVAPIKeys::REFOBJ_NAME, path);
    state.filter.SetAt(PVAPIKeys::INST_TYPE, instanceType != nullptr ? instanceType : "");
    state.filter.SetAt(PVAPIKeys::HOST_NAME, hostName != nullptr ? hostName : "");
    // A null instance type is not a query, so browseKind becomes 1.
    const bool query = instanceType != nullptr && CString(instanceType) == PVAPIKeyValues::DBQ_TYPE;
    state.browseKind = query ? 0 : 1;
    return window.DoModal();
}

BOOL KvlRemoteScheduleManagerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(IDC_EDIT)->setEnabled(false);
    return TRUE;
}

// Qt sends a show event at each showing; the flag limits the set-up to the first one.
void KvlRemoteScheduleManagerDlg::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    if (!m_initialised)
        FirstShowing();
}

// The servers of the list; the current one follows the remembered path, and
// one that is not in the list gives way to the first.
void KvlRemoteScheduleManagerDlg::FirstShowing()
{
    m_initialSize = size();
    m_clientSize = size();
    KvlPVXControlServerMgr* servers = KvlPVXControlServerMgr::Instance();
    m_serverBox->clear();
    for (int i = 0; i < servers->ServerCount(); ++i)
        m_serverBox->addItem(KvToQString(servers->ServerAt(i)->ServerName()));
    mdlr::ScheduleManagerState& state = mdlr::ManagerState();
    const CString remembered = mdlr::RememberedRemotePath();
    if (!remembered.IsEmpty()) {
        CString server, path;
        KvlParseRemotePath(remembered, server, path);
        state.server = server;
    }
    // The first entry that begins with the server's name wins, whatever the case. An empty name is
    // passed over, since any text begins with the empty string and entry 0 would match.
    int index = -1;
    for (int i = 0; i < m_serverBox->count() && index < 0 && !state.server.IsEmpty(); ++i)
        if (m_serverBox->itemText(i).startsWith(KvToQString(state.server), Qt::CaseInsensitive))
            index = i;
    // When the first server stands in for the wanted one, the file and host filters are emptied
    // and the remembered path is dropped, as they were meant for another server. The instance type
    // stays.
    if (index < 0 && m_serverBox->count() > 0) {
        index = 0;
        state.server = KvToCString(m_serverBox->itemText(0));
        state.filter.SetAt(PVAPIKeys::REFOBJ_NAME, "");
        state.filter.SetAt(PVAPIKeys::HOST_NAME, "");
        mdlr::RememberRemotePath("");
    }
    m_serverBox->setCurrentIndex(index);
    // UpdateData(FALSE) below writes m_strServer into the box, so it must hold the chosen entry by
    // then. With an empty box it keeps the name from the state.
    m_strServer = index >= 0 ? KvToCString(m_serverBox->itemText(index)) : state.server;
    QStringList headings;
    for (unsigned heading : kManagerHeadings)
        headings << KvToQString(mdlr::Text(heading));
    m_list->setHeaderLabels(headings);
    Refresh();
    UpdateData(FALSE);
    // Set last: until now StoreColumnWidths writes nothing and resizeEvent sets no minimum size.
    m_initialised = true;
}

// From the first resize after the set-up, the size at first showing is the minimum: the window can
// grow and come back, but not get smaller than that.
void KvlRemoteScheduleManagerDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    m_clientSize = size();
    if (m_initialised)
        setMinimumSize(m_initialSize);
}

// The widths are read while the header still has them, and the rows go before the records they
// point to.
void KvlRemoteScheduleManagerDlg::done(int result)
{
    StoreColumnWidths();
    m_list->clear();
    DeleteRecords();
    CDialog::done(result);
}

void KvlRemoteScheduleManagerDlg::DeleteRecords()
{
    while (!m_records.IsEmpty())
        delete static_cast<KvlRemoteScheduleInstanceInfo*>(m_records.RemoveHead());
}

// Gives the state's server only if it is connected already, otherwise null; it makes no attempt to
// connect. UpdateButtons relies on this because it runs at each change of selection.
KvlPVXControlServer* KvlRemoteScheduleManagerDlg::ConnectedServer() const
{
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(mdlr::ManagerState().server);
    return server != nullptr && server->IsConnected() ? server : nullptr;
}

void KvlRemoteScheduleManagerDlg::BeginBusy()
{
    m_busy.Begin();
}

void KvlRemoteScheduleManagerDlg::EndBusy()
{
    m_busy.End();
    m_list->setFocus();
}

// The pointer lies in column 0 as a quintptr. The no-instances row has no such data, so it reads
// as 0 and gives null; callers must expect that.
const KvlRemoteScheduleInstanceInfo* KvlRemoteScheduleManagerDlg::RecordOf(QTreeWidgetItem* item) const
{
    return item != nullptr
               ? reinterpret_cast<const KvlRemoteScheduleInstanceInfo*>(item->data(0, Qt::UserRole).value<quintptr>())
               : nullptr;
}

// Null unless exactly one row is selected, and null too when that row is the no-instances line.
const KvlRemoteScheduleInstanceInfo* KvlRemoteScheduleManagerDlg::SelectedRecord() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.size() == 1 ? RecordOf(selected.front()) : nullptr;
}

void KvlRemoteScheduleManagerDlg::Refresh()
{
    BeginBusy();
    m_list->setUpdatesEnabled(false);
    // The name is copied now because FillRows deletes the records, this one included. After the
    // reload the row is found again by name, not by pointer.
    const KvlRemoteScheduleInstanceInfo* selected = SelectedRecord();
    const CString selectedId = selected != nullptr ? selected->Name : CString();
    m_list->clear();
    mdlr::ColumnWidths widths{};
    const bool loaded = GetColumnWidths(widths);
    FillRows(widths, loaded);
    for (int column = 0; column < mdlr::kManagerColumns; ++column)
        m_list->header()->resizeSection(column, widths[size_t(column)]);
    if (!loaded)
        StoreColumnWidths();
    // A sort key of 0 means no column was chosen, and the rows stay in the order the server gave.
    if (m_sortKey != 0)
        Sort();
    if (!selectedId.IsEmpty())
        SelectIdentifier(selectedId);
    UpdateButtons();
    m_list->setUpdatesEnabled(true);
    EndBusy();
}

// The rows of the server's instances under the filter's non-empty values;
// columns not read from the profile grow to their texts.
void KvlRemoteScheduleManagerDlg::FillRows(mdlr::ColumnWidths& widths, bool loaded)
{
    CMapStringToString request;
    for (const char* key : {PVAPIKeys::REFOBJ_NAME, PVAPIKeys::INST_TYPE, PVAPIKeys::HOST_NAME})
        if (!mdlr::FilterValue(key).IsEmpty())
            request.SetAt(key, mdlr::FilterValue(key));
    // The widths arrive holding the heading widths, so a column only gets wider: with a heading of
    // 60 pixels and texts of 45 and 90 it stays at 60, then goes to 90. Widths that were loaded
    // are left as they are.
    const auto grow = [&](int column, const QString& text) {
        if (!loaded)
            widths[size_t(column)] = std::max(widths[size_t(column)], m_list->fontMetrics().horizontalAdvance(text + "    "));
    };
    BeginBusy();
    // Stays -1 when there is no logged-in server, which keeps a failed log-in apart from an empty
    // result: only a listing that returned 0 leads to the no-instances row or to OnNew.
    int listed = -1;
    if (KvlPVXControlServer* server = mdlr::LoggedInServer(mdlr::ManagerState().server)) {
        // ListScheduleInstances fills m_records, so the old records are freed first. Refresh has
        // already removed the rows that pointed to them.
        DeleteRecords();
        listed = server->ListScheduleInstances(request, m_records);
    }
    if (listed == 0 && !m_records.IsEmpty()) {
        for (POSITION at = m_records.GetHeadPosition(); at != nullptr;) {
            auto* record = static_cast<KvlRemoteScheduleInstanceInfo*>(m_records.GetNext(at));
            auto* item = new QTreeWidgetItem(m_list);
            item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
            for (int column = 0; column < mdlr::kManagerColumns; ++column) {
                item->setText(column, KvToQString(mdlr::ColumnText(*record, column)));
                grow(column, item->text(column));
            }
        }
    } else if (listed == 0 && m_bForFile) {
        OnNew();
    } else if (listed == 0) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, KvToQString(mdlr::Text(kManagerNoInstances)));
        item->setFirstColumnSpanned(true); // readable whatever the first column's width
        grow(0, item->text(0));
    }
    EndBusy();
}

// The first call tries the profile; later calls take the header's present widths, so a refresh
// keeps what the user has dragged. If the stored text cannot be read, the heading widths are the
// start and false tells FillRows to grow them.
bool KvlRemoteScheduleManagerDlg::GetColumnWidths(mdlr::ColumnWidths& widths)
{
    if (m_widthsRead) {
        for (int column = 0; column < mdlr::kManagerColumns; ++column)
            widths[size_t(column)] = m_list->header()->sectionSize(column);
        return true;
    }
    m_widthsRead = true;
    KvlWinApp* app = KvlWinApp::App();
    const CString stored = app != nullptr ? app->GetProfileString(kManagerWidthsSection, kManagerWidthsEntry) : CString();
    if (mdlr::ReadColumnWidths(stored, widths))
        return true;
    for (int column = 0; column < mdlr::kManagerColumns; ++column)
        widths[size_t(column)] =
            m_list->fontMetrics().horizontalAdvance(KvToQString(mdlr::Text(kManagerHeadings[column])) + "    ");
    return false;
}

// Writes nothing before the first showing is complete, so that a window closed early does not
// replace the stored widths with the header's defaults.
void KvlRemoteScheduleManagerDlg::StoreColumnWidths()
{
    KvlWinApp* app = KvlWinApp::App();
    if (!m_initialised || app == nullptr)
        return;
    mdlr::ColumnWidths widths{};
    for (int column = 0; column < mdlr::kManagerColumns; ++column)
        widths[size_t(column)] = m_list->header()->sectionSize(column);
    app->WriteProfileString(kManagerWidthsSection, kManagerWidthsEntry, mdlr::ColumnWidthsText(widths));
}

void KvlRemoteScheduleManagerDlg::ColumnClicked(int column)
{
    m_sortKey = mdlr::NextSortKey(m_sortKey, column);
    Sort();
}

// Reorders the rows by the compare rule; selection and item data stay.
void KvlRemoteScheduleManagerDlg::Sort()
{
    // One row needs no order; taking the no-instances row out would lose its span.
    if (m_list->topLevelItemCount() < 2)
        return;
    std::vector<QTreeWidgetItem*> rows;
    while (m_list->topLevelItemCount() > 0)
        rows.push_back(m_list->takeTopLevelItem(0));
    // The sort is stable: rows that compare equal keep their present order, so sorting by one
    // column and then another leaves ties in the earlier order.
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return mdlr::CompareRecords(RecordOf(a), RecordOf(b), m_sortKey) < 0;
    });
    std::vector<QTreeWidgetItem*> selected;
    for (QTreeWidgetItem* row : rows) {
        if (row->isSelected())
            selected.push_back(row);
        m_list->addTopLevelItem(row);
    }
    for (QTreeWidgetItem* row : selected)
        row->setSelected(true);
    if (!selected.empty())
        m_list->scrollToItem(selected.front());
}

// If the instance is gone, the list is left with no selection.
void KvlRemoteScheduleManagerDlg::SelectIdentifier(const CString& identifier)
{
    m_list->clearSelection();
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        const KvlRemoteScheduleInstanceInfo* record = RecordOf(item);
        if (record != nullptr && record->Name == identifier) {
            item->setSelected(true);
            // NoUpdate moves only the current item; the selection made on the line above stays as
            // it is.
            m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            m_list->scrollToItem(item);
            return;
        }
    }
}

// The server's CRT_SQ value must be a number other than 0 for the commands to be available; text
// that is no number counts as 0. One selected row enables the commands except Edit, which is left
// to ManageRight. With several rows only New, Delete and Run Now make sense. The default button
// follows the selection: Delete for several, Messages for one, OK for none.
void KvlRemoteScheduleManagerDlg::UpdateButtons()
{
    bool right = false;
    if (KvlPVXControlServer* server = ConnectedServer())
        right = std::atoi(server->GetEnvInfo("CRT_SQ")) != 0;
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            GetDlgItem(id)->setEnabled(on);
    };
    const qsizetype selected = m_list->selectedItems().size();
    if (right && !m_records.IsEmpty() && selected > 1) {
        enable({IDC_NEW, IDC_DELETE, IDC_RUN_NOW}, true);
        enable({IDC_COPY, IDC_EDIT, IDC_MESSAGES}, false);
        GetDlgItem<QPushButton>(IDC_DELETE)->setDefault(true);
    } else if (right && !m_records.IsEmpty() && selected == 1) {
        enable({IDC_NEW, IDC_DELETE, IDC_COPY, IDC_RUN_NOW, IDC_MESSAGES}, true);
        GetDlgItem<QPushButton>(IDC_MESSAGES)->setDefault(true);
    } else {
        enable({IDC_DELETE, IDC_COPY, IDC_RUN_NOW, IDC_MESSAGES}, false);
        enable({IDC_NEW}, right);
        GetDlgItem<QPushButton>(IDOK)->setDefault(true);
    }
}

// Runs on a click, which Qt reports after the selection change, so it can take back the Delete
// button that UpdateButtons has just enabled. Any value except ACCESS_DENIED counts as permission.
void KvlRemoteScheduleManagerDlg::ManageRight()
{
    if (const KvlRemoteScheduleInstanceInfo* record = SelectedRecord()) {
        const bool manage = mdlr::RecordValue(*record, PVAPIKeys::CAN_MANAGE) != PVAPIKeyValues::ACCESS_DENIED;
        GetDlgItem(IDC_EDIT)->setEnabled(manage);
        GetDlgItem(IDC_DELETE)->setEnabled(manage);
    }
}

// Handles both a choice from the list and the end of typing. Typed text is matched as a whole
// entry without regard to case. The list is read again at the end even when the server is the
// same.
void KvlRemoteScheduleManagerDlg::ServerChanged()
{
    UpdateData(TRUE);
    mdlr::ScheduleManagerState& state = mdlr::ManagerState();
    const int entry = m_serverBox->findText(KvToQString(m_strServer), Qt::MatchFixedString);
    if (entry < 0) {
        // Unknown text is given up for the state's server; if that is not in the list either,
        // findText gives -1 and max turns it into entry 0.
        int current = m_serverBox->findText(KvToQString(state.server), Qt::MatchFixedString);
        m_serverBox->setCurrentIndex(std::max(current, 0));
        state.server = m_strServer = KvToCString(m_serverBox->currentText());
        mdlr::RememberRemotePath("");
    } else if (m_strServer != state.server) {
        // File and host belong to the former server and are emptied, while the instance type still
        // applies on the new one.
        state.server = m_strServer;
        state.filter.SetAt(PVAPIKeys::REFOBJ_NAME, "");
        state.filter.SetAt(PVAPIKeys::HOST_NAME, "");
        mdlr::RememberRemotePath("");
    }
    Refresh();
    UpdateData(FALSE);
}

// The dialog works on copies, so Cancel leaves the filter and the list as they were. On OK the
// state must be written before Refresh, which builds its request from it.
void KvlRemoteScheduleManagerDlg::EditFilter()
{
    BeginBusy();
    mdlr::ScheduleManagerState& state = mdlr::ManagerState();
    KvlScheduleFilterDlg filter(this);
    filter.SetValues(state.server, mdlr::FilterValue(PVAPIKeys::HOST_NAME), mdlr::FilterValue(PVAPIKeys::INST_TYPE),
                     mdlr::FilterValue(PVAPIKeys::REFOBJ_NAME));
    if (filter.DoModal() == IDOK) {
        CString host, kind, path;
        filter.GetValues(host, kind, path);
        state.filter.SetAt(PVAPIKeys::HOST_NAME, host);
        state.filter.SetAt(PVAPIKeys::INST_TYPE, kind);
        state.filter.SetAt(PVAPIKeys::REFOBJ_NAME, path);
        Refresh();
        UpdateData(FALSE);
    }
    EndBusy();
}

// Commands not listed here, OK among them, go on to CDialog.
BOOL KvlRemoteScheduleManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_NEW: OnNew(); return TRUE;
    case IDC_COPY: OnCopy(); return TRUE;
    case IDC_EDIT: OnEdit(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_RUN_NOW: OnRunNow(); return TRUE;
    case IDC_MESSAGES: OnMessages(); return TRUE;
    case IDC_FILTER: EditFilter(); return TRUE;
    case IDC_REFRESH: Refresh(); return TRUE;
    case IDC_HELP_BUTTON: KvlShowCommonHelp(this, IDD); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void KvlRemoteScheduleManagerDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_SERVER, m_strServer);
}

/*
 * Arranges a report's dimensions on four lists: rows, columns, pages and available. Each list
 * mirrors one dimension list of the report, row n showing element n, so every move has to change
 * both sides alike. Mouse drags, drops and the Delete key all end in MoveDimension, which also
 * adapts the selections when a dimension enters or leaves the page axis. m_source and m_sourceRow
 * carry the dragged row to Drop, and the row of a context menu to OnCommand. Edits go straight
 * into the report, with no step that takes them back.
 */
#include "LayoutPage.h"

#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbasePromptSelections.h"
#include "EssbaseReport.h"
#include "MemberSelectDialog.h"
#include "ReportSheet.h"
#include "TestSheet.h"

#include <DulPromptListVariable.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvWindowMessage.h>
#include <KvlMessageBox.h>

#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// These values index kListIds, kLabelIds, m_lists, the places in the constructor and the array in
// DimensionsOf, so a change of order has to be made in all of them.
enum { kRows, kColumns, kPages, kAvailable };
const int kListIds[] = {LayoutPage::IDC_ROWS, LayoutPage::IDC_COLUMNS, LayoutPage::IDC_PAGES, LayoutPage::IDC_AVAILABLE};
const int kLabelIds[] = {LayoutPage::IDC_ROWS_LABEL, LayoutPage::IDC_COLUMNS_LABEL, LayoutPage::IDC_PAGES_LABEL,
                         LayoutPage::IDC_AVAILABLE_LABEL};

} // namespace

LayoutPage::LayoutPage(EssbaseReport& report) : CPropertyPage(IDD), m_report(report)
{
    auto* grid = new QGridLayout(this);
    // The available list on the left, the three axes beside it.
    const int places[][2] = {{0, 1}, {2, 1}, {4, 1}, {0, 0}};
    for (int i : {kAvailable, kRows, kColumns, kPages}) {
        grid->addWidget(KvControl<QLabel>(this, kLabelIds[i]), places[i][0], places[i][1]);
        m_lists[i] = KvControl<QTreeWidget>(this, kListIds[i]);
        m_lists[i]->setRootIsDecorated(false);
        m_lists[i]->setHeaderLabels({QString()});
        m_lists[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        // Mouse events arrive at the viewport and key presses at the list itself, so the filter is
        // needed on both.
        m_lists[i]->viewport()->installEventFilter(this);
        m_lists[i]->installEventFilter(this);
        // Each list sits one grid row below its label: the axes at rows 1, 3 and 5, and the
        // available list across rows 1 to 5 beside them.
        grid->addWidget(m_lists[i], places[i][0] + 1, places[i][1], i == kAvailable ? 5 : 1, 1);
        if (i == kAvailable)
            continue;
        QTreeWidget* list = m_lists[i];
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& at) { ShowContextMenu(list, at); });
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                [this, list](QTreeWidgetItem* item) { SelectMembers(list, list->indexOfTopLevelItem(item)); });
    }
    grid->addWidget(KvControl<QPushButton>(this, IDC_TEST), 6, 1, Qt::AlignRight);
}

BOOL LayoutPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < 4; ++i)
        m_targets[i].RegisterTarget(this, m_lists[i]);
    return TRUE;
}

QTreeWidget* LayoutPage::List(int id) const
{
    for (QTreeWidget* list : m_lists)
        if (KvControlId(list) == static_cast<KvWParam>(id))
            return list;
    return nullptr;
}

// The result is the report's own list, not a copy, so callers change the report through it. A
// widget that is none of the four gets the available dimensions.
EssbaseDimensionList& LayoutPage::DimensionsOf(const QTreeWidget* list) const
{
    EssbaseDimensionList* lists[] = {&m_report.rowDimensions, &m_report.colDimensions, &m_report.filterDimensions,
                                     &m_report.otherDimensions};
    for (int i = 0; i < 4; ++i)
        if (m_lists[i] == list)
            return *lists[i];
    return m_report.otherDimensions;
}

void LayoutPage::FillList(QTreeWidget* list)
{
    list->clear();
    const EssbaseDimensionList& dimensions = DimensionsOf(list);
    for (int i = 0; i < dimensions.GetSize(); ++i)
        list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{KvToQString(dimensions[i].GetDisplayText(m_report.options.descriptionFormat))}));
    FitColumn(list);
}

void LayoutPage::FitColumn(QTreeWidget* list)
{
    // The column fills the viewport unless a text needs more: with a viewport of 200 it is 198
    // wide, but a text of 230 makes it 245 and the list scrolls sideways.
    int widest = list->viewport()->width() - 2;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->topLevelItem(row)->text(0)) + 15);
    list->setColumnWidth(0, widest);
}

BOOL LayoutPage::OnSetActive()
{
    // Dimensions belong to a database, so the page refuses to open until an application is set.
    if (m_report.application.IsEmpty()) {
        KvlMessageBox(this, EssRptTexts::Load(kEssRptNoApplication), EssRptModule::ApplicationName(),
                      MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // Filled again on each activation, since the dimensions and the format of their display texts
    // may have changed while another page was open.
    for (QTreeWidget* list : m_lists)
        FillList(list);
    if (Sheet() != nullptr && Sheet()->IsWizard())
        Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPage::OnSetActive();
}

BOOL LayoutPage::OnKillActive()
{
    UpdateRunButton();
    return CPropertyPage::OnKillActive();
}

void LayoutPage::UpdateRunButton()
{
    if (ReportSheet* sheet = ReportSheet::Of(this))
        sheet->UpdateRunButton();
}

void LayoutPage::Inform(unsigned text, const CString& name)
{
    KvlMessageBox(this, EssRptTexts::Format(text, {name}), EssRptModule::ApplicationName(),
                  MB_OK | MB_ICONINFORMATION);
}

// Every target is accepted here; Drop turns down what it cannot use.
int LayoutPage::AcceptDrop(QWidget*) { return 1; }

void LayoutPage::StartDrag(QTreeWidget* list, int row)
{
    m_source = list;
    m_sourceRow = row;
}

int LayoutPage::Drop(QWidget* target, int listRow, const QModelIndex&)
{
    auto* to = qobject_cast<QTreeWidget*>(target);
    // Without a row remembered by StartDrag there is nothing to move, and the drop is reported as
    // not handled.
    if (m_source == nullptr || m_sourceRow < 0 || to == nullptr)
        return 0;
    MoveDimension(m_source, m_sourceRow, to, listRow);
    // Forgetting the source keeps a second drop, or a late menu command, from acting on a row that
    // has moved.
    m_source = nullptr;
    return 1;
}

void LayoutPage::MoveDimension(QTreeWidget* from, int row, QTreeWidget* to, int at)
{
    EssbaseDimensionList& source = DimensionsOf(from);
    EssbaseDimensionList& target = DimensionsOf(to);
    const QString text = from->topLevelItem(row)->text(0);
    if (at < 0)
        at = to->topLevelItemCount();
    // The index was counted with the row still in place. Moving A before C in A, B, C means row 0
    // to index 2; once A is out, index 1 gives B, A, C.
    if (to == from && row < at)
        --at;
    // A copy, since RemoveAt takes the element out of the source list.
    EssbaseDimension dimension = source[row];
    source.RemoveAt(row);
    delete from->takeTopLevelItem(row);
    const bool toAvailable = to == m_lists[kAvailable];
    // A dimension that was not found may move between the axes with a notice, but moved to the
    // available list it leaves the report altogether.
    if (!dimension.IsFound())
        Inform(toAvailable ? kEssRptDimensionDropped : kEssRptDimensionMissing, dimension.GetName());
    if (dimension.IsFound() || !toAvailable) {
        // The adjustments below have to work on the element now in the target list, not on the
        // local copy.
        EssbaseDimension& placed = target.InsertAt(at, dimension);
        to->insertTopLevelItem(at, new QTreeWidgetItem(QStringList{text}));
        if (toAvailable)
            placed.RemoveAllSelections();
        else if (to == m_lists[kPages] && from != to)
            ReduceToPage(placed);
        else if (from == m_lists[kPages] && to != from)
            LeavePageAxis(placed);
    }
    FitColumn(from);
    FitColumn(to);
    UpdateRunButton();
}

// The page axis shows one member of a dimension: what asks for more is cut
// down to its first member, and the user is told.
void LayoutPage::ReduceToPage(EssbaseDimension& dimension)
{
    if (dimension.GetSelectionCount() == 0)
        return;
    bool changed = false;
    if (dimension.GetSelectionCount() > 1) {
        // Cloned before the selections are removed, as the original goes with them.
        std::unique_ptr<EssbaseMemberSelection> first = dimension.GetSelection(0).Clone();
        dimension.RemoveAllSelections();
        dimension.AddSelection(std::move(first));
        changed = true;
    }
    // Fetched only now, because the step above may have replaced the selection.
    EssbaseMemberSelection& selection = dimension.GetSelection(0);
    const int mode = selection.GetSelectionMode();
    auto* series = dynamic_cast<EssbaseSelectedTimeSeries*>(&selection);
    if (DulPromptListVariable* variable = selection.GetPromptVariable()) {
        if (variable->GetNumberOfValues() > 1) {
            variable->DeleteValue(1);
            changed = true;
        }
        // A prompt for a relation such as children could yield several members, so it is set back
        // to the member itself.
        if (mode == kEssSelMbrPrompt && selection.GetRelationMode() != kEssSelMember) {
            selection.SetRelationMode(kEssSelMember);
            changed = true;
        }
        // This switch alone does not count as a change, so the user gets no message for it.
        variable->SetValueType(OneValue);
    } else if (series != nullptr && series->LatestMembers().GetSize() > 1) {
        // Removing index 1 until one is left keeps the first: three members take two rounds.
        while (series->LatestMembers().GetSize() > 1)
            series->LatestMembers().RemoveAt(1);
        changed = true;
    } else if (mode >= kEssSelChildren && mode <= kEssSelDescendants) {
        // Name and alias are copied out first, since the selection they come from is removed on
        // the next line. The member itself then stands in for its children or descendants.
        const EssbaseMember member(selection.GetMemberName(), selection.GetAlias(), 0);
        dimension.RemoveAllSelections();
        dimension.AddSelection(std::make_unique<EssbaseSelectedMember>(kEssSelMember, member));
        changed = true;
    }
    if (changed)
        KvlMessageBox(this, EssRptTexts::Load(kEssRptPageReduced), EssRptModule::ApplicationName(),
                      MB_OK | MB_ICONINFORMATION);
}

// Prompts accept a list of values again, but selections cut down by ReduceToPage are not brought
// back.
void LayoutPage::LeavePageAxis(EssbaseDimension& dimension)
{
    for (int i = 0; i < dimension.GetSelectionCount(); ++i)
        if (DulPromptListVariable* variable = dimension.GetSelection(i).GetPromptVariable())
            variable->SetValueType(ListOfValues);
}

void LayoutPage::SelectMembers(QTreeWidget* list, int row)
{
    if (row < 0 || list == m_lists[kAvailable])
        return;
    EssbaseDimensionList& dimensions = DimensionsOf(list);
    if (!dimensions[row].IsFound()) {
        Inform(kEssRptDimensionMissing, dimensions[row].GetName());
        return;
    }
    // The dialog works on a copy, and only OK puts it into the report.
    EssbaseDimension copy = dimensions[row];
    MemberSelectDialog dialog(m_report, copy, list != m_lists[kPages], this);
    if (dialog.DoModal() == IDOK)
        dimensions.Replace(row, copy);
}

QMenu* LayoutPage::ContextMenu(QTreeWidget* list, int row)
{
    // The chosen command reaches OnCommand with its id alone, so the list and row it is meant for
    // are remembered here.
    m_source = list;
    m_sourceRow = row;
    const EssbaseDimension& dimension = DimensionsOf(list)[row];
    const unsigned id = list == m_lists[kPages] ? kPageMenu : kAxisMenu;
    const KvResourceModule* module = EssRptTexts::Module();
    // The library's own language module is asked first, then the program's resources; if neither
    // has the menu, the result is null and no menu opens.
    const KvResMenu* resource = module != nullptr ? module->FindMenu(id) : nullptr;
    if (resource == nullptr)
        resource = KvResources::FindMenu(id);
    if (resource == nullptr)
        return nullptr;
    QMenu* bar = KvCreateMenu(*resource, this);
    for (QAction* action : bar->actions().front()->menu()->actions()) {
        const unsigned command = KvMenuCommand(action);
        // Five ids from 7000 stand for the header sorts and three from 6030 for the parent
        // options, the offset being the value: 7002 is checked when the header sort is 2.
        const bool sort = command >= kFirstSort && command < kFirstSort + 5;
        const bool parent = command >= kFirstParent && command < kFirstParent + 3;
        action->setCheckable(sort || parent);
        action->setChecked((sort && command - kFirstSort == static_cast<unsigned>(dimension.GetHeaderSort())) ||
                           (parent && command - kFirstParent == static_cast<unsigned>(dimension.GetParentOption())));
    }
    return bar;
}

void LayoutPage::ShowContextMenu(QTreeWidget* list, const QPoint& at)
{
    const int row = list->indexOfTopLevelItem(list->itemAt(at));
    if (row < 0)
        return;
    if (!DimensionsOf(list)[row].IsFound()) {
        Inform(kEssRptDimensionMissing, DimensionsOf(list)[row].GetName());
        return;
    }
    // The popup belongs to the bar, so the bar has to live until exec returns.
    std::unique_ptr<QMenu> bar(ContextMenu(list, row));
    if (bar != nullptr)
        bar->actions().front()->menu()->exec(list->viewport()->mapToGlobal(at));
}

BOOL LayoutPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const unsigned command = static_cast<unsigned>(wParam);
    // Handled before the check below, because the test needs no chosen row.
    if (command == IDC_TEST) {
        OnTest();
        return TRUE;
    }
    // The remembered row may be gone, as lists shrink when dimensions move, so it is checked
    // against the current size before use.
    if (m_source == nullptr || m_sourceRow < 0 || m_sourceRow >= DimensionsOf(m_source).GetSize())
        return CPropertyPage::OnCommand(wParam, lParam);
    EssbaseDimension& dimension = DimensionsOf(m_source)[m_sourceRow];
    if (command == kSelectMembers)
        SelectMembers(m_source, m_sourceRow);
    else if (command >= kFirstSort && command < kFirstSort + 5)
        dimension.SetHeaderSort(static_cast<int>(command - kFirstSort));
    else if (command >= kFirstParent && command < kFirstParent + 3)
        dimension.SetParentOption(static_cast<int>(command - kFirstParent));
    else
        return CPropertyPage::OnCommand(wParam, lParam);
    return TRUE;
}

// The test sheet runs on its own copy of the report, parented to no window.
void LayoutPage::OnTest()
{
    if (m_report.rowDimensions.IsEmpty() || m_report.colDimensions.IsEmpty()) {
        KvlMessageBox(this, EssRptTexts::Load(kEssRptNoRowsOrColumns), EssRptModule::ApplicationName(),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    TestSheet sheet(m_report, nullptr);
    sheet.DoModal();
}

bool LayoutPage::FilterMouse(QTreeWidget* list, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is only noted and passed on, so that the list still selects the row.
        m_pressAt = mouse->position().toPoint();
        return false;
    }
    if (!(mouse->buttons() & Qt::LeftButton) ||
        (mouse->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return false;
    // Looked up at the point of the press, as the pointer may already be over another row by now.
    const int row = list->indexOfTopLevelItem(list->itemAt(m_pressAt));
    if (row < 0)
        return false;
    StartDrag(list, row);
    auto* drag = new QDrag(list);
    // Qt starts no drag without mime data. It stays empty because the source list and row travel
    // in the members set by StartDrag.
    drag->setMimeData(new QMimeData);
    drag->exec(Qt::MoveAction);
    // Consuming the move keeps the list from also treating it as a selection drag.
    return true;
}

// Delete on an axis puts the chosen dimension back among the available ones.
bool LayoutPage::eventFilter(QObject* watched, QEvent* event)
{
    for (QTreeWidget* list : m_lists) {
        if (watched == list->viewport())
            return FilterMouse(list, event);
        if (watched == list && list != m_lists[kAvailable] && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            const QList<QTreeWidgetItem*> chosen = list->selectedItems();
            if (!chosen.isEmpty())
                MoveDimension(list, list->indexOfTopLevelItem(chosen.front()), m_lists[kAvailable], -1);
            // The key is consumed even when nothing is selected.
            return true;
        }
    }
    return CPropertyPage::eventFilter(watched, event);
}

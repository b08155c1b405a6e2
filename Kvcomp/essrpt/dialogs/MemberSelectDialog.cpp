/*
 * Edits the member selections of one dimension through two linked views, a lazily loaded outline
 * tree and a list. List row i stands for selection i of the dimension, so code that adds, takes or
 * moves a row does the same to the dimension in the same step. Tree items carry an index into
 * m_members and a mark, and list rows carry a pointer to their tree item once it is loaded.
 * Clicks, drags, the Delete key and menu commands end in InsertSelection, RemoveRow or
 * RemoveItemSelection, which keep views and dimension in step. The menu and double clicks first
 * set m_currentRow and m_currentItem, which ChooseMode then reads.
 */
#include "MemberSelectDialog.h"

#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbasePromptSelections.h"
#include "EssbaseReport.h"
#include "PromptVariableDialog.h"
#include "SubstVarDialog.h"
#include "TimeSeriesDialog.h"
#include "TreeRows.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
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
#include <QVBoxLayout>

namespace {

constexpr int kMemberRole = Qt::UserRole;      // tree: the member's place in the table
constexpr int kMarkRole = Qt::UserRole + 1;    // tree: 1 selected, 2 not
constexpr int kLoadedRole = Qt::UserRole + 2;  // tree: its children were asked for
constexpr int kTreeItemRole = Qt::UserRole;    // list: the tree item of its member, when loaded
constexpr unsigned kSelectedBitmap = 133;
constexpr unsigned kUnselectedBitmap = 132;

// The picture is looked up in the module of the report texts, by the bitmap number for the wanted
// state.
QIcon MarkIcon(bool selected)
{
    return QIcon(QPixmap::fromImage(
        KvResources::LoadBitmap(EssRptTexts::Module(), selected ? kSelectedBitmap : kUnselectedBitmap)));
}

// Time series and substitution variables stand for no outline member, so selections of these modes
// have no tree item to mark and cannot be turned into a member function.
bool RefersToMember(int mode) { return mode != kEssSelTimeSeries && mode != kEssSelSubVar; }

} // namespace

MemberSelectDialog::MemberSelectDialog(EssbaseReport& report, EssbaseDimension& dimension, bool multiple,
                                       QWidget* parent)
    : CDialog(IDD, parent), m_report(report), m_dimension(dimension), m_multiple(multiple),
      m_tree(KvControl<QTreeWidget>(this, IDC_OUTLINE)), m_list(KvControl<QTreeWidget>(this, IDC_SELECTIONS))
{
    SetTextSource(&EssRptDialogTexts::Source());
    m_tree->header()->hide();
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    // A double click must not open a branch, because a click already means select or deselect;
    // branches open through their indicator.
    m_tree->setExpandsOnDoubleClick(false);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* grid = new QGridLayout;
    grid->addWidget(KvControl<QLabel>(this, IDC_OUTLINE_LABEL), 0, 0);
    grid->addWidget(m_tree, 1, 0, 2, 1);
    grid->addWidget(KvControl<QLabel>(this, IDC_SELECTIONS_LABEL), 0, 1);
    grid->addWidget(m_list, 1, 1);
    grid->addWidget(KvControl<QPushButton>(this, IDC_REMOVE), 2, 1, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    for (QTreeWidget* view : {m_tree, m_list}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { ShowContextMenu(view, at); });
        // Mouse events of an item view arrive at its viewport, so the drag filter is installed
        // there. Key events go to the view itself, which is why the list gets a second filter
        // below.
        view->viewport()->installEventFilter(this);
    }
    m_list->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpanded(item); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnTreeClicked(item); });
    // Choosing the mode the row already has reopens its settings: ChooseMode clones the selection,
    // runs the dialog for that mode, if there is one, and puts the result back in the same row.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        m_currentRow = m_list->indexOfTopLevelItem(row);
        m_currentItem = ItemOfRow(m_currentRow);
        ChooseMode(m_dimension.GetSelection(m_currentRow).GetSelectionMode());
    });
}

MemberSelectDialog::~MemberSelectDialog() = default;

BOOL MemberSelectDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_treeTarget.RegisterTarget(this, m_tree);
    m_listTarget.RegisterTarget(this, m_list);
    m_list->setHeaderLabels({LoadString(kEssRptSelectionsHeading), LoadString(kEssRptKindHeading)});
    const int format = m_report.options.descriptionFormat;
    // The list has to be filled before the root goes into the tree, because InsertMember looks up
    // the row of a selected member and writes the item pointer into it. Rows built here have no
    // pointer yet; it arrives when their member is loaded.
    for (int i = 0; i < m_dimension.GetSelectionCount(); ++i) {
        const EssbaseMemberSelection& selection = m_dimension.GetSelection(i);
        const int mode = selection.GetSelectionMode();
        m_list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{KvToQString(selection.GetDisplayText(format)),
                        mode > 0 ? KvToQString(EssRptTexts::Load(kEssRptSelectionModeText + mode)) : QString()}));
    }
    SelectTopRow(m_list, 0);
    m_list->setFocus();
    // The dimension itself is the root. Its number 1 is nonzero, so it gets an expand indicator
    // and can fetch its children.
    InsertMember(EssbaseMember(m_dimension.GetName(), m_dimension.GetAlias(), 1), nullptr);
    return FALSE;
}

// The item holds an index rather than a pointer because m_members moves its elements when it
// grows. For the same reason the returned reference is good only until the next InsertMember.
const EssbaseMember& MemberSelectDialog::MemberOf(const QTreeWidgetItem* item) const
{
    return m_members[static_cast<std::size_t>(item->data(0, kMemberRole).toInt())];
}

// Null means either that there is no such row, as with -1, or that the row has no loaded tree
// item. Tree items are not deleted while the dialog runs, so the stored address stays usable.
QTreeWidgetItem* MemberSelectDialog::ItemOfRow(int row) const
{
    QTreeWidgetItem* listed = m_list->topLevelItem(row);
    return listed != nullptr ? reinterpret_cast<QTreeWidgetItem*>(listed->data(0, kTreeItemRole).value<quintptr>())
                             : nullptr;
}

// Names compare without regard to case, and the first match wins. -1 means the name is not
// selected.
int MemberSelectDialog::RowOf(const CString& name) const
{
    for (int row = 0; row < m_dimension.GetSelectionCount(); ++row)
        if (m_dimension.GetSelection(row).GetMemberName().CompareNoCase(name) == 0)
            return row;
    return -1;
}

// Adds one outline member, under parent or at the top when parent is null, and links it to its
// list row if it is already selected. When a shared member is loaded in several places, the row
// points at the item loaded last.
QTreeWidgetItem* MemberSelectDialog::InsertMember(const EssbaseMember& member, QTreeWidgetItem* parent)
{
    m_members.push_back(member);
    auto* item = new QTreeWidgetItem(QStringList{KvToQString(member.GetDisplayText(m_report.options.descriptionFormat))});
    item->setData(0, kMemberRole, static_cast<int>(m_members.size() - 1));
    // The indicator is forced for members with a nonzero number, since their children are not in
    // the tree yet. Without it there would be nothing to expand and OnExpanded would not be
    // called.
    item->setChildIndicatorPolicy(member.GetNumber() != 0 ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (parent != nullptr)
        parent->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    const int row = RowOf(member.GetName());
    if (row >= 0)
        m_list->topLevelItem(row)->setData(0, kTreeItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    item->setData(0, kMarkRole, row >= 0 ? 1 : 2);
    item->setIcon(0, MarkIcon(row >= 0));
    return item;
}

// Loads one level of the outline the first time an item is opened; later openings find the flag
// and return.
void MemberSelectDialog::OnExpanded(QTreeWidgetItem* item)
{
    if (item->data(0, kLoadedRole).toBool())
        return;
    // Set before the query, so the server is asked once per item even if the query fails or yields
    // no children.
    item->setData(0, kLoadedRole, true);
    EssbaseMemberList children;
    CString message;
    if (!m_report.QueryChildren(MemberOf(item).GetName(), children, message)) {
        if (!message.IsEmpty())
            KvlMessageBox(this, message, EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
        return;
    }
    for (int i = 0; i < children.GetSize(); ++i)
        InsertMember(children[i], item);
}

// A click toggles: mark 1 removes the selection, mark 2 appends the member to the end of the list.
void MemberSelectDialog::OnTreeClicked(QTreeWidgetItem* item)
{
    if (item->data(0, kMarkRole).toInt() == 1)
        RemoveItemSelection(item);
    else
        AddMember(item, -1);
}

// Every item of the name changes together: a shared member stands in several places.
void MemberSelectDialog::Mark(const CString& name, bool selected)
{
    // Walks the loaded tree with an explicit stack instead of recursion. Members not loaded yet
    // need no visit, because InsertMember sets their mark from the list when they arrive.
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        items.push_back(m_tree->topLevelItem(i));
    while (!items.empty()) {
        QTreeWidgetItem* item = items.back();
        items.pop_back();
        if (MemberOf(item).GetName().CompareNoCase(name) == 0) {
            item->setData(0, kMarkRole, selected ? 1 : 2);
            item->setIcon(0, MarkIcon(selected));
        }
        for (int i = 0; i < item->childCount(); ++i)
            items.push_back(item->child(i));
    }
}

// Adds the plain member at list position at. A name that is already selected is left where it is,
// so dropping a selected member from the tree does not move its row.
void MemberSelectDialog::AddMember(QTreeWidgetItem* item, int at)
{
    const EssbaseMember& member = MemberOf(item);
    if (RowOf(member.GetName()) >= 0)
        return;
    InsertSelection(std::make_unique<EssbaseSelectedMember>(kEssSelMember, member), at, item);
}

// Goes by name and not by the row's stored item, so clicking any occurrence of a shared member
// clears the marks of the others and removes the row.
void MemberSelectDialog::RemoveItemSelection(QTreeWidgetItem* item)
{
    const CString name = MemberOf(item).GetName();
    Mark(name, false);
    const int row = RowOf(name);
    if (row >= 0) {
        delete m_list->takeTopLevelItem(row);
        m_dimension.TakeSelection(row);
    }
}

// Takes ownership of the selection and puts it at the same index in dimension and list. A null
// item means there is nothing in the tree to mark.
void MemberSelectDialog::InsertSelection(std::unique_ptr<EssbaseMemberSelection> selection, int at,
                                         QTreeWidgetItem* item)
{
    if (item != nullptr)
        Mark(selection->GetMemberName(), true);
    // Mode and display text are read before the selection is moved into the dimension; afterwards
    // the pointer is empty. Mode 0 gets a blank kind column.
    const int mode = selection->GetSelectionMode();
    auto* row = new QTreeWidgetItem(
        QStringList{KvToQString(selection->GetDisplayText(m_report.options.descriptionFormat)),
                    mode > 0 ? KvToQString(EssRptTexts::Load(kEssRptSelectionModeText + mode)) : QString()});
    row->setData(0, kTreeItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    // A position outside the list appends. With 3 selections, both -1 and 5 become 3, while 1
    // inserts before the second row. The count must be read before the insertion changes it.
    const int place = at >= 0 && at < m_dimension.GetSelectionCount() ? at : m_dimension.GetSelectionCount();
    m_dimension.InsertSelection(place, std::move(selection));
    m_list->insertTopLevelItem(place, row);
    SelectTopRow(m_list, place);
    m_list->setFocus();
}

// Takes a row out of list and dimension and passes the selection to the caller. The tree marks
// stay as they are, which suits a move; RemoveRow clears them for a real removal. The item is read
// first, because the row that stores it is deleted next.
std::unique_ptr<EssbaseMemberSelection> MemberSelectDialog::TakeRow(int row, QTreeWidgetItem** item)
{
    *item = ItemOfRow(row);
    delete m_list->takeTopLevelItem(row);
    return m_dimension.TakeSelection(row);
}

void MemberSelectDialog::RemoveRow(int row)
{
    QTreeWidgetItem* item = nullptr;
    // The removed selection is destroyed when this method returns, so callers must not use a
    // reference to it afterwards.
    const std::unique_ptr<EssbaseMemberSelection> removed = TakeRow(row, &item);
    if (item != nullptr)
        Mark(MemberOf(item).GetName(), false);
}



void MemberSelectDialog::OnRemove()
{
    const int row = SelectedTopRow(m_list);
    if (row < 0)
        return;
    RemoveRow(row);
    // Selects the row that moved up, or the new last one. Removing row 2 of 3 leaves 2 rows, so
    // row 1 is selected; removing the sole row gives -1.
    SelectTopRow(m_list, row < m_list->topLevelItemCount() ? row : m_list->topLevelItemCount() - 1);
    m_list->setFocus();
}

// Three rules in order: time series depends on the dimension having such members; a selection that
// refers to no member can otherwise only stay a substitution variable; member functions, from
// children to descendants, need a dialog that allows several members. A null selection passes the
// second rule.
bool MemberSelectDialog::ModeOffered(int mode, const EssbaseMemberSelection* selection, bool multiple,
                                     bool timeSeries)
{
    if (mode == kEssSelTimeSeries)
        return timeSeries;
    if (selection != nullptr && !RefersToMember(selection->GetSelectionMode()))
        return mode == kEssSelSubVar && selection->GetSelectionMode() == kEssSelSubVar;
    const bool memberFunction = mode >= kEssSelChildren && mode <= kEssSelDescendants;
    return multiple || !memberFunction;
}

// Remembers row and item for the command that follows, then builds the menu with unsuitable modes
// disabled and the present one checked. A tree member without a row counts as a plain member.
QMenu* MemberSelectDialog::ContextMenu(int row, QTreeWidgetItem* item)
{
    m_currentRow = row;
    m_currentItem = item;
    const KvResourceModule* module = EssRptTexts::Module();
    const KvResMenu* resource = module != nullptr ? module->FindMenu(kMenu) : nullptr;
    // The general resources are searched when the texts' module is absent or has no such menu.
    if (resource == nullptr)
        resource = KvResources::FindMenu(kMenu);
    if ((row < 0 && item == nullptr) || resource == nullptr)
        return nullptr;
    QMenu* bar = KvCreateMenu(*resource, this);
    QMenu* popup = bar->actions().isEmpty() ? nullptr : bar->actions().front()->menu();
    const EssbaseMemberSelection* selection = row >= 0 ? &m_dimension.GetSelection(row) : nullptr;
    const int chosen = selection != nullptr ? selection->GetSelectionMode() : kEssSelMember;
    const bool timeSeries = !m_dimension.TimeSeriesMembers().IsEmpty();
    for (QAction* action : popup != nullptr ? popup->actions() : QList<QAction*>()) {
        // Menu commands are numbered from 5000 by mode, so command 5003 is mode 3. OnCommand
        // reverses this.
        const int mode = static_cast<int>(KvMenuCommand(action)) - static_cast<int>(kFirstModeCommand);
        action->setEnabled(ModeOffered(mode, selection, m_multiple, timeSeries));
        action->setCheckable(true);
        action->setChecked(mode == chosen);
    }
    return bar;
}

void MemberSelectDialog::ShowContextMenu(QWidget* view, const QPoint& at)
{
    int row = -1;
    QTreeWidgetItem* item = nullptr;
    if (view == m_list) {
        // Over empty space itemAt gives null, the row becomes -1 and ItemOfRow gives null, so
        // ContextMenu returns no menu.
        row = m_list->indexOfTopLevelItem(m_list->itemAt(at));
        item = ItemOfRow(row);
    } else if ((item = m_tree->itemAt(at)) != nullptr) {
        row = RowOf(MemberOf(item).GetName());
    }
    // The bar owns the popup, so it has to live until exec returns.
    std::unique_ptr<QMenu> bar(ContextMenu(row, item));
    if (bar != nullptr && !bar->actions().isEmpty() && bar->actions().front()->menu() != nullptr)
        bar->actions().front()->menu()->exec(static_cast<QAbstractScrollArea*>(view)->viewport()->mapToGlobal(at));
}

// Builds a fresh selection of the given mode for the current row or item. The two modes without a
// member start empty and are filled in by their dialogs.
std::unique_ptr<EssbaseMemberSelection> MemberSelectDialog::MakeSelection(int mode) const
{
    if (mode == kEssSelTimeSeries)
        return std::make_unique<EssbaseSelectedTimeSeries>(EssbaseMember());
    if (mode == kEssSelSubVar)
        return std::make_unique<EssbaseSelectedSubVar>(EssbaseSubstitutionVariable());
    // The loaded tree member is preferred. A row whose member is not loaded supplies name and
    // alias from its selection, with 0 as the number.
    EssbaseMember member;
    if (m_currentItem != nullptr)
        member = MemberOf(m_currentItem);
    else if (m_currentRow >= 0)
        member = EssbaseMember(m_dimension.GetSelection(m_currentRow).GetMemberName(),
                               m_dimension.GetSelection(m_currentRow).GetAlias(), 0);
    if (mode != kEssSelMbrPrompt)
        return std::make_unique<EssbaseSelectedMember>(mode, member);
    const CString shown = member.GetDisplayText(m_report.options.descriptionFormat);
    return std::make_unique<EssbaseSelectedMbrPrompt>(
        member, shown, EssRptTexts::Format(kEssRptMemberPromptText, {shown}), m_multiple);
}

// Runs the dialog that completes a selection; false means it was cancelled. The casts rely on the
// selection having been made for this very mode, as ChooseMode ensures. Other modes need no
// further input and succeed at once.
bool MemberSelectDialog::RunModeDialog(int mode, EssbaseMemberSelection& selection)
{
    switch (mode) {
    case kEssSelTimeSeries:
        return TimeSeriesDialog(m_report, m_dimension, static_cast<EssbaseSelectedTimeSeries&>(selection),
                                m_multiple, this)
                   .DoModal() == IDOK;
    case kEssSelMbrPrompt:
        return PromptVariableDialog(*selection.GetPromptVariable(), &m_report, &m_dimension, &selection, this)
                   .DoModal() == IDOK;
    case kEssSelSubVar:
        return SubstVarDialog(m_report, static_cast<EssbaseSelectedSubVar&>(selection), this).DoModal() == IDOK;
    default:
        return true;
    }
}

// Replaces the current row with a selection of the given mode, or adds one when m_currentRow is
// -1.
void MemberSelectDialog::ChooseMode(int mode)
{
    const EssbaseMemberSelection* current = m_currentRow >= 0 ? &m_dimension.GetSelection(m_currentRow) : nullptr;
    // Work is done on a clone or a new object, so a cancelled dialog leaves dimension and list
    // untouched. The clone lets a dialog start from the present settings.
    std::unique_ptr<EssbaseMemberSelection> made =
        current != nullptr && current->GetSelectionMode() == mode ? current->Clone() : MakeSelection(mode);
    if (!RunModeDialog(mode, *made))
        return;
    // The new selection has no outline member, so it must not carry the old tree item. RemoveRow
    // still clears the old member's mark through the pointer in the row.
    if (!RefersToMember(mode))
        m_currentItem = nullptr;
    const int at = m_currentRow;
    // The old row goes first. This frees its index for the new one and lets InsertSelection set
    // the mark after RemoveRow has cleared it.
    if (at >= 0)
        RemoveRow(at);
    InsertSelection(std::move(made), at, m_currentItem);
}

BOOL MemberSelectDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(wParam);
    if (id == IDC_REMOVE) {
        OnRemove();
        return TRUE;
    }
    // Accepts 5000 up to 5000 plus the substitution variable mode; other commands go to the base
    // class.
    if (id >= static_cast<int>(kFirstModeCommand) && id <= static_cast<int>(kFirstModeCommand) + kEssSelSubVar) {
        ChooseMode(id - static_cast<int>(kFirstModeCommand));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void MemberSelectDialog::OnOK()
{
    const int count = m_dimension.GetSelectionCount();
    // -1 stands for none or several. An empty list passes, but two selections in a dialog for one
    // member give -1 and are refused with a message.
    const int mode = count == 1 ? m_dimension.GetSelection(0).GetSelectionMode() : -1;
    const bool oneMember = mode == kEssSelMember || mode == kEssSelTimeSeries || mode == kEssSelMbrPrompt;
    if (!m_multiple && count > 0 && !oneMember) {
        KvlMessageBox(this, EssRptTexts::Load(kEssRptOnlyOneMember), EssRptModule::ApplicationName(),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDOK);
}

// The dragged data is kept in these fields, not in the mime data. Drop reads them, so this must
// run before the drag begins.
void MemberSelectDialog::StartDrag(QWidget* source, int row, QTreeWidgetItem* item)
{
    m_source = source;
    m_sourceRow = row;
    m_sourceItem = item;
}

// Dragging from the tree onto the tree has no meaning and gives 0; other combinations give 1.
int MemberSelectDialog::AcceptDrop(QWidget* target) { return m_source == m_tree && target == m_tree ? 0 : 1; }

// The pair of source and target decides the action: list to tree removes the selection, list to
// list moves it, tree to list adds the member. The result is 0 when the drop is refused, else 1.
int MemberSelectDialog::Drop(QWidget* target, int listRow, const QModelIndex&)
{
    if (!AcceptDrop(target))
        return 0;
    if (target == m_tree) {
        if (m_source == m_list && m_sourceRow >= 0)
            RemoveRow(m_sourceRow);
    } else if (m_source == m_list && m_sourceRow >= 0) {
        QTreeWidgetItem* item = nullptr;
        std::unique_ptr<EssbaseMemberSelection> moved = TakeRow(m_sourceRow, &item);
        // Taking the row shifts later rows up by one. Row 1 dropped before row 4 is therefore
        // inserted at 3, while a drop at row 0 needs no correction.
        InsertSelection(std::move(moved), listRow > m_sourceRow ? listRow - 1 : listRow, item);
    } else if (m_source == m_tree && m_sourceItem != nullptr) {
        AddMember(m_sourceItem, listRow);
    }
    m_source = nullptr;
    return 1;
}

// A press notes where a drag may start; moving far enough starts it.
bool MemberSelectDialog::FilterMouse(QWidget* view, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* tree = static_cast<QTreeWidget*>(view);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // The press is noted but not consumed, so the view still handles the click.
        m_pressAt = mouse->position().toPoint();
        return false;
    }
    if (event->type() != QEvent::MouseMove || !(mouse->buttons() & Qt::LeftButton) ||
        (mouse->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return false;
    // Looks under the point of the press, not the present one, since the pointer may have left the
    // item by the time the drag starts.
    QTreeWidgetItem* item = tree->itemAt(m_pressAt);
    if (item == nullptr)
        return false;
    if (view == m_list)
        StartDrag(m_list, m_list->indexOfTopLevelItem(item), ItemOfRow(m_list->indexOfTopLevelItem(item)));
    else
        StartDrag(m_tree, -1, item);
    auto* drag = new QDrag(view);
    // Empty mime data is enough here: QDrag needs an object, and the content travels in m_source,
    // m_sourceRow and m_sourceItem.
    drag->setMimeData(new QMimeData);
    // Blocks until the button is released, so a drop is handled inside this call.
    drag->exec(Qt::MoveAction);
    return true;
}

bool MemberSelectDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnRemove();
        return true;
    }
    // The tree does not get to see double clicks.
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonDblClick)
        return true;
    // The filter is handed the view rather than the viewport, because FilterMouse needs itemAt and
    // compares against m_tree and m_list.
    if (watched == m_tree->viewport() || watched == m_list->viewport())
        return FilterMouse(static_cast<QWidget*>(watched)->parentWidget(), event);
    return CDialog::eventFilter(watched, event);
}

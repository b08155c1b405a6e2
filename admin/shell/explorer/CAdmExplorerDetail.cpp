// The explorer's detail view: the children of one item under its headings,
// the placeholder rows, the caption, opening rows, re-reading, sorting and
// the catalog's notices for the list shown.
#include "CAdmExplorerFrame.h"

#include "PelListUtils.h"
#include "PelMainFrame.h"
#include "PelPropsSheets.h"
#include "PelTexts.h"
#include "PelWinApp.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlDataClassListItem.h>
#include <KvlDataListItem.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDisplayColumns.h>
#include <KvlInfoManager.h>
#include <KvlProfileList.h>
#include <KvlApplicationList.h>
#include <KvlTableListItem.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <unordered_map>

namespace {

// Falls back to 0 when there is no application object.
int RefreshFlag() { return PelGetApp() != nullptr ? PelGetApp()->m_nRefresh : 0; }

QString Text(UINT id) { return KvResources::LoadString(id); }

// The data-source part of a connection name (up to its first ";").
CString SourceName(const CString& connectionName) {
  // "SRC;A=1" gives "SRC"; a name without a semicolon is returned whole.
  const int semicolon = connectionName.Find(';');
  return semicolon < 0 ? connectionName : connectionName.Left(semicolon);
}

}  // namespace

// This row and the one below start without text. Each view holds one of each as a member and
// recognises it by its address.
KvlNotExpandedListItem::KvlNotExpandedListItem() : KvlStringListItem("", kAdmNotExpandedKind) {}

KvlBackupLevelListItem::KvlBackupLevelListItem() : KvlStringListItem("", kAdmBackupLevelKind) {}

void CAdmExplorerListCtrl::RemovePopUpItems(QMenu& menu) {
  if (auto* main = dynamic_cast<PelMainFrame*>(MenuOwner())) main->UpdateCommandUI(menu.actions());
}

bool CAdmExplorerListCtrl::event(QEvent* e) {
  if (auto* message = KvWindowMessage::From(e)) {
    const unsigned id = message->Message();
    // The notices are handled as one range of numbers, so a new one must lie between these two to
    // arrive here.
    if (id >= KVL_NOTICE_REQUERY && id <= KVL_NOTICE_ROWS_CHANGED) {
      // The list receives the notices, but the detail view knows how to act on them, so the
      // nearest one among the parents is looked up.
      for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto* view = dynamic_cast<CAdmExplorerDetailView*>(up)) {
          view->OnNotice(id, reinterpret_cast<void*>(message->LParam()));
          break;
        }
      message->SetResult(1);
      return true;
    }
  }
  return KvlListView::event(e);
}

CAdmExplorerDetailView::CAdmExplorerDetailView(CAdmExplorerFrame* frame, QWidget* parent)
    : CAdmFormView(parent), m_frame(frame) {
  m_top = new QLabel(this);
  m_top->setObjectName("3502");
  m_caption = new QLabel(this);
  m_caption->setObjectName("3501");
  // Catalog texts are shown as they are, never read as markup.
  m_caption->setTextFormat(Qt::PlainText);
  m_list = new CAdmExplorerListCtrl(this);
  m_list->Create(this);
  m_list->setObjectName("3500");
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 0, 5, 5);
  layout->addWidget(m_top);
  layout->addWidget(m_caption);
  layout->addWidget(m_list, 1);
  m_top->hide();
  m_notExpanded.SetString(Text(kPelNotExpandedText).toUtf8().constData());
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // A double click that leaves several rows selected, as with a modifier key, opens nothing.
    if (m_list->selectionModel()->selectedRows().size() == 1) ActivateRow(index.row(), false);
  });
}

CAdmExplorerDetailView::~CAdmExplorerDetailView() { DeleteHeadings(); }

KvlListCtrl* CAdmExplorerDetailView::GetMainControl() { return m_list; }

QWidget* CAdmExplorerDetailView::GetHeaderControl() { return m_caption; }

void CAdmExplorerDetailView::resizeEvent(QResizeEvent* event) {
  // The layout sizes the list; the form view's own sizing is not wanted here.
  QWidget::resizeEvent(event);
}

void CAdmExplorerDetailView::GetPrintTitle(CString& title) {
  CAdmFormView::GetPrintTitle(title);
  title += " - ";
  title += m_caption->text().toUtf8().constData();
}

bool CAdmExplorerDetailView::HasRealRows() const {
  // The row leading up a level counts as real here; just the placeholder in first place does not.
  return m_list->GetItemCount() > 0 && m_list->GetListItem(0) != &m_notExpanded;
}

int CAdmExplorerDetailView::OnUpdateCommand(UINT id) {
  // Returns -1 for commands other than printing, so that others may answer them.
  if (id != ID_FILE_PRINT && id != ID_FILE_PRINT_DIRECT && id != ID_FILE_PRINT_PREVIEW) return -1;
  return !window()->isMinimized() && HasRealRows() ? 1 : 0;
}

void CAdmExplorerDetailView::DeleteHeadings() {
  for (KvlDisplayColumnHeading* heading : m_headings) delete heading;
  m_headings.clear();
}

// Takes over the headings: the pointers move to m_headings and the caller's array is emptied, so
// that each heading is deleted once, by DeleteHeadings.
void CAdmExplorerDetailView::SetColumns(KvlDisplayColumnArray& headings) {
  DeleteHeadings();
  m_list->ClearColumnIndexes();
  for (int i = 0; i < headings.GetSize(); ++i) m_headings.push_back(headings[i]);
  headings.RemoveAll();
  // The average width is the list font's, read once.
  static const int averageWidth = PelGetAverageCharWidth(m_list);
  m_list->Model()->SetColumnCount(1);
  int column = 0;
  for (KvlDisplayColumnHeading* heading : m_headings) {
    // A hidden heading gets no column, so column numbers can fall behind positions in m_headings.
    // SortByColumn has to allow for that.
    if (!heading->m_nVisible) continue;
    const QString title = KvToQString(heading->m_strHeading);
    // A width of 0 fits the title plus 20 pixels. Other widths count characters: 10 with an
    // average of 7 pixels gives 70.
    const int width = heading->m_nWidth == 0 ? QFontMetrics(m_list->font()).horizontalAdvance(title) + 20
                                             : averageWidth * heading->m_nWidth;
    m_list->AddColumnIndex(heading->m_nField);
    m_list->InsertColumn(column++, heading->m_strHeading, width);
  }
  // With no visible heading the list still needs a column for its rows, so one showing field 0
  // fills the view.
  if (column == 0) {
    m_list->AddColumnIndex(0);
    m_list->InsertColumn(0, Text(kPelNoHeadingsColumn).toUtf8().constData(), m_list->viewport()->width() - 2);
  }
}

// Leaves m_shown as it is; callers that also want the old item released call ShowChildren with
// null first.
void CAdmExplorerDetailView::ShowNotExpanded() {
  m_list->Model()->Clear();
  DeleteHeadings();
  m_list->ClearColumnIndexes();
  m_list->Model()->SetColumnCount(1);
  const QString title = Text(kPelNotExpandedColumn);
  m_list->AddColumnIndex(0);
  m_list->InsertColumn(0, title.toUtf8().constData(), 2 * QFontMetrics(m_list->font()).horizontalAdvance(title));
  KvlListInsertItem(*m_list, &m_notExpanded, -1, TRUE);
}

// Builds 'SRC' for a data source, 'SRC: Name' for a class or a catalog row, and 'SRC: LIB/NAME'
// for a table. Null gives empty quotes.
void CAdmExplorerDetailView::SetCaption(KvlListItem* item) {
  QString text = Text(kPelDetailCaption) + " '";
  if (item != nullptr) {
    if (dynamic_cast<KvlDatasourceListItem*>(item) != nullptr) {
      text += KvToQString(item->GetString());
    } else if (auto* dataClass = dynamic_cast<KvlDataClassListItem*>(item)) {
      KvlDatasource datasource;
      dataClass->GetDatasource(datasource);
      text += KvToQString(SourceName(datasource.GetConnectionName())) + ": " + KvToQString(item->GetString());
    } else if (auto* row = dynamic_cast<KvlDataListItem*>(item)) {
      KvlDatasource datasource;
      row->GetDatasource(datasource);
      text += KvToQString(SourceName(datasource.GetConnectionName())) + ": ";
      if (dynamic_cast<KvlTableListItem*>(item) != nullptr) {
        CString library;
        item->GetField(1, library);
        text += KvToQString(library) + "/";
      }
      text += KvToQString(item->GetString());
    } else {
      text += KvToQString(item->GetString());
    }
  }
  m_caption->setText(text + "'");
}

void CAdmExplorerDetailView::ClearList() {
  // The rows point at the children, so they must go before FreeChildren may delete the items.
  m_list->Model()->Clear();
  if (m_shown == nullptr) return;
  m_shown->FreeChildren(KvWnd(m_list), RefreshFlag());
  m_shown = nullptr;
}

// Owns the headings from here on in either case: they are deleted when the item is already shown,
// and handed to SetColumns otherwise. A null item releases the old one and leaves an empty list.
void CAdmExplorerDetailView::ShowChildren(KvlListItem* item, KvlDisplayColumnArray& headings) {
  if (item != nullptr && item == m_shown) {
    for (int i = 0; i < headings.GetSize(); ++i) delete headings[i];
    headings.RemoveAll();
    return;
  }
  m_list->Model()->Clear();
  SetColumns(headings);
  // Must follow the clearing of the list, whose rows refer to these children.
  if (m_shown != nullptr) m_shown->FreeChildren(KvWnd(m_list), RefreshFlag());
  m_shown = item;
  if (item == nullptr) return;
  SetCaption(item);
  KvlListItemArray* children = nullptr;
  if (item->GetChildren(children, KvWnd(m_list), 0, nullptr) && children != nullptr)
    m_list->LoadNewItems(*children, item == m_frame->RootItem() ? nullptr : &m_backupLevel);
}

void CAdmExplorerDetailView::LoadShownChildren() {
  if (m_shown == nullptr) return;
  KvlListItemArray* children = nullptr;
  if (m_shown->GetChildren(children, KvWnd(m_list), 0, nullptr) && children != nullptr) {
    m_list->LoadNewItems(*children, m_shown == m_frame->RootItem() ? nullptr : &m_backupLevel);
    m_shown->FreeChildren(nullptr, 1);
  }
}

void CAdmExplorerDetailView::SelectFirstRow() {
  if (m_list->selectionModel()->hasSelection()) return;
  const int count = m_list->GetItemCount();
  if (count == 0) return;
  // Skips the row leading up when a real row follows it; when it is alone, it is selected.
  const int row = count >= 2 && m_list->GetListItem(0) == &m_backupLevel ? 1 : 0;
  KvlListSelectItem(*m_list, row);
  // NoUpdate moves the current row for the keyboard without touching the selection just made.
  m_list->selectionModel()->setCurrentIndex(m_list->Model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

// Opens a child by moving the tree to it. The child is looked for under the selected node, and if
// that node is not the item shown here, under its parent too.
void CAdmExplorerDetailView::OpenItem(KvlListItem* child) {
  CAdmExplorerTreeView* tree = m_frame->TreeView();
  QModelIndex selected = tree->SelectedIndex();
  if (!selected.isValid()) return;
  if (!tree->isExpanded(selected)) {
    // During a refresh the model may still know old nodes, so they are forgotten to make
    // ExpandNode read them again.
    if (m_refreshing) tree->Model()->ForgetChildren(selected);
    tree->ExpandNode(selected);
  }
  QModelIndex node = tree->Model()->Find(child, selected);
  if (!node.isValid() && tree->GetListItem(selected) != m_shown && selected.parent().isValid()) {
    tree->Select(selected.parent());
    node = tree->Model()->Find(child, selected.parent());
  }
  if (node.isValid()) {
    // Expanding can change the rows, so the node is held by a persistent index. If it vanishes,
    // the selection falls back to the former node.
    const QPersistentModelIndex found(node);
    if (!tree->isExpanded(found)) {
      if (m_refreshing) tree->Model()->ForgetChildren(found);
      tree->ExpandNode(found);
    }
    tree->Select(found.isValid() ? QModelIndex(found) : selected);
    tree->scrollTo(tree->SelectedIndex());
  }
  SelectFirstRow();
}

// Replaces the placeholder by the selected node's children. An unconnected data source is
// connected first, and if that fails the placeholder stays.
void CAdmExplorerDetailView::LoadSelectedNode() {
  CAdmExplorerTreeView* tree = m_frame->TreeView();
  KvlListItem* item = tree->GetListItem(tree->SelectedIndex());
  if (item == nullptr) return;
  if (auto* source = dynamic_cast<KvlDatasourceListItem*>(item); source != nullptr && !source->IsConnected()) {
    m_frame->ConnectItem(source);
    // Updated after a failed attempt too, so the image shows the state the source is really in.
    tree->Model()->SetImage(tree->SelectedIndex(), source->GetResource());
    if (!source->IsConnected()) return;
  }
  KvlDisplayColumnArray headings;
  item->GetChildColumnHeadings(headings);
  ShowChildren(item, headings);
  SelectFirstRow();
}

void CAdmExplorerDetailView::Refresh() {
  KvlListItem* item = m_shown;
  if (item == nullptr) return;
  // Painting and the busy state are switched back at the end, so no return may be added in
  // between, or the view would stay frozen.
  setUpdatesEnabled(false);
  m_frame->BeginBusy();
  if (item == m_frame->RootItem()) m_frame->MarkRootHasChildren();
  // A profile or application list comes back as new items: this view lets go of the old ones first.
  const bool dropped = dynamic_cast<KvlProfileListItem*>(item) != nullptr ||
                       dynamic_cast<KvlApplicationListItem*>(item) != nullptr;
  if (dropped) {
    // Rows first, then their items, and then m_shown, so that nothing here refers to a freed child
    // during the new query.
    m_list->Model()->Clear();
    item->FreeChildren(KvWnd(m_list), 0);
    m_shown = nullptr;
  }
  KvlListItemArray* children = nullptr;
  if (item->GetChildren(children, KvWnd(m_list), 1, nullptr) && children != nullptr && !dropped)
    item->FreeChildren(nullptr, 1);
  m_frame->EndBusy();
  setUpdatesEnabled(true);
  update();
}

void CAdmExplorerDetailView::SortByColumn(int column) {
  // Field 0 stands for the item's own text; it serves the first column and any column whose
  // heading is not found.
  long field = 0;
  const std::vector<int>& indexes = m_list->Model()->ColumnIndexes();
  if (column > 0 && column < static_cast<int>(indexes.size())) {
    // The column's heading, found by its title from the column's position on
    // (headings hidden before it move the columns left).
    const QString title = m_list->Model()->headerData(column, Qt::Horizontal).toString();
    // With headings A, B hidden and C, column 1 shows C. The search starts at B and finds C at
    // position 2.
    for (size_t i = column; i < m_headings.size(); ++i)
      if (KvToQString(m_headings[i]->m_strHeading) == title) {
        field = m_headings[i]->m_nField;
        break;
      }
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Each row's text is read once: a catalog row read from the cache costs a
  // walk of its pages, too much to repeat in every comparison.
  std::unordered_map<KvlListItem*, CString> keys;
  keys.reserve(static_cast<size_t>(m_list->GetItemCount()));
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    KvlListItem* item = m_list->GetListItem(row);
    // Filled for each row before sorting, so the comparison finds its keys here and does not read
    // an item.
    CString& key = keys[item];
    if (field == 0)
      item->GetString(key);
    else
      item->GetField(field, key);
  }
  m_list->Model()->SortWith(
      [&keys](KvlListItem* a, KvlListItem* b) { return PelListCompareText(keys[a], keys[b]); }, Qt::AscendingOrder);
  m_list->SetSortIndicator(column, true);
  QApplication::restoreOverrideCursor();
}

// Opens items with children, goes up from the backup row, and loads from the placeholder. Any
// other row shows its properties, but not when activated with enter set.
void CAdmExplorerDetailView::ActivateRow(int row, bool enter) {
  KvlListItem* item = m_list->GetListItem(row);
  if (item == nullptr) return;
  if (item->HasChildren()) {
    OpenItem(item);
  } else if (item == &m_backupLevel) {
    // Kept before GoUp, which can change m_shown. Without enter, the item just left is then
    // selected again in the list above.
    KvlListItem* before = m_shown;
    m_frame->TreeView()->GoUp();
    const int found = enter ? -1 : PelListFindItem(*m_list, before);
    if (found >= 0) {
      m_list->selectionModel()->clearSelection();
      KvlListSelectItem(*m_list, found);
      m_list->selectionModel()->setCurrentIndex(m_list->Model()->index(found, 0), QItemSelectionModel::NoUpdate);
      m_list->scrollTo(m_list->Model()->index(found, 0));
    } else {
      m_list->selectionModel()->clearSelection();
      SelectFirstRow();
    }
  } else if (item == &m_notExpanded) {
    LoadSelectedNode();
  } else if (!enter) {
    PelShowObjectProperties(item, m_frame);
  }
}

bool CAdmExplorerDetailView::event(QEvent* e) {
  // Clicks on a column heading arrive as a notification message. The sender is compared with the
  // own list, so other controls' notices go on to the base class.
  if (auto* message = KvWindowMessage::From(e); message != nullptr && message->Message() == KV_WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMLISTVIEW*>(message->LParam());
    if (header != nullptr && header->hdr.code == LVN_COLUMNCLICK && header->hdr.hwndFrom == m_list) {
      SortByColumn(header->iSubItem);
      message->SetResult(1);
      return true;
    }
  }
  return CAdmFormView::event(e);
}

// The object's meaning depends on the notice: the result data for a requery, the data source item
// for a connection change. The other cases do not use it.
void CAdmExplorerDetailView::OnNotice(unsigned message, void* object) {
  CAdmExplorerTreeView* tree = m_frame->TreeView();
  switch (message) {
    case KVL_NOTICE_REQUERY: {
      // Painting stays off when this case ends; KVL_NOTICE_REBUILT is one of the notices that turn
      // it on again.
      setUpdatesEnabled(false);
      // With fewer than two rows the tree node is reset as well, and marked as having children so
      // that it can be expanded again.
      if (m_list->GetItemCount() < 2) {
        const QModelIndex selected = tree->SelectedIndex();
        if (selected.isValid()) {
          tree->collapse(selected);
          tree->Model()->ForgetChildren(selected);
          if (KvlListItem* item = tree->GetListItem(selected)) item->FreeChildren(KvWnd(tree), 1);
          tree->SetItemHasChildren(selected, TRUE);
        }
      }
      m_list->Model()->Clear();
      auto* row = dynamic_cast<KvlDataListItem*>(m_shown);
      // The address tells whether the result being read again is the one behind the shown item. If
      // so, the view lets go of the item and offers the placeholder.
      if (row != nullptr && static_cast<void*>(row->GetResultData()) == object) {
        KvlDisplayColumnArray none;
        ShowChildren(nullptr, none);
        ShowNotExpanded();
      }
      break;
    }
    case KVL_NOTICE_REBUILT:
    case KVL_NOTICE_FAVORITES_CHANGED:
      LoadShownChildren();
      if (message == KVL_NOTICE_FAVORITES_CHANGED) setUpdatesEnabled(true);
      SelectFirstRow();
      setUpdatesEnabled(true);
      update();
      break;
    // Stops painting until KVL_NOTICE_FAVORITES_CHANGED, so the two have to come as a pair.
    case KVL_NOTICE_FAVORITES_CHANGING:
      setUpdatesEnabled(false);
      break;
    case KVL_NOTICE_REFRESH_BEGIN: {
      PelMainFrame* main = m_frame->MainFrame();
      if (main->m_pDatasourceItem != nullptr) {
        // The name outlives the item: KVL_NOTICE_REFRESH_END uses it to find the new item and set
        // the main frame's pointer again.
        m_datasourceName = main->m_pDatasourceItem->GetString();
        main->m_pDatasourceItem = nullptr;
      }
      // The data-source items may be replaced: no row keeps one.
      m_list->Model()->Clear();
      setUpdatesEnabled(false);
      break;
    }
    case KVL_NOTICE_REFRESH_END: {
      KvlListItemArray* children = nullptr;
      if (m_shown != nullptr && m_shown->GetChildren(children, KvWnd(m_list), 0, nullptr) && children != nullptr) {
        if (!m_datasourceName.IsEmpty())
          for (int i = 0; i < children->GetSize(); ++i)
            if (children->GetAt(i)->GetString() == m_datasourceName) {
              m_frame->MainFrame()->m_pDatasourceItem = dynamic_cast<KvlDatasourceListItem*>(children->GetAt(i));
              break;
            }
        m_list->LoadNewItems(*children, m_shown == m_frame->RootItem() ? nullptr : &m_backupLevel);
        m_shown->FreeChildren(nullptr, 1);
      }
      // Emptied so that the next refresh does not bring back a source from this one.
      m_datasourceName.Empty();
      setUpdatesEnabled(true);
      update();
      SelectFirstRow();
      break;
    }
    case KVL_NOTICE_CONNECTION: {
      auto* source = static_cast<KvlListItem*>(object);
      const int row = PelListFindItem(*m_list, source);
      // The resource number changes with the connection, so the image is set from it again; a
      // source not listed here needs nothing.
      if (row >= 0) m_list->Model()->SetImage(m_list->Model()->index(row, 0), source->GetResource());
      break;
    }
    case KVL_NOTICE_ROWS_CHANGED:
      // The items stay the same and just their texts are drawn anew, so the selection is left
      // alone.
      for (int row = 0; row < m_list->GetItemCount(); ++row) KvlListRedrawItemText(*m_list, row);
      update();
      break;
    default:
      break;
  }
}

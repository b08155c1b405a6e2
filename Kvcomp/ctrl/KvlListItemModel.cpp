/*
 * Keeps the rows of the list and tree controls as a tree of nodes under one hidden root and
 * answers Qt's model calls from it. An index carries its node's address, so NodeOf and IndexOf
 * translate between the two, with an invalid index standing for the root. When a view opens a
 * branch, canFetchMore and then fetchMore run, and the children the item hands out go through
 * InsertItem like rows added by the owner. Row changes are bracketed by Qt's begin and end calls,
 * and a sort moves the persistent indexes along, so selections stay on their items. Nodes belong
 * to the model, items do not.
 */
#include "KvlListItemModel.h"

#include "KvQtString.h"
#include "KvWnd.h"
#include "KvlSharedImageList.h"
#include "KvlWinApp.h"

#include <algorithm>
#include <cstring>

// Indexes hold the address of a node, so children sit behind unique_ptr: growing or sorting the
// vector moves the pointers while the nodes stay where they are.
struct KvlListItemModel::Node {
  KvlListItem* item = nullptr;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  bool mayHaveChildren = false;  // the item said so when inserted
  bool loaded = false;           // its children were asked for
  UINT image = 0;                // the resource id of its icon
  bool showImage = true;         // inserted with an image

  // The position is searched for at each call, so inserts, removals and sorts have no stored row
  // to update; the cost grows with the number of siblings.
  int Row() const {
    if (parent == nullptr) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
      if (parent->children[i].get() == this) return static_cast<int>(i);
    return -1;
  }
};

namespace {

// An alignment set, with the text centred vertically as the view does; none
// when not set.
QVariant Aligned(Qt::Alignment alignment) {
  return alignment ? QVariant::fromValue(alignment | Qt::AlignVCenter) : QVariant();
}

}  // namespace

int KvlListCompareItemsFunc(KvlListItem* first, KvlListItem* second, int fieldIndex) {
  if (fieldIndex == 0) return std::strcmp(first->GetString(), second->GetString());
  // The references returned by GetField live until the next call on the item.
  const CString a = first->GetField(fieldIndex);
  const CString b = second->GetField(fieldIndex);
  // An empty field against "abc" gives 1 and goes last. A descending sort turns the test round, so
  // there the empty fields come first.
  if (a.IsEmpty() != b.IsEmpty()) return a.IsEmpty() ? 1 : -1;
  // Compares bytes: case counts, and numbers sort as text, so "10" comes before "9".
  return std::strcmp(a, b);
}

KvlListItemModel::KvlListItemModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {
  // The root has no item to ask for children, so canFetchMore must stay false for it.
  m_root->loaded = true;
}

KvlListItemModel::~KvlListItemModel() = default;

void KvlListItemModel::SetColumnCount(int count) {
  // At least one column stays, and an unchanged count sends no signals to the views.
  if (count == m_columnCount || count < 1) return;
  if (count > m_columnCount) {
    // Both ends of the range are inclusive: growing from 2 columns to 5 announces 2 to 4, and
    // shrinking back announces the same range.
    beginInsertColumns(QModelIndex(), m_columnCount, count - 1);
    m_columnCount = count;
    endInsertColumns();
  } else {
    beginRemoveColumns(QModelIndex(), count, m_columnCount - 1);
    m_columnCount = count;
    endRemoveColumns();
  }
}

void KvlListItemModel::SetHeader(int column, const QString& text) {
  // A heading past the last column brings the columns before it too: heading 3 on a one-column
  // model makes four columns.
  if (column >= m_columnCount) SetColumnCount(column + 1);
  if (static_cast<int>(m_headers.size()) <= column) m_headers.resize(column + 1);
  m_headers[column] = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void KvlListItemModel::SetColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0) return;
  if (static_cast<int>(m_alignments.size()) <= column) m_alignments.resize(column + 1);
  m_alignments[column] = alignment;
  emit headerDataChanged(Qt::Horizontal, column, column);
  // An alignment may be set before its column exists; it is kept, and cells are repainted only for
  // a column that is there.
  if (rowCount() > 0 && column < m_columnCount) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

Qt::Alignment KvlListItemModel::ColumnAlignment(int column) const {
  return column >= 0 && column < static_cast<int>(m_alignments.size()) ? m_alignments[column] : Qt::Alignment();
}

void KvlListItemModel::SetLoadHooks(std::function<void()> before, std::function<void()> after) {
  m_beforeLoad = std::move(before);
  m_afterLoad = std::move(after);
}

KvlListItemModel::Node* KvlListItemModel::NodeOf(const QModelIndex& index) const {
  // The pointer in the index is used unchecked, so a plain index must not be kept across
  // RemoveRows or Clear. A QPersistentModelIndex may be, since Qt makes it invalid when its row
  // goes.
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex KvlListItemModel::IndexOf(Node* node, int column) const {
  if (node == nullptr || node == m_root.get()) return QModelIndex();
  return createIndex(node->Row(), column, node);
}

QModelIndex KvlListItemModel::InsertItem(const KvlListItem* item, int row, const QModelIndex& parent, bool withImage) {
  if (item == nullptr || (m_include && !m_include(item))) return QModelIndex();
  Node* owner = NodeOf(parent);
  const int count = static_cast<int>(owner->children.size());
  // A row out of range appends: with 3 rows, both -1 and 7 become 3.
  if (row < 0 || row > count) row = count;
  auto node = std::make_unique<Node>();
  node->item = const_cast<KvlListItem*>(item);
  node->parent = owner;
  // This answer and the icon id are taken once, here; later changes in the item show only through
  // SetHasChildren and SetImage.
  node->mayHaveChildren = item->HasChildren() != FALSE;
  node->image = item->GetResource();
  node->showImage = withImage;
  // Taken before the move below empties the unique_ptr; the returned index needs the address.
  Node* made = node.get();
  beginInsertRows(parent, row, row);
  owner->children.insert(owner->children.begin() + row, std::move(node));
  endInsertRows();
  return createIndex(row, 0, made);
}

void KvlListItemModel::RemoveRows(int row, int count, const QModelIndex& parent) {
  Node* owner = NodeOf(parent);
  const int size = static_cast<int>(owner->children.size());
  if (row < 0 || count <= 0 || row >= size) return;
  // Cuts the count at the end of the list: with 5 rows, row 3 and count 10 remove rows 3 and 4.
  count = std::min(count, size - row);
  beginRemoveRows(parent, row, row + count - 1);
  owner->children.erase(owner->children.begin() + row, owner->children.begin() + row + count);
  endRemoveRows();
}

void KvlListItemModel::Clear() {
  // A reset makes every index invalid, persistent ones included, so views drop their selection and
  // open branches. Columns and headings stay.
  beginResetModel();
  m_root->children.clear();
  endResetModel();
}

KvlListItem* KvlListItemModel::Item(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->item : nullptr;
}

QModelIndex KvlListItemModel::Find(const KvlListItem* item, const QModelIndex& parent) const {
  Node* owner = NodeOf(parent);
  // Looks at the direct children only, and an item inserted twice is found at its first row.
  for (size_t i = 0; i < owner->children.size(); ++i)
    if (owner->children[i]->item == item) return createIndex(static_cast<int>(i), 0, owner->children[i].get());
  return QModelIndex();
}

void KvlListItemModel::SetImage(const QModelIndex& index, UINT resourceId) {
  if (!index.isValid()) return;
  NodeOf(index)->image = resourceId;
  // Only column 0 draws the icon, so that cell is repainted whichever column the index names.
  const QModelIndex first = this->index(index.row(), 0, index.parent());
  emit dataChanged(first, first, {Qt::DecorationRole});
}

void KvlListItemModel::ForgetChildren(const QModelIndex& parent) {
  Node* node = NodeOf(parent);
  // The root is filled by the owner and could not load itself again, so its rows are kept.
  if (node == m_root.get()) return;
  RemoveRows(0, static_cast<int>(node->children.size()), parent);
  node->loaded = false;
}

bool KvlListItemModel::ChildrenLoaded(const QModelIndex& parent) const { return NodeOf(parent)->loaded; }

void KvlListItemModel::SetHasChildren(const QModelIndex& index, bool on) {
  if (!index.isValid()) return;
  // A branch that has rows keeps its button even when this is off, because hasChildren looks at
  // the rows first.
  NodeOf(index)->mayHaveChildren = on;
  emit dataChanged(index, index);
}

void KvlListItemModel::Refresh(const QModelIndex& index) {
  if (!index.isValid()) return;
  emit dataChanged(this->index(index.row(), 0, index.parent()),
                   this->index(index.row(), m_columnCount - 1, index.parent()));
}

void KvlListItemModel::SortByField(int fieldIndex, Qt::SortOrder order, const QModelIndex& parent) {
  SortWith([fieldIndex](KvlListItem* a, KvlListItem* b) { return KvlListCompareItemsFunc(a, b, fieldIndex); }, order,
           parent);
}

void KvlListItemModel::SortByItems(int fieldIndex, Qt::SortOrder order, const QModelIndex& parent) {
  SortWith([fieldIndex](KvlListItem* a, KvlListItem* b) { return a->CompareFunction(b, fieldIndex); }, order, parent);
}

void KvlListItemModel::SortWith(const Compare& compare, Qt::SortOrder order, const QModelIndex& parent) {
  Node* owner = NodeOf(parent);
  emit layoutAboutToBeChanged({QPersistentModelIndex(parent)});
  const QModelIndexList before = persistentIndexList();
  std::vector<Node*> oldOrder;
  // Notes which node each persistent index means before the rows move, because the row numbers in
  // them are wrong after the sort.
  for (const QModelIndex& i : before) oldOrder.push_back(NodeOf(i));
  std::stable_sort(owner->children.begin(), owner->children.end(),
                   [&compare, order](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
                     const int c = compare(a->item, b->item);
                     // Descending turns the test round instead of reversing the result, so equal
                     // items keep their present order in both directions.
                     return order == Qt::AscendingOrder ? c < 0 : c > 0;
                   });
  QModelIndexList after;
  // IndexOf looks up the node's new row: a selected item that went from row 2 to row 0 gets its
  // index changed to row 0.
  for (int i = 0; i < before.size(); ++i) after.append(IndexOf(oldOrder[i], before[i].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({QPersistentModelIndex(parent)});
}

void KvlListItemModel::sort(int column, Qt::SortOrder order) {
  const int field = column > 0 && column < static_cast<int>(m_columnIndexes.size()) ? m_columnIndexes[column] : 0;
  // A column without a field index sorts by the display text. Only top-level rows are sorted; the
  // rows inside branches keep their order.
  SortByField(field, order);
}

QModelIndex KvlListItemModel::index(int row, int column, const QModelIndex& parent) const {
  Node* owner = NodeOf(parent);
  if (row < 0 || column < 0 || column >= m_columnCount || row >= static_cast<int>(owner->children.size()))
    return QModelIndex();
  return createIndex(row, column, owner->children[row].get());
}

QModelIndex KvlListItemModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return QModelIndex();
  // Parents are given in column 0, the only column that rowCount lets have children; a top-level
  // row gets an invalid index through the root.
  return IndexOf(NodeOf(child)->parent);
}

int KvlListItemModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int KvlListItemModel::columnCount(const QModelIndex&) const { return m_columnCount; }

bool KvlListItemModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  if (!node->children.empty()) return true;
  return !node->loaded && node->mayHaveChildren;
}

bool KvlListItemModel::canFetchMore(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  // With loading on demand off, a branch can still show its button, but opening it loads nothing.
  return m_expandOnDemand && !node->loaded && node->mayHaveChildren;
}

void KvlListItemModel::fetchMore(const QModelIndex& parent) {
  Node* node = NodeOf(parent);
  if (!canFetchMore(parent)) return;
  node->loaded = true;  // a sign-on the hook shows must not ask a second time
  if (m_beforeFetch && !m_beforeFetch(parent)) {
    node->loaded = false;
    return;
  }
  // From here on, each way out must end the wait cursor and run the after-load hook, or the pair
  // stays open.
  if (m_beforeLoad) m_beforeLoad();
  KvlWinApp* app = KvlWinApp::App();
  if (app) app->BeginWaitCursor();
  KvlListItemArray* shared = nullptr;
  KvlListItemArray local;
  const KvlListItemArray* children = &local;
  if (node->item->GetChildren(shared, KvWnd(m_control), 0, nullptr) && shared != nullptr) {
    children = shared;  // stays with the item
  } else if (m_referenceFallback) {
    // The result is not looked at: if the array stays empty, the branch counts as loaded with
    // nothing below it.
    node->item->GetChildren(local, KvWnd(m_control), 0, nullptr);
  } else {
    node->loaded = false;  // nothing handed out: the branch stays as it was
    if (app) app->EndWaitCursor();
    if (m_afterLoad) m_afterLoad();
    return;
  }
  for (int i = 0; i < children->GetSize(); ++i) InsertItem(children->GetAt(i), -1, parent);
  // Also true when the include filter turned down each child. The cleared flag outlasts
  // ForgetChildren, so only SetHasChildren makes such a branch ask again.
  if (node->children.empty()) {
    // Nothing below: the branch loses its button.
    node->mayHaveChildren = false;
    emit dataChanged(parent, parent);
  }
  if (app) app->EndWaitCursor();
  if (m_afterLoad) m_afterLoad();
}

QVariant KvlListItemModel::data(const QModelIndex& index, int role) const {
  KvlListItem* item = Item(index);
  if (item == nullptr) return QVariant();
  switch (role) {
    case Qt::DisplayRole: {
      // A text source answers for every column, including column 0 and columns without a field
      // index.
      if (m_textSource) return m_textSource(item, index.column());
      if (index.column() == 0) return KvToQString(item->GetString());
      if (index.column() >= static_cast<int>(m_columnIndexes.size())) return QVariant();
      CString text;
      item->GetField(static_cast<long>(m_columnIndexes[index.column()]), text);
      return KvToQString(text);
    }
    case Qt::DecorationRole:
      if (index.column() != 0 || !NodeOf(index)->showImage) return QVariant();
      return KvlSharedImageList::IconFor(NodeOf(index)->image);
    case Qt::TextAlignmentRole:
      return Aligned(ColumnAlignment(index.column()));
    default:
      return QVariant();
  }
}

QVariant KvlListItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) return Aligned(ColumnAlignment(section));
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  return section < static_cast<int>(m_headers.size()) ? QVariant(m_headers[section]) : QVariant();
}

#pragma once
// The one item model over KvlListItem that the list, tree and tree-list
// controls show. It holds only pointers: texts are asked of the items when
// shown, icons come from the shared image list by the item's resource id, and
// a branch's children are asked for once, when it is first opened.
#include "KvlListItem.h"
#include "KvlListItemArray.h"

#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <vector>

class KvlWaitCallBackData;

class KvlListItemModel : public QAbstractItemModel {
public:
  explicit KvlListItemModel(QObject* parent = nullptr);
  ~KvlListItemModel() override;

  // Display column k shows field ColumnIndexes()[k]; column 0 always shows
  // GetString(). A column without an index stays empty.
  void SetColumnIndexes(const std::vector<int>& indexes) { m_columnIndexes = indexes; }
  const std::vector<int>& ColumnIndexes() const { return m_columnIndexes; }
  void SetColumnCount(int count);
  void SetHeader(int column, const QString& text);
  // A column's text alignment, its heading's too (a list column's format);
  // a column never set keeps the view's own.
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment ColumnAlignment(int column) const;

  // Whether rows inserted without saying otherwise show their image.
  void SetUseImages(bool on) { m_useImages = on; }
  bool UseImages() const { return m_useImages; }
  // Opening a branch loads its children (on at construction).
  void SetExpandOnDemand(bool on) { m_expandOnDemand = on; }
  bool ExpandOnDemand() const { return m_expandOnDemand; }
  // The window handed to GetChildren, told of changes by the producer.
  void SetControl(QWidget* control) { m_control = control; }
  // Asked before an item is inserted; false leaves it out.
  void SetIncludeFilter(std::function<bool(const KvlListItem*)> include) { m_include = std::move(include); }
  // Whether a branch whose item hands out no shared children is asked again
  // for new ones (on at construction); without it the branch stays unloaded.
  void SetReferenceFallback(bool on) { m_referenceFallback = on; }
  // Where the rows' texts come from when set (an owner that marks or cuts
  // texts); without it column 0 is GetString() and column k its field.
  using TextSource = std::function<QString(KvlListItem*, int column)>;
  void SetTextSource(TextSource source) { m_textSource = std::move(source); }
  // Called around the loading of a branch's children.
  void SetLoadHooks(std::function<void()> before, std::function<void()> after);
  // Called with the branch just before its children are asked for (a
  // connection the item needs can be made there); false asks for nothing and
  // leaves the branch unloaded, so that its next opening tries again.
  void SetBeforeFetch(std::function<bool(const QModelIndex&)> before) { m_beforeFetch = std::move(before); }

  // row -1 appends. Returns the new row's index, invalid when left out.
  // Each row keeps its own choice of showing its image.
  QModelIndex InsertItem(const KvlListItem* item, int row, const QModelIndex& parent, bool withImage);
  QModelIndex InsertItem(const KvlListItem* item, int row = -1, const QModelIndex& parent = QModelIndex()) {
    return InsertItem(item, row, parent, m_useImages);
  }
  // Removes rows (and their subtrees); the items stay with their owner.
  void RemoveRows(int row, int count, const QModelIndex& parent = QModelIndex());
  void Clear();
  KvlListItem* Item(const QModelIndex& index) const;
  QModelIndex Find(const KvlListItem* item, const QModelIndex& parent = QModelIndex()) const;
  // Shows the shared image of resourceId for the row.
  void SetImage(const QModelIndex& index, UINT resourceId);
  // Forgets that a branch was loaded, so that its next opening asks again.
  void ForgetChildren(const QModelIndex& parent);
  bool ChildrenLoaded(const QModelIndex& parent) const;
  // Shows or hides a branch's expand button (an unloaded branch with it is
  // asked for its children when next opened).
  void SetHasChildren(const QModelIndex& index, bool on);
  // Repaints a row's texts, asked of its item anew.
  void Refresh(const QModelIndex& index);
  // Sorts the rows under parent by a field index (0: the display text).
  void SortByField(int fieldIndex, Qt::SortOrder order = Qt::AscendingOrder, const QModelIndex& parent = QModelIndex());
  // Sorts them by the items' own comparison (KvlListItem::CompareFunction)
  // of that field, for items that know what their fields hold.
  void SortByItems(int fieldIndex, Qt::SortOrder order = Qt::AscendingOrder, const QModelIndex& parent = QModelIndex());
  // Sorts them by a comparison of two items (below 0: the first goes first).
  using Compare = std::function<int(KvlListItem*, KvlListItem*)>;
  void SortWith(const Compare& compare, Qt::SortOrder order, const QModelIndex& parent = QModelIndex());

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
  struct Node;
  Node* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(Node* node, int column = 0) const;

  std::unique_ptr<Node> m_root;
  std::vector<int> m_columnIndexes;
  std::vector<QString> m_headers;
  std::vector<Qt::Alignment> m_alignments;  // empty: not set
  int m_columnCount = 1;
  bool m_useImages = true;
  bool m_expandOnDemand = true;
  bool m_referenceFallback = true;
  QWidget* m_control = nullptr;
  std::function<bool(const KvlListItem*)> m_include;
  TextSource m_textSource;
  std::function<void()> m_beforeLoad;
  std::function<bool(const QModelIndex&)> m_beforeFetch;
  std::function<void()> m_afterLoad;
};

// The sort order of two items by a field index: the display text for 0,
// else the field, an empty field after a non-empty one.
int KvlListCompareItemsFunc(KvlListItem* first, KvlListItem* second, int fieldIndex);

#pragma once
// List and combo boxes whose entries are KvlListItems: drawn with the item's
// bitmap and tab-aligned fields, found by the item's text; and a list box of
// plain strings whose tab stops widen to fit them.
#include "KvlListItemArray.h"
#include "KvlListItemTip.h"
#include "KvlTabStops.h"

#include <QComboBox>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <functional>
#include <mfc/Arrays.h>

// Draws an entry: its bitmap (when on), then its text with tab expansion
// (or plain, top-aligned, for the tree list box); entries are 17 pixels high.
class KvlListItemDelegate : public QStyledItemDelegate {
public:
  KvlListItemDelegate(QWidget* owner, const KvlTabStops* stops, const int* useBitmaps, bool expandTabs);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void SetExtent(int extent) { m_extent = extent; }

private:
  const KvlTabStops* m_stops;
  const int* m_useBitmaps;
  bool m_expandTabs;
  int m_extent = 0;
};

// The entry after start (wrapping, each once) whose text begins with text
// (or is text, when whole), ignoring case; -1 when none.
int KvlFindEntry(int count, int start, const char* text, bool whole, const std::function<CString(int)>& entryText);

// The item of an entry of any of the boxes below (null when none).
KvlListItem* KvlEntryItem(const QModelIndex& index);

// A list box of list items (single or extended selection).
class KvlListBox : public QListWidget, public KvlTipClient {
public:
  explicit KvlListBox(QWidget* parent = nullptr, bool expandTabs = true);

  int InsertItem(const KvlListItem* item, int index);
  int InsertItems(const KvlListItemArray& items, int index);
  void LoadNewItems(const KvlListItemArray& items);
  KvlListItem* GetListItem(int index) const;
  int GetSelections(CUIntArray& rows) const;
  int GetSelections(KvlListItemArray& items) const;
  void EnableTips(int enable) { m_tip.Enable(enable); }
  void SetUseBitmaps(int on) { m_useBitmaps = on; }
  void ClearTabStops() { m_stops.ClearTabStops(); }
  const KvlTabStops& TabStops() const { return m_stops; }
  int HorizontalExtent() const { return m_extent; }

  // The entry after start (wrapping, each once) whose item's text begins
  // with text, ignoring case; -1 when none.
  int FindString(int start, const char* text) const;
  int FindStringExact(int start, const char* text) const;
  // Selects the FindString match; -1 when none.
  int SelectString(int start, const char* text);
  // The selected entry's text into buffer (cut to size, zero-terminated);
  // its length, or -1 without a selection.
  int GetWindowText(char* buffer, int size) const;

  // Widens the tab stops and the extent for an entry's text.
  void FitText(const QString& text);

  void SupplyTip(const void* key) override;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  int Search(int start, const char* text, bool whole) const;

  KvlListItemDelegate* m_delegate;
  KvlTabStops m_stops;
  int m_extent = 0;
  int m_useBitmaps = 1;
  KvlListItemTip m_tip;
  int m_tipRow = -1;
};

// The list box of a tree-like list: the item's text, not tab-expanded.
class KvlTreeListBox : public KvlListBox {
public:
  explicit KvlTreeListBox(QWidget* parent = nullptr) : KvlListBox(parent, false) {}
};

// A list box of plain strings whose tab stops widen to fit its strings and
// narrow again when strings go.
class KvlTabbedListBox : public QListWidget {
public:
  explicit KvlTabbedListBox(QWidget* parent = nullptr);
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(int index);
  const KvlTabStops& TabStops() const { return m_stops; }
  int HorizontalExtent() const { return m_extent; }

private:
  void Fit(const QString& text);

  KvlTabStops m_stops;
  int m_extent = 0;
  int m_noBitmaps = 0;
  KvlListItemDelegate* m_delegate;
};

// A combo box of list items.
class KvlComboBox : public QComboBox {
public:
  explicit KvlComboBox(QWidget* parent = nullptr);
  int InsertItem(const KvlListItem* item, int index);
  int InsertItems(const KvlListItemArray& items, int index);
  void LoadNewItems(const KvlListItemArray& items);
  KvlListItem* GetListItem(int index) const;
  void SetUseBitmaps(int on) { m_useBitmaps = on; }
  void ClearTabStops() { m_stops.ClearTabStops(); }
  const KvlTabStops& TabStops() const { return m_stops; }
  // As the list box's searches, over the entries' item texts.
  int FindString(int start, const char* text) const;
  int FindStringExact(int start, const char* text) const;
  int SelectString(int start, const char* text);

private:
  int Search(int start, const char* text, bool whole) const;

  KvlTabStops m_stops;
  int m_extent = 0;
  int m_useBitmaps = 1;
  KvlListItemDelegate* m_delegate;
};

// Functions on any list box of list items.
int KvlLBInsertItem(KvlListBox& box, const KvlListItem* item, int index);
int KvlLBInsertItems(KvlListBox& box, const KvlListItemArray& items, int index);
void KvlLBLoadNewItems(KvlListBox& box, const KvlListItemArray& items);
int KvlLBGetSelections(const KvlListBox& box, CUIntArray& rows);
int KvlLBGetSelections(const KvlListBox& box, KvlListItemArray& items);

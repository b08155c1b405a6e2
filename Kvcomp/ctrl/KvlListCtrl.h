#pragma once
// The list control: rows of KvlListItem pointers in report form, column 0
// showing the item's text and column k its field ColumnIndexes()[k].
#include "KvWinTypes.h"
#include "KvWindowMessage.h"
#include "KvlItemView.h"

#include <mfc/Arrays.h>

#include <QColor>

class QListView;

// What the list tells its owner when a heading is clicked (LVN_COLUMNCLICK):
// the header, no row (-1) and the display column in iSubItem.
struct NMLISTVIEW {
  KvNotifyHeader hdr;
  int iItem;
  int iSubItem;
};
enum : int { LVN_COLUMNCLICK = -108 };

class KvlListCtrl : public KvlItemView {
public:
  explicit KvlListCtrl(QWidget* parent = nullptr);

  // Makes the control a child of parent at rect, gives it the shared images
  // and the column "Name ", then calls Initialize().
  BOOL Create(QWidget* parent, const QRect& rect = QRect());

  virtual void AddColumnIndex(int fieldIndex);
  virtual void Initialize() {}
  virtual int InsertItem(const KvlListItem* item, int index);
  virtual int InsertItems(const KvlListItemArray& items, int index);
  virtual int LoadNewItems(const KvlListItemArray& items, KvlListItem* first);

  // Adds display column `column` with a heading and width in pixels (-1: as wide as the heading).
  void InsertColumn(int column, const char* heading, int width = -1);
  void ClearColumnIndexes();
  int TotalColumns() const { return static_cast<int>(Model()->ColumnIndexes().size()); }
  KvlListItem* GetListItem(int row) const;
  int GetSelections(CUIntArray& rows) const;
  int GetSelections(KvlListItemArray& items) const;
  int GetItemCount() const { return Model()->rowCount(); }
  void SetUseImages(int on) { Model()->SetUseImages(on != 0); }
  int UseImages() const { return Model()->UseImages() ? 1 : 0; }
  // Sorts the rows by a field index (0: the display text).
  void SortItems(int fieldIndex, bool ascending = true);
  // Shows the sort arrow on a heading (-1: none). Clicking a heading tells
  // the owner (LVN_COLUMNCLICK), which sorts as it sees fit.
  void SetSortIndicator(int column, bool ascending);

  // LVS_REPORT shows rows and columns; LVS_ICON, LVS_SMALLICON and LVS_LIST
  // show the rows' texts and icons only, through a list view laid over the
  // control that shares its rows and selection.
  void SetViewType(DWORD type);
  DWORD GetViewType() const { return m_viewType; }
  // The list view of the icon arrangements; null until one is first shown.
  QListView* IconView() const { return m_iconView; }

protected:
  // A heading was clicked: tells the owner (LVN_COLUMNCLICK); a control that
  // sorts itself handles the click here instead.
  virtual void OnColumnClick(int column);
  QModelIndex IndexAtGlobal(const QPoint& globalPoint) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QListView* MakeIconView();

  DWORD m_viewType = LVS_REPORT;
  QListView* m_iconView = nullptr;
};

// The list control as a frame's view: it always shows images.
class KvlListView : public KvlListCtrl {
public:
  explicit KvlListView(QWidget* parent = nullptr) : KvlListCtrl(parent) {}

private:
  using KvlListCtrl::SetUseImages;
};

// Functions on any list control whose rows hold list items. "images" is the
// control's use-images flag.
int KvlListInsertItem(KvlListCtrl& list, const KvlListItem* item, int index, int images);
int KvlListInsertItems(KvlListCtrl& list, const KvlListItemArray& items, int index, int images);
int KvlListLoadNewItems(KvlListCtrl& list, const KvlListItemArray& items, KvlListItem* first, int images);
// Appends each item whose text differs from every row present at the start;
// returns the number of rows before the call.
int KvlListInsertUniqueItems(KvlListCtrl& list, const KvlListItemArray& items, int index, int images);
KvlListItem* KvlListGetListItem(const KvlListCtrl& list, int row);
int KvlListGetSelections(const KvlListCtrl& list, KvlListItemArray& items);
int KvlListGetSelections(const KvlListCtrl& list, CUIntArray& rows);
// -1 when nothing is selected, else the highest selected row.
int KvlListGetCurSel(const KvlListCtrl& list);
// Destroys the row's item, then removes the row.
BOOL KvlListDeleteItem(KvlListCtrl& list, int row);
void KvlListDeleteAllItems(KvlListCtrl& list);
// Removes the selected rows; their items stay with their owner.
void KvlListRemoveSelections(KvlListCtrl& list);
void KvlListGetAllListItems(const KvlListCtrl& list, KvlListItemArray& items);
void KvlListShowSelectionAlways(KvlListCtrl& list, BOOL on);
// Takes the LVS_TYPEMASK bits of viewType: LVS_ICON, LVS_SMALLICON, LVS_LIST or LVS_REPORT.
void KvlListSetViewType(KvlListCtrl& list, DWORD viewType);
// Sets the colour drawn behind the transparent parts of the control's icons
// (an invalid colour: none) and returns the previous one. The control's
// images are the shared list, so every control that shows them changes; a
// control without images has none to change (invalid result).
QColor KvlImageListSetBackground(KvlListCtrl& list, const QColor& colour);
void KvlListSelectItem(KvlListCtrl& list, int row);
// The row after start (-1: from the first) whose text is text, or begins
// with it when partial; -1 when none.
int KvlListFindStr(const KvlListCtrl& list, const char* text, int start, BOOL partial);
void KvlListChangeImage(KvlListCtrl& list, UINT resourceId, int row);
BOOL KvlListRedrawItemText(KvlListCtrl& list, int row);

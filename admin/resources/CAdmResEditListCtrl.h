#pragma once
// The list of the resource editor and of the pages that show its rows: a
// profile's name (with " * " while it has pending changes) and one column
// per keyword, or the "*DEFAULT" row's texts.
#include <KvlListCtrl.h>

#include <mfc/afx.h>

class CAdmResEditListCtrl : public KvlListCtrl {
public:
  explicit CAdmResEditListCtrl(QWidget* parent = nullptr);
  // A column per heading of the resource manager.
  void SetManagerColumns();
  void DisableEditOnDoubleClick() { m_noEditOnDoubleClick = 1; }
  // Runs on a double click on a selected row, unless switched off.
  std::function<void()> m_onEdit;
  QString RowText(KvlListItem* item, int column) const;
  // The rows of these names selected, each searched from where the last was found.
  void SelectNames(const CStringArray& names);
  void SelectedNames(CStringArray& names) const;
  void SetRowSelected(int row, bool selected);

private:
  int m_noEditOnDoubleClick = 0;
};

#pragma once
// The alias lists: column n shows value n of the row's list item; the
// object column (heading text 4000) shows the key's names in reverse
// order, library first.
#include <KvlListCtrl.h>

#include <functional>

class CAdmAliasListItem;

class CAdmAliasListCtrl : public KvlListCtrl {
public:
  explicit CAdmAliasListCtrl(QWidget* parent = nullptr);
  // Alias, description and language of a row; an empty language as "*SYSVAL".
  void GetItemTexts(int row, CString& alias, CString& description, CString& language);
  CAdmAliasListItem* GetItem(int row);
  // Redraws the row's texts and sets its image from its item.
  void RefreshRow(int row);
  // Called on a double click with a row selected.
  std::function<void()> m_onEdit;

private:
  QString RowText(KvlListItem* item, int column);
  int m_keyColumn = -2;
};

#pragma once
// The favourite chooser (template 3202): library or table, then the one-
// library or one-table security sheet in selection mode; what is chosen
// there becomes a favourite. It stays open after OK for more.
#include "PelDialog.h"

class KvlDatasourceListItem;

class PEL_EXPORT PelFavoriteChooserDlg : public PelDialog {
public:
  enum : UINT { IDD = 3202 };
  enum : int { IDC_LIBRARY = 3505, IDC_TABLE = 3506 };
  PelFavoriteChooserDlg(KvlDatasourceListItem* item, QWidget* parent);

  int m_nChoice = 0;  // 0 library, 1 table
  KvlDatasourceListItem* m_pDatasourceItem;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
};

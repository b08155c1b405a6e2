#pragma once
// The delete dialog: the profiles chosen, each with what becomes of the
// objects it owns (and the new owner for *CHGOWN); OK sends one DLTUSRPRF per
// profile, stops at the first the host refuses, and keeps the rest listed.
#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <KvlStringListItem.h>
#include <PelDataSheets.h>

class KvlDatasourceListItem;
class KvlListCtrl;

// One row: 0 the name, 1 its text, 2 the owned-object option, 3 the new owner.
class CAdmDeleteProfileListItem : public KvlStringListItem {
public:
  CAdmDeleteProfileListItem(const char* name, UINT image);
  const CString& GetField(long column) override;
  BOOL GetField(long column, CString& value) const override;
  using KvlStringListItem::GetField;
  void SetField(int column, const CString& value);

private:
  CStringArray m_fields;
};

class CAdmPrfDeleteDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 7010 };
  enum : int { IDC_OPTION = 7587, IDC_OWNER = 7589, IDC_LIST = 7586, IDC_PICK_OWNER = 7588 };
  explicit CAdmPrfDeleteDlg(QWidget* parent);
  ~CAdmPrfDeleteDlg() override;

  void Init(KvlDatasourceListItem* datasourceItem, const KvlListItemArray& profiles);
  BOOL OnInitDialog() override;
  void OnOK() override;
  int RowCount() const { return m_rows.GetSize(); }
  // The command of a row, or empty with the refused parameter's keyword.
  static CString Command(CAdmDeleteProfileListItem& row, CString& refused);

private:
  CAdmDeleteProfileListItem* Selected() const;
  void ShowSelected();
  // Any profile but those listed and *PUBLIC, from the selection dialog.
  void PickOwner();
  // Sends the rows' commands in turn; the names of those deleted.
  int DeleteRows(CStringArray& users, CStringArray& groups, CStringArray& messages);
  void UpdateCache(const CStringArray& users, const CStringArray& groups);

  KvlListCtrl* m_list;
  KvlListItemArray m_rows;
  KvlDatasource m_datasource;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;
};

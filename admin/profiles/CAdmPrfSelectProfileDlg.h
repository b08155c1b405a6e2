#pragma once
// The profile selection dialog: users, groups or all profiles of a data
// source, a search field that selects the first name it begins, and OK once
// a row is chosen.
#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <PelDataSheets.h>

class KvlListCtrl;

class CAdmPrfSelectProfileDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 7008 };
  enum : int { IDC_SEARCH = 15516, IDC_LIST = 15517, IDC_SOURCE = 15531 };
  explicit CAdmPrfSelectProfileDlg(QWidget* parent);

  void OfferUsers(const KvlDatasource& datasource);
  void OfferGroups(const KvlDatasource& datasource);
  void OfferProfiles(const KvlDatasource& datasource);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Callers may remove entries before the dialog runs.
  KvlListItemArray m_offered;
  CString m_strChosenName;
  KvlListItemArray m_chosen;

private:
  void Offer(const KvlDatasource& datasource, UINT titleId, int kind);
  void UpdateOk();

  KvlListCtrl* m_list;
  KvlDatasource m_datasource;
  UINT m_titleId = 0;
};

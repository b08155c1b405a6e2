#pragma once
// The data-administrator wizard: the catalog's profiles beside the data
// administrators of one data source; add and remove them, and save, which
// sends one call per change in a transaction. From the chooser it starts
// with the data-source page; from the explorer it is the one page.
#include "PelDataAdminData.h"
#include "PelWizardSheet.h"

#include <KvlDatasource.h>

class KvlListCtrl;
class PelWizDataAdminSheet;

class PEL_EXPORT PelWizDataAdminDatasourcePage : public PelWizSelectDatasourcePage {
public:
  enum : UINT { IDS_NOT_ADMINISTRATOR = 3033 };
  // Goes on only for a server administrator.
  LRESULT OnWizardNext() override;
};

class PEL_EXPORT PelWizDataAdminPage : public CPropertyPage {
public:
  enum : UINT { IDD = 3217 };
  enum : int {
    IDC_SEARCH = 15516, IDC_PROFILES = 15517, IDC_REMOVE = 15518, IDC_ADD = 15519, IDC_ADMINS = 15520,
    IDC_PROFILE_PROPERTIES = 15521, IDC_REFRESH = 15522, IDC_ADMIN_PROPERTIES = 3524, IDC_PROMPT = 4517
  };
  PelWizDataAdminPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;

  void Add();
  void Remove();
  // Sends the changes; 1 when saved.
  int Save();
  void LoadProfiles(int refresh);
  void ShowAdministrators(bool rebuild);
  void UpdateButtons();
  KvlListCtrl* Profiles() const { return m_profiles; }
  KvlListCtrl* Administrators() const { return m_admins; }
  PelDataAdminResultData& Data() { return m_data; }

  PelWizDataAdminSheet* m_pSheet = nullptr;

private:
  void OnSearch(const CString& text);
  KvlListCtrl* m_profiles;
  KvlListCtrl* m_admins;
  KvlDatasource m_datasource;
  PelDataAdminResultData m_data;
  CString m_loadedName;
  bool m_loaded = false;
};

class PEL_EXPORT PelWizDataAdminSheet : public PelWizardSheet {
public:
  enum : UINT { IDS_CAPTION = 3030 };
  // asWizard: with the data-source page first (the chooser); else the one page.
  PelWizDataAdminSheet(QWidget* parent, KvlDatasourceListItem* item, bool asWizard);
  BOOL OnInitDialog() override;
  int CanCancel() override { return m_page.OnQueryCancel(); }
  bool IsWizardRun() const { return m_bWizard; }
  PelWizDataAdminPage& Page() { return m_page; }

  // The chooser's entry: runs the wizard on the last used data source.
  static int DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer);
  // The explorer's entry: the one-page sheet on the item.
  static int DoSheet(QWidget* parent, KvlDatasourceListItem* item, CAdmExplorerFrame* explorer);

private:
  PelWizDataAdminDatasourcePage m_adminDatasourcePage;
  PelWizDataAdminPage m_page;
  bool m_bWizard;
};

#pragma once
// The add-profiles wizard of the resource editor: the profiles to add, then
// whether they start with the defaults or with the settings of existing
// profiles (the mode last chosen, preference AddUseDefaults).
#include "CAdmResEditListCtrl.h"
#include "CAdmResourceResultData.h"

#include <CPropertyPage.h>
#include <KvlDatasource.h>
#include <PelDataSheets.h>
#include <PelWizPickPages.h>

#include <vector>

class CAdmResourceManager;

class CAdmResAddFinishPage : public CPropertyPage {
public:
  enum : UINT { IDD = 8205 };
  enum : int { IDC_LIST = 15526, IDC_DEFAULTS = 15524, IDC_COPY = 15525 };
  CAdmResAddFinishPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;
  CAdmResEditListCtrl* List() const { return m_list; }
  int m_mode = -1;
  std::vector<KvlListItem*> m_selection;
  CAdmResourceResultData* m_pResultData = nullptr;

private:
  void Refill();
  void UpdateButtons();
  void WritePreference();
  CAdmResEditListCtrl* m_list;
};

class CAdmResAddPrfSheet : public PelDataPropertySheet {
public:
  CAdmResAddPrfSheet(const char* caption, QWidget* parent);
  INT_PTR DoModal() override;
  bool CopiesSettings() const { return m_finish.m_mode == 1; }
  const std::vector<KvlListItem*>& Selection() const { return m_finish.m_selection; }
  std::vector<KvlListItem*> ChosenProfiles() const;

  KvlDatasource m_datasource;
  CAdmResourceResultData* m_pResultData = nullptr;
  CAdmResourceManager* m_pManager = nullptr;
  PelWizAddProfilesPage m_profiles;
  CAdmResAddFinishPage m_finish;
};

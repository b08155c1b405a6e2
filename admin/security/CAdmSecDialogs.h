#pragma once
// The security editor's dialogs: the add-profile sheet (pick profiles,
// then the level they get on every object) and the details dialog (the
// level of each selected profile, object by object).
#include "CAdmSecResultData.h"

#include <CPropertyPage.h>
#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <KvlStringListItem.h>
#include <PelDataSheets.h>
#include <PelDialog.h>
#include <PelWizPickPages.h>

#include <memory>

class CAdmSecInfoManager;
class KvlListCtrl;
class QRadioButton;

// The second page: the level, or one of the editor's profiles (no level).
class CAdmAddAuthPrfDefaultsPage : public CPropertyPage {
public:
  enum : UINT { IDD = 9201 };
  enum : int { IDC_CHOICES = 9507, IDC_CHOSEN = 9508, IDC_LEVELS = 9509, IDC_PROFILES = 9510 };
  CAdmAddAuthPrfDefaultsPage(CAdmSecResultData* data, CAdmSecInfoManager* manager, const KvlListItemArray* chosen);
  ~CAdmAddAuthPrfDefaultsPage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void ShowLevels();
  void ShowProfiles();
  KvlListCtrl* Choices() const { return m_choices; }
  KvlListCtrl* Chosen() const { return m_chosen; }
  int m_level = -1;

private:
  void OnSelectionChanged();
  CAdmSecResultData* m_pData;
  CAdmSecInfoManager* m_pManager;
  const KvlListItemArray* m_pChosenProfiles;
  KvlListCtrl* m_choices;
  KvlListCtrl* m_chosen;
  std::unique_ptr<KvlStringListItem> m_levels[3];
};

class CAdmSecAddPrfSheet : public PelDataPropertySheet {
public:
  CAdmSecAddPrfSheet(const KvlDatasource& datasource, const char* kindName, CAdmSecInfoManager* manager,
                     CAdmSecResultData* data, QWidget* parent);
  ~CAdmSecAddPrfSheet() override;
  // The chosen profiles' names and level after Finish.
  void GetChoice(CStringArray& profiles, int& level) const;
  PelWizAddProfilesPage m_profilesPage;
  CAdmAddAuthPrfDefaultsPage m_defaultsPage;
};

class CAdmSecDetailsDlg : public PelDialog {
public:
  enum : UINT { IDD = 9200 };
  enum : int {
    IDC_PROFILES = 9500, IDC_OBJECTS = 9501, IDC_EXCLUDE = 9502, IDC_MANAGE = 9503, IDC_READ = 9504,
    IDC_PROFILE_PROPERTIES = 9505, IDC_OBJECT_PROPERTIES = 9506
  };
  CAdmSecDetailsDlg(CAdmSecResultData* data, const CObArray& profiles, const CObArray& objects, QWidget* parent);
  ~CAdmSecDetailsDlg() override;
  BOOL OnInitDialog() override;
  KvlListCtrl* Profiles() const { return m_profiles; }
  KvlListCtrl* Objects() const { return m_objects; }
  // Sets the level of the selected profile on the selected object.
  void SetLevel(int level);

private:
  void UpdateButtons();
  CString ObjectKey(KvlListItem* object) const;
  KvlListItem* Selected(KvlListCtrl* list) const;
  CAdmSecResultData* m_pData;
  CObArray m_profileItems;
  CObArray m_objectItems;
  KvlListCtrl* m_profiles;
  KvlListCtrl* m_objects;
  QRadioButton* m_radios[3];
};

#pragma once
// The query-resource wizard: data source, query application (which opens the
// resource editor), profiles, then a page per group of settings, each written
// into the editor for the chosen profiles on Next, and a finish page that
// saves through the editor and closes it or leaves it open.
#include "CAdmResourceResultData.h"

#include <CPropertyPage.h>
#include <PelWizChoicePages.h>
#include <PelWizardSheet.h>

#include <vector>

class CAdmResEditFrame;
class CAdmExplorerFrame;
class CAdmResEditListCtrl;
class KvlListCtrl;

class CAdmResWizSheet;

class CAdmResWizAppPage : public CPropertyPage {
public:
  enum : UINT { IDD = 8213 };
  CAdmResWizAppPage();
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;
  KvlListCtrl* List() const { return m_list; }

private:
  CAdmResWizSheet* Wizard() const;
  KvlListCtrl* m_list;
  KvlListItemArray m_items;
};

class CAdmResWizProfilesPage : public PelWizSelectProfilePage {
public:
  BOOL OnSetActive() override;
  BOOL OnQueryCancel() override;
};

// One control of a settings page, its keyword and its starting value.
struct AdmResWizControl {
  enum Kind { Check, Mode, Types, Combo, Edit, Authority };
  int id;
  Kind kind;
  const char* keyword;
  std::vector<UINT> entries;
};

class CAdmResWizSettingsPage : public CPropertyPage {
public:
  enum Check { None, Limits, ResultsLibrary, JobDescription };
  CAdmResWizSettingsPage(UINT templateId, std::vector<AdmResWizControl> controls, Check check,
                         unsigned limitError = 0, unsigned priorityError = 0);
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  LRESULT OnWizardBack() override;
  BOOL OnQueryCancel() override;
  // Loads the controls from the sheet's settings.
  void Load();
  bool m_loaded = false;
  // Checks the page alone: 8824 when it passes, else the lines listed.
  void Verify();
  void BrowseResultsLibrary();
  void BrowseJobDescription();
  void BrowseJobDescriptionLibrary();

private:
  CAdmResWizSheet* Wizard() const;
  bool Validate(CStringArray& lines, AdmResSettings& values);
  // A job description of *USRPRF names no library.
  void EnableJobDescriptionLibrary();
  std::vector<AdmResWizControl> m_controls;
  Check m_check;
  unsigned m_limitError, m_priorityError;
};

class CAdmResWizFinishPage : public CPropertyPage {
public:
  enum : UINT { IDD = 8212 };
  enum : int { IDC_LIST = 15513, IDC_KEEP = 15532 };
  CAdmResWizFinishPage();
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;
  CAdmResEditListCtrl* List() const { return m_list; }

private:
  CAdmResWizSheet* Wizard() const;
  CAdmResEditListCtrl* m_list;
};

class CAdmResWizSheet : public PelWizardSheet {
public:
  CAdmResWizSheet(QWidget* parent, KvlDatasourceListItem* item, QWidget* owner);
  ~CAdmResWizSheet() override;
  static int DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer);
  // 1 when no editor is held or it closed (its changes discarded after a Yes to 15042).
  int CloseEditorCheck();
  int CanCancel() override { return CloseEditorCheck(); }
  std::vector<KvlListItem*> ChosenProfiles() const;

  QWidget* m_pOwner;
  CAdmResEditFrame* m_pEditor = nullptr;
  AdmResSettings m_settings;
  CAdmResWizAppPage m_appPage;
  CAdmResWizProfilesPage m_profilesPage;
  std::vector<CAdmResWizSettingsPage*> m_settingPages;
  CAdmResWizFinishPage m_finishPage;
};

#pragma once
// The action pages of the quick profile sheets.
#include <CPropertyPage.h>
#include <PelWizPickPages.h>
#include <mfc/afx.h>

class CAdmPrfQuickSheet;
class KvlDatasourceListItem;
class KvlListItem;

// Shared by the create and change pages: the data source's name, the
// profile's name with a browse button, and the editor Finish opens.
class CAdmPrfQuickNamePage : public CPropertyPage {
public:
  enum : int { IDC_NAME = 15516, IDC_BROWSE = 15517, IDC_DATASOURCE = 15531 };
  BOOL OnSetActive() override;
  CString Name() const;

  KvlListItem* m_pFound = nullptr;  // the cached profile found at Finish; not owned
  BOOL m_bGroup;

protected:
  CAdmPrfQuickNamePage(UINT templateId, BOOL group);
  CAdmPrfQuickSheet* QuickSheet() const;
  // Offers the profiles to browse (all but *PUBLIC when allProfiles, else
  // the users or the groups but *PUBLIC by the group flag).
  void Browse(bool allProfiles);
  // Finds the named profile; 7006 when neither the cache nor the host has it.
  BOOL Find(const CString& name);
  // Runs the editor on the found profile or the name.
  void RunEditor(UINT captionId, BOOL existing, const char* name);
  virtual void Update() = 0;
};

class CAdmPrfFastChangeProfilePage : public CAdmPrfQuickNamePage {
public:
  enum : UINT { IDD = 7011 };
  CAdmPrfFastChangeProfilePage();
  BOOL OnWizardFinish() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  void Update() override;
};

class CAdmPrfFastCreateProfilePage : public CAdmPrfQuickNamePage {
public:
  enum : UINT { IDD = 7012 };
  enum : int { IDC_NEW = 7591, IDC_COPY = 7592 };
  explicit CAdmPrfFastCreateProfilePage(BOOL group);
  BOOL OnInitDialog() override;
  BOOL OnWizardFinish() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nOption;  // 0 new, 1 copy
  CString m_strCopyName;

protected:
  void Update() override;

private:
  void Remember();
  const char* OptionKey() const;
  const char* NameKey() const;
};

class CAdmPrfFastDeleteProfilePage : public PelWizAddProfilesPage {
public:
  enum : UINT { IDD = 7021 };
  enum : int { IDC_DATASOURCE = 15531 };
  CAdmPrfFastDeleteProfilePage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  void UpdateButtons() override;
  void Reload(int refresh) override;

private:
  CAdmPrfQuickSheet* QuickSheet() const;
  KvlDatasourceListItem* m_pLoadedFor = nullptr;
};

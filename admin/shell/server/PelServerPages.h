#pragma once
// The pages of the server options sheet: what the server is, and one page
// of radio buttons per group of its defaults. A click saves the page's
// buttons into its values and tells the sheet.
#include "PelExport.h"

#include <CPropertyPage.h>
#include <mfc/afx.h>

#include <functional>
#include <utility>
#include <vector>

struct PelServerInfo;

class PEL_EXPORT PelWizServerGeneralPage : public CPropertyPage {
public:
  enum : UINT { IDD = 3214 };
  PelWizServerGeneralPage();
  void Show(const PelServerInfo& info);
  BOOL OnSetActive() override;
  int m_bReload = 1;
};

// A page of two-button groups, each bound to one value (0: first button).
class PEL_EXPORT PelServerRadioPage : public CPropertyPage {
public:
  // Called after a click saved the buttons into the values.
  std::function<void()> m_changed;
  BOOL OnQueryCancel() override;
  std::function<BOOL()> m_queryCancel;

protected:
  PelServerRadioPage(UINT templateId, std::vector<std::pair<int, int>> groups, std::vector<int*> values);
  void DoDataExchange(CDataExchange* pDX) override;
  std::vector<std::pair<int, int>> m_groups;
  std::vector<int*> m_values;
};

class PEL_EXPORT PelWizServerDefaultSecurityPage : public PelServerRadioPage {
public:
  enum : UINT { IDD = 3210 };
  PelWizServerDefaultSecurityPage();
  int m_nLibraryAuthority = 0;
  int m_nFileAuthority = 0;
};

class PEL_EXPORT PelWizServerAllObjPage : public PelServerRadioPage {
public:
  enum : UINT { IDD = 3223 };
  PelWizServerAllObjPage();
  BOOL OnInitDialog() override;
  // The host version may differ from the last visit (a wizard's other source).
  BOOL OnSetActive() override;
  int m_nEnforce = 0;
  double m_dHostVersion = 0;  // below 6.0 the first button cannot be chosen
};

class PEL_EXPORT PelWizServerLibAccPage : public PelServerRadioPage {
public:
  enum : UINT { IDD = 3211 };
  PelWizServerLibAccPage();
  int m_nLibraryAccess = -1;
};

class PEL_EXPORT PelWizServerClearBatchPage : public PelServerRadioPage {
public:
  enum : UINT { IDD = 3212 };
  PelWizServerClearBatchPage();
  int m_nClearByOwner = 0;
  int m_nClearForGroup = 0;
};

// The cache-usage page, with the button that has the server drop its caches.
class PEL_EXPORT PelServerOptionsJDEPage : public PelServerRadioPage {
public:
  enum : UINT { IDD = 3216 };
  enum : int { IDC_INVALIDATE = 3542 };
  PelServerOptionsJDEPage();
  int m_nCacheUsage = 1;
  std::function<void()> m_invalidate;
};

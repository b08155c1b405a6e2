#pragma once
// The preferences sheet: Performance, Notify, Cache and Style pages over the
// console's profile. Shown pages write on OK; Cancel writes nothing.
#include "PelExport.h"

#include <CPropertyPage.h>
#include <CPropertySheet.h>
#include <mfc/afx.h>

class PEL_EXPORT PelPrefsPerformancePage : public CPropertyPage {
public:
  enum : UINT { IDD = 1239 };
  enum : int { IDC_READ_CATALOGS = 1520, IDC_FORCE_ASYNC = 1532, IDC_FREE_RESULTS = 1521, IDC_READ_PROFILES = 1519,
               IDC_VALIDATE_ROWS = 1522 };
  PelPrefsPerformancePage();
  BOOL OnInitDialog() override;
  void OnOK() override;
  int m_values[5] = {};

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class PEL_EXPORT PelPrefsNotifyPage : public CPropertyPage {
public:
  enum : UINT { IDD = 1241 };
  enum : int { IDC_WIZARD_PROMPT = 1528, IDC_ADD_PROMPT = 1529, IDC_END_UPDATE = 1530 };
  PelPrefsNotifyPage();
  BOOL OnInitDialog() override;
  void OnOK() override;
  int m_values[3] = {};

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class PEL_EXPORT PelPrefsCachePage : public CPropertyPage {
public:
  enum : UINT { IDD = 1240 };
  enum : int { IDC_DIRECTORY = 1523, IDC_MINIMUM = 1524, IDC_MAXIMUM = 1525 };
  PelPrefsCachePage();
  BOOL OnInitDialog() override;
  // The checks, then the folder must take a new file.
  BOOL OnKillActive() override;
  void OnOK() override;
  CString m_strDirectory;
  long m_nMinimum = 0;
  long m_nMaximum = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class PEL_EXPORT PelPrefsStylePage : public CPropertyPage {
public:
  enum : UINT { IDD = 1238 };
  enum : int { IDC_SMALL = 1515, IDC_MEDIUM = 1516, IDC_LARGE = 1517, IDC_SELECTIONS_ONLY = 1518 };
  PelPrefsStylePage();
  BOOL OnInitDialog() override;
  void OnOK() override;
  int m_nStyle = 1;
  int m_bSelectionsOnly = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class PEL_EXPORT PelPrefsSheet : public CPropertySheet {
public:
  PelPrefsSheet(QWidget* parent, UINT selectPage);
  BOOL OnInitDialog() override;
  PelPrefsPerformancePage m_performance;
  PelPrefsNotifyPage m_notify;
  PelPrefsCachePage m_cache;
  PelPrefsStylePage m_style;
};

// Whether a new file can be made in the folder: the probe file is created
// exclusively (never through a link) and only the file made is removed.
PEL_EXPORT bool PelProbeCacheFolder(const char* folder);

#pragma once
// The transfer editor's options: the Defaults, Date Formats and Logging
// pages over the program's profile, the date formats, year-2000 window and
// smart-join default under the maker's shared profile "Global". Each page
// reads when it opens and writes when the sheet applies it.
#include <CPropertyPage.h>
#include <CPropertySheet.h>
#include <mfc/afx.h>

class QComboBox;
class QLineEdit;

class Defpage : public CPropertyPage {
public:
  enum : UINT { IDD = 105 };
  enum : int { IDC_STARTUP_SCREEN = 1242, IDC_WIZARD = 1248, IDC_NAME_TYPE_GROUP = 1038, IDC_COLUMN_NAME = 1033,
               IDC_SYSTEM_NAME = 1034, IDC_DESCRIPTION = 1035, IDC_SMART_JOIN = 1037, IDC_CREATE_COLLECTION = 1253,
               IDC_OVERWRITE_GROUP = 1254, IDC_CLEAR_MEMBER = 1255, IDC_SQL_DELETE = 1256 };
  Defpage();
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bStartupScreen = 1;
  int m_bWizard = 1;
  int m_nColumnNameType = 0;  // 0 column name, 1 system name, 2 description
  int m_bSmartJoin = 1;
  int m_bCreateCollection = 0;
  int m_nOverwrite = 0;  // 0 clear the member, 1 SQL DELETE

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  void ReadGlobalSettings();
};

class Datepage : public CPropertyPage {
public:
  enum : UINT { IDD = 149 };
  enum : int { IDC_DATE5_LABEL = 1000, IDC_DATE5 = 1004, IDC_YEAR2000 = 697, IDC_WATERSHED = 698,
               IDC_WATERSHED_LABEL = 699 };
  Datepage();
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_formats[4];
  int m_bYear2000 = 1;
  int m_nWatershed = 40;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  QComboBox* m_combos[4];
};

class Logpage : public CPropertyPage {
public:
  enum : UINT { IDD = 106 };
  enum : int { IDC_BROWSE = 1022, IDC_LOG_FILE = 1023, IDC_LOG_FILE_LABEL = 1024, IDC_TRACING = 1036 };
  Logpage();
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_bTracing = 0;
  CString m_strLogFile;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  void OnBrowse();
};

class CDPrefPropSheet : public CPropertySheet {
public:
  explicit CDPrefPropSheet(QWidget* parent);

  Defpage m_defaults;
  Datepage m_dates;
  Logpage m_logging;
};

// The date format a stored text selects: the first choice that begins with
// it, ignoring case; else the first choice (the default).
int DateFormatIndex(const char* const* choices, const char* stored);

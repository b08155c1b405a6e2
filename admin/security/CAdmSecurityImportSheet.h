#pragma once
// The security import: a data source, a security text file (with its
// preview), then a review of the pending changes the file made in the
// security editors, saved together on Finish.
#include "AdmSecImportEditors.h"

#include <CPropertyPage.h>
#include <PelDataSheets.h>
#include <PelSelectDatasourcePage.h>

#include <memory>

class KvlDatasourceListItem;
class KvlComboBox;
class KvlListCtrl;
class PelMainFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CAdmSecurityFileImportPage : public CPropertyPage {
public:
  enum : UINT { IDD = 9212 };
  enum : int { IDC_FILE = 15500, IDC_BROWSE = 15501, IDC_SHOW_EDITORS = 15502, IDC_HEADER = 15503,
               IDC_VIEW = 15504, IDC_SAMPLE = 9548, IDC_SAMPLE_ROWS = 9549, IDC_PREVIEW = 9550,
               IDC_PREVIEW_TITLE = 9551 };
  CAdmSecurityFileImportPage();
  ~CAdmSecurityFileImportPage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  void OnView();
  void OnSample();
  KvlListCtrl* Preview() const { return m_preview; }

  CString m_strFile;
  bool m_skipHeader = false;
  bool m_showEditors = false;
  CString m_strSampleRows;

private:
  void OnFileChanged();
  void ReadControls();
  KvlListCtrl* m_preview;
};

class CAdmSecurityImportFinishPage : public CPropertyPage {
public:
  enum : UINT { IDD = 9213 };
  enum : int { IDC_LIBRARY = 15505, IDC_TABLE = 15506, IDC_COLUMN = 15507, IDC_ROW = 9515, IDC_KEEP_OPEN = 15510,
               IDC_EDIT = 15509, IDC_OBJECTS = 9501, IDC_PROFILES = 9500, IDC_TABLES = 15508 };
  enum : int { kRowKind = 3 };
  CAdmSecurityImportFinishPage();
  ~CAdmSecurityImportFinishPage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  // Shows the editor of a kind (0 library, 1 table, 2 column, 3 row rules).
  void ShowKind(int kind);
  KvlComboBox* Tables() const { return m_tables; }
  void OnEdit();
  KvlListCtrl* Objects() const { return m_objects; }
  KvlListCtrl* Profiles() const { return m_profiles; }

  bool m_keepOpen = false;
  int m_kind = 0;

private:
  void UpdateButtons();
  void Clear();
  void ShowRows();
  // The row editor's table chosen in the combo box becomes its current one.
  void ShowTable(int index);
  KvlComboBox* m_tables;
  KvlListCtrl* m_objects;
  KvlListCtrl* m_profiles;
};

class CAdmSecurityImportSheet : public PelDataPropertySheet {
public:
  CAdmSecurityImportSheet(PelMainFrame* main, KvlDatasourceListItem* item);
  ~CAdmSecurityImportSheet() override;
  // Runs the sheet; after Finish the chosen data source is handed back.
  static void DoImport(PelMainFrame* main, KvlDatasourceListItem** item);
  // Reads the file page's file into the editors; FALSE (editors closed) when it failed.
  BOOL RunImport();
  AdmSecImportEditors* Editors() const { return m_editors.get(); }
  void CloseEditors();
  void reject() override;

  PelMainFrame* m_pMainFrame;
  PelSelectDatasourcePage m_datasourcePage;
  CAdmSecurityFileImportPage m_filePage;
  CAdmSecurityImportFinishPage m_finishPage;

private:
  std::unique_ptr<AdmSecImportEditors> m_editors;
};

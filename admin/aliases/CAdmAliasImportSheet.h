#pragma once
// The alias import (caption 4062): the data source, the file with its
// preview, and the review of the editors' changes before they are saved
// together.
#include "AdmAliasImport.h"

#include <CPropertyPage.h>
#include <KvlDatasource.h>
#include <PelDataSheets.h>
#include <PelSelectDatasourcePage.h>

#include <memory>

class CAdmAliasImportSheet;
class CAdmAliasListCtrl;
class KvlDatasourceListItem;
class KvlListCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Template 4212: the file, its preview and the options.
class CAdmAliasFileImportPage : public CPropertyPage {
public:
  enum : UINT { IDD = 4212 };
  enum : int {
    IDC_FILE = 15500, IDC_BROWSE = 15501, IDC_VIEW = 15504, IDC_OPEN_EDITORS = 15502, IDC_SKIP_FIRST = 15503, IDC_PREVIEW = 9548,
    IDC_SAMPLE_ROWS = 9549, IDC_PREVIEW_LIST = 9550, IDC_PREVIEW_CAPTION = 4526
  };
  explicit CAdmAliasFileImportPage(CAdmAliasImportSheet* sheet);
  ~CAdmAliasFileImportPage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;
  void Preview();
  QLineEdit* FileEdit() const { return m_file; }
  QCheckBox* SkipFirst() const { return m_skipFirst; }
  KvlListCtrl* PreviewList() const { return m_preview; }

private:
  void UpdateButtons();
  void Browse();
  CAdmAliasImportSheet* m_pSheet;
  QLineEdit* m_file;
  QLineEdit* m_sampleRows;
  QCheckBox* m_openEditors;
  QCheckBox* m_skipFirst;
  KvlListCtrl* m_preview;
  QLabel* m_caption;
};

// Template 4211: the changes of each kind, to edit before Finish saves them.
class CAdmAliasImportFinishPage : public CPropertyPage {
public:
  enum : UINT { IDD = 4211 };
  enum : int {
    IDC_LIBRARIES = 15505, IDC_TABLES = 15506, IDC_COLUMNS = 15507, IDC_KEEP_OPEN = 15510, IDC_EDIT = 4514,
    IDC_LIST = 4515, IDC_DETAILS = 4516
  };
  explicit CAdmAliasImportFinishPage(CAdmAliasImportSheet* sheet);
  ~CAdmAliasImportFinishPage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;
  void ShowKind(AdmAliasKind kind);
  CAdmAliasListCtrl* List() const { return m_list; }
  bool KeepOpen() const;

private:
  void UpdateButtons();
  void Edit();
  void Details();
  CAdmAliasImportSheet* m_pSheet;
  CAdmAliasListCtrl* m_list;
  QRadioButton* m_kinds[3];
  QCheckBox* m_keepOpen;
  int m_kind = -1;
};

class CAdmAliasImportSheet : public PelDataPropertySheet {
public:
  explicit CAdmAliasImportSheet(PelMainFrame* main);
  ~CAdmAliasImportSheet() override;
  // Runs the import; the chosen data source's item comes back through item.
  static void DoImport(PelMainFrame* main, KvlDatasourceListItem** item);
  // Reads the file into the editors of the chosen data source; FALSE to stay on the page.
  BOOL ReadFile(const CString& path, bool skipFirst, bool openEditors);
  BOOL SaveAll();
  void OnPageCancel();
  // Closes the import's editors, discarding their changes.
  void CloseEditors();
  AdmAliasImport* Import() const { return m_import.get(); }
  PelMainFrame* MainFrame() const { return m_pMainFrame; }

  PelSelectDatasourcePage m_datasourcePage;
  CAdmAliasFileImportPage m_filePage;
  CAdmAliasImportFinishPage m_finishPage;

private:
  PelMainFrame* m_pMainFrame;
  KvlDatasource m_datasource;
  std::unique_ptr<AdmAliasImport> m_import;
  int m_cancelCount = 0;
};

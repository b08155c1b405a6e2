#pragma once
// The alias wizard (caption 4065): data source, object kind, the objects
// (libraries; or a library and its tables; or a library, a table and its
// columns), then the aliases of an editor opened for them, saved on Finish.
#include "CAdmAliasManagers.h"

#include <CPropertyPage.h>
#include <PelWizChoicePages.h>
#include <PelWizPickPages.h>
#include <PelWizardSheet.h>

class CAdmAliasFrame;
class CAdmAliasListCtrl;
class PelMainFrame;
class PelWizAliasSheet;
class QCheckBox;
class QRadioButton;

// Template 4214: libraries, tables or columns.
class PelWizAlsTypePage : public CPropertyPage {
public:
  enum : UINT { IDD = 4214 };
  enum : int { IDC_LIBRARIES = 4519, IDC_TABLES = 4520, IDC_COLUMNS = 4521 };
  explicit PelWizAlsTypePage(PelWizAliasSheet* sheet);
  ~PelWizAlsTypePage() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;
  void SetType(int type);
  int m_type = 0;

private:
  PelWizAliasSheet* m_pSheet;
  QRadioButton* m_radios[3];
};

class PelWizAlsLibSelectPage : public PelWizLibSelectPage {
public:
  explicit PelWizAlsLibSelectPage(PelWizAliasSheet* sheet) : m_pSheet(sheet) {}
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;

private:
  PelWizAliasSheet* m_pSheet;
};

// Template 4215: the aliases of the chosen objects, edited before Finish saves them.
class PelWizAlsEditPage : public CPropertyPage {
public:
  enum : UINT { IDD = 4215 };
  enum : int { IDC_EDIT = 4514, IDC_LIST = 4515, IDC_DETAILS = 4516, IDC_DELETE = 4522, IDC_KEEP_OPEN = 15510,
               IDC_UNDO = 15545 };
  explicit PelWizAlsEditPage(PelWizAliasSheet* sheet);
  ~PelWizAlsEditPage() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;
  CAdmAliasListCtrl* List() const { return m_list; }
  void Edit();
  void Details();
  void Delete();
  void Undo();
  bool m_bViewResults = false;

private:
  void UpdateButtons();
  std::vector<int> SelectedRows() const;
  PelWizAliasSheet* m_pSheet;
  CAdmAliasListCtrl* m_list;
  QCheckBox* m_keepOpen;
};

class PelWizAlsTblSelectLibPage : public PelWizTblSelectLibPage {
public:
  explicit PelWizAlsTblSelectLibPage(PelWizAliasSheet* sheet) : m_pSheet(sheet) {}
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;

private:
  PelWizAliasSheet* m_pSheet;
};

class PelWizAlsTableSelectPage : public PelWizTableSelectPage {
public:
  explicit PelWizAlsTableSelectPage(PelWizAliasSheet* sheet) : m_pSheet(sheet) {}
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;

private:
  PelWizAliasSheet* m_pSheet;
};

class PelWizAlsColSelectParentsPage : public PelWizColSelectParentsPage {
public:
  explicit PelWizAlsColSelectParentsPage(PelWizAliasSheet* sheet) : m_pSheet(sheet) {}
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;

private:
  PelWizAliasSheet* m_pSheet;
};

class PelWizAlsColSelectPage : public PelWizColSelectPage {
public:
  explicit PelWizAlsColSelectPage(PelWizAliasSheet* sheet) : m_pSheet(sheet) {}
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;

private:
  PelWizAliasSheet* m_pSheet;
};

class PelWizAliasSheet : public PelWizardSheet {
public:
  PelWizAliasSheet(QWidget* parent, KvlDatasourceListItem* item);
  static int DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer);
  // 1 when the wizard may close: pending changes are undone after question 15042.
  int CanClose();
  int CanCancel() override { return CanClose(); }
  // Opens (or reuses) the editor of the chosen objects; FALSE when there is none.
  BOOL OpenEditor(const KvlListItemArray& items, AdmAliasKind kind, UINT previousPage);
  // Closes the editor after undoing its changes (question id); FALSE when it stays.
  BOOL DiscardEditor(UINT question);

  PelWizAlsTypePage m_typePage;
  PelWizAlsLibSelectPage m_libPage;
  PelWizAlsEditPage m_editPage;
  PelWizAlsTblSelectLibPage m_tblLibPage;
  PelWizAlsTableSelectPage m_tablePage;
  PelWizAlsColSelectParentsPage m_colParentsPage;
  PelWizAlsColSelectPage m_colPage;

  UINT m_prevPage = 0;
  CAdmAliasInfoManager* m_pManager = nullptr;
  CAdmAliasFrame* m_pEditor = nullptr;
  PelMainFrame* m_pMainFrame = nullptr;
};

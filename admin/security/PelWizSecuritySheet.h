#pragma once
// The security wizard: data source, kind of object, the objects (which opens
// the matching editor on them, shown), the profiles, then the authority or
// the row rule, each a pending change in that editor until Finish saves it.
#include <CPropertyPage.h>
#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <PelWizChoicePages.h>
#include <PelWizPickPages.h>
#include <PelWizardSheet.h>

#include <memory>

class CAdmExplorerFrame;
class CAdmSecEditFrame;
class CAdmSecRowColumnDlg;
class CAdmSecRowEditFrame;
class CAdmSecRowOperatorDlg;
class KvlInfoManager;
class KvlListCtrl;
class PelMainFrame;
class PelWizSecuritySheet;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

// The kinds in the order of the kind page's radio group.
enum PelWizSecKind : int { kWizSecLibrary = 0, kWizSecTable, kWizSecColumn, kWizSecRow, kWizSecApplication };

class PelWizSecurityTypePage : public CPropertyPage {
public:
  enum : UINT { IDD = 9220 };
  enum : int { IDC_QUESTION = 9516, IDC_KIND = 9517 };
  PelWizSecurityTypePage();
  // The kind is kept for the next run.
  ~PelWizSecurityTypePage() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  int Kind() const;
  void SetKind(int kind);

private:
  PelWizSecuritySheet* Wizard() const;
  QButtonGroup* m_kinds;
  int m_nKind = 0;
};

class PelWizSecLibSelectPage : public PelWizLibSelectPage {
public:
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
};

class PelWizSecTblSelectLibPage : public PelWizTblSelectLibPage {
public:
  LRESULT OnWizardNext() override;
  void Forget() { m_lastKey.Empty(); }
};

class PelWizSecTableSelectPage : public PelWizTableSelectPage {
public:
  LRESULT OnWizardBack() override { return PelWizTblSelectLibPage::IDD; }
  LRESULT OnWizardNext() override;
};

class PelWizSecColSelectParentsPage : public PelWizColSelectParentsPage {
public:
  explicit PelWizSecColSelectParentsPage(UINT templateId = IDD) : PelWizColSelectParentsPage(templateId) {}
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override { return PelWizTblSelectLibPage::IDD; }
  LRESULT OnWizardNext() override;
  void Forget() { m_lastKey.Empty(); }

protected:
  PelWizSecuritySheet* Wizard() const;
};

class PelWizSecColSelectPage : public PelWizColSelectPage {
public:
  LRESULT OnWizardBack() override { return PelWizColSelectParentsPage::IDD; }
  LRESULT OnWizardNext() override;
};

// The applications below "*TOP", to choose from.
class PelWizSecAppSelectPage : public PelWizPickPage {
public:
  enum : UINT { IDD = 9232 };
  PelWizSecAppSelectPage();
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;

protected:
  CString LoadKey() const override;
  KvlInfoManager& Manager() const override;
  void LoadAvailable(int refresh) override;
};

class PelWizSecRowSelectParentsPage : public PelWizSecColSelectParentsPage {
public:
  enum : UINT { IDD = 9234 };
  PelWizSecRowSelectParentsPage() : PelWizSecColSelectParentsPage(IDD) {}
  LRESULT OnWizardNext() override;
};

class PelWizSecSelectProfilePage : public PelWizSelectProfilePage {
public:
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnQueryCancel() override;
  UINT m_nBackPage = 0;  // template ids; 0: the neighbouring page
  UINT m_nNextPage = 0;
};

class PelWizSecPrivPage : public CPropertyPage {
public:
  enum : UINT { IDD = 9222 };
  enum : int {
    IDC_READ = 9518, IDC_MANAGE = 9519, IDC_EXCLUDE = 9520, IDC_SOURCE = 15528, IDC_LIBRARY = 15527,
    IDC_TABLE = 15529, IDC_OBJECTS = 15530, IDC_PROFILES = 15520, IDC_VIEW = 15532
  };
  PelWizSecPrivPage();
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;
  // Sets the level (1 Read, 2 Manage, 3 Exclude) on the chosen profiles.
  void SetLevel(int level);
  void SetHeader(const CString& source, const CString& library, const CString& table, KvlInfoManager* manager);
  QCheckBox* LevelButton(int level) const;

private:
  PelWizSecuritySheet* Wizard() const;
  void LayoutHeader(bool restore);
  void UpdateButtons();
  KvlListCtrl* m_objects;
  KvlListCtrl* m_profiles;
  KvlInfoManager* m_pManager = nullptr;
  bool m_newColumns = false;
};

class PelWizSecRowPrivPage : public CPropertyPage {
public:
  enum : UINT { IDD = 9233 };
  enum : int {
    IDC_SOURCE = 15531, IDC_LIBRARY = 15527, IDC_TABLE = 15535, IDC_RULE_LABEL = 10516, IDC_RULE = 9516,
    IDC_PROFILES = 15513,
    IDC_VIEW = 15532, IDC_TEST = 15512, IDC_COLUMNS = 15514, IDC_OPERATORS = 15515
  };
  PelWizSecRowPrivPage();
  ~PelWizSecRowPrivPage() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;
  // The rule as typed, tested on the server; "*DELETE" is no rule and passes.
  BOOL TestRule();
  QLineEdit* RuleEdit() const { return m_rule; }
  CAdmSecRowColumnDlg* ColumnPicker() const { return m_columns.get(); }
  CAdmSecRowOperatorDlg* OperatorPicker() const { return m_operators.get(); }

private:
  PelWizSecuritySheet* Wizard() const;
  void OnRuleChanged();
  void UpdateButtons();
  QLineEdit* m_rule;
  KvlListCtrl* m_profiles;
  KvlDatasource m_datasource;
  CString m_strTableKey;
  std::unique_ptr<CAdmSecRowColumnDlg> m_columns;
  std::unique_ptr<CAdmSecRowOperatorDlg> m_operators;
  bool m_loading = false;
};

class PelWizSecuritySheet : public PelWizardSheet {
public:
  PelWizSecuritySheet(QWidget* parent, KvlDatasourceListItem* item, QWidget* owner);
  ~PelWizSecuritySheet() override;
  static int DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer);
  // Releases the editors the wizard opened, their changes discarded after a
  // Yes to 15042; FALSE when the user keeps them.
  BOOL CanClose();
  int CanCancel() override { return CanClose(); }

  PelMainFrame* MainFrame() const;
  // Opens the security editor on the chosen objects; FALSE when none opened.
  BOOL OpenSecurityEditor(const KvlListItemArray& objects);
  BOOL OpenRowEditor(const KvlListItemArray& tables);
  // The objects page's Next: the profiles page and the authority page set up.
  LRESULT GoToProfiles(CPropertyPage* from, const CString& library, const CString& table, KvlInfoManager* manager);
  // The names of the chosen profiles, in the order the profiles page lists them.
  void ChosenProfileNames(CStringArray& names) const;

  QWidget* m_pOwner;
  KvlListItemArray m_objects;
  KvlListItemArray m_profiles;
  CAdmSecEditFrame* m_pEditor = nullptr;
  CAdmSecRowEditFrame* m_pRowEditor = nullptr;
  CString m_strRowLibrary, m_strRowTable;
  KvlListItem* m_pRowTable = nullptr;

  PelWizSecurityTypePage m_typePage;
  PelWizSecLibSelectPage m_libPage;
  PelWizSecSelectProfilePage m_profilePage;
  PelWizSecPrivPage m_privPage;
  PelWizSecTblSelectLibPage m_tblLibPage;
  PelWizSecTableSelectPage m_tablePage;
  PelWizSecColSelectParentsPage m_colParentsPage;
  PelWizSecColSelectPage m_colPage;
  PelWizSecAppSelectPage m_appPage;
  PelWizSecRowSelectParentsPage m_rowParentsPage;
  PelWizSecRowPrivPage m_rowPage;
};

#pragma once
// The row-security editor's two dialogs: the add sheet (profiles, then a
// rule taken from a profile of the table or entered anew) and the rule
// dialog that sets one rule for the selected rows. Both offer the column
// and operator pickers and the server's test of the rule.
#include "CAdmSecRowPickers.h"
#include "CAdmSecRowResultData.h"

#include <CPropertyPage.h>
#include <CPropertySheet.h>
#include <KvlListCtrl.h>
#include <PelDialog.h>
#include <PelWizPickPages.h>

#include <memory>
#include <vector>

class QLineEdit;
class QRadioButton;

// A list that only shows: button-face colours, and the focus goes back where it came from.
class CAdmSecRowProfileListCtrl : public KvlListCtrl {
public:
  explicit CAdmSecRowProfileListCtrl(QWidget* parent, int id);

protected:
  void focusInEvent(QFocusEvent* event) override;
};

// The rule edit with its column, operator and test buttons.
class CAdmSecRowRuleEditor {
public:
  enum : int { IDC_RULE = 9516, IDC_TEST = 15512, IDC_COLUMNS = 15514, IDC_OPERATORS = 15515 };
  CAdmSecRowRuleEditor(CAdmSecRowResultData* data, QWidget* owner);
  QLayout* Layout() const { return m_layout; }
  QLineEdit* Edit() const { return m_edit; }
  CString Rule() const;
  // The rule's own check, then the server's; message 9037 when asked and it passes.
  BOOL Test(bool tellPassed);
  CAdmSecRowColumnDlg* ColumnPicker() const { return m_columns.get(); }
  CAdmSecRowOperatorDlg* OperatorPicker() const { return m_operators.get(); }

private:
  CAdmSecRowResultData* m_pData;
  QWidget* m_owner;
  QLayout* m_layout;
  QLineEdit* m_edit;
  std::unique_ptr<CAdmSecRowColumnDlg> m_columns;
  std::unique_ptr<CAdmSecRowOperatorDlg> m_operators;
};

class CAdmSecRowRuleDlg : public PelDialog {
public:
  enum : UINT { IDD = 9216 };
  enum : int { IDC_PROFILES = 15513 };
  CAdmSecRowRuleDlg(CAdmSecRowResultData* data, const std::vector<CAdmSecRowListItem*>& rows, QWidget* parent);
  ~CAdmSecRowRuleDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  CAdmSecRowRuleEditor& Editor() { return m_editor; }
  CString m_strRule;

private:
  CAdmSecRowResultData* m_pData;
  std::vector<CAdmSecRowListItem*> m_rows;
  CString m_strInitial;
  CAdmSecRowProfileListCtrl* m_profiles;
  CAdmSecRowRuleEditor m_editor;
};

class CAdmSecAddRowAuthSheet;

// Take the rule of a profile of the table (0) or enter a new one (1).
class CAdmSecAddRowSelectTypePage : public CPropertyPage {
public:
  enum : UINT { IDD = 9228 };
  enum : int { IDC_CHOSEN = 9508, IDC_FROM_PROFILE = 9528, IDC_NEW = 9529 };
  explicit CAdmSecAddRowSelectTypePage(CAdmSecAddRowAuthSheet* sheet);
  ~CAdmSecAddRowSelectTypePage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  int m_nChoice = 0;
  QRadioButton* m_fromProfile;
  QRadioButton* m_new;

private:
  CAdmSecAddRowAuthSheet* m_pSheet;
  CAdmSecRowProfileListCtrl* m_chosen;
};

class CAdmSecAddRowFromProfilePage : public CPropertyPage {
public:
  enum : UINT { IDD = 9229 };
  enum : int { IDC_ROWS = 9507, IDC_CHOSEN = 9508 };
  explicit CAdmSecAddRowFromProfilePage(CAdmSecAddRowAuthSheet* sheet);
  ~CAdmSecAddRowFromProfilePage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // The rule of the row chosen; empty without one.
  CString ChosenRule() const;
  KvlListCtrl* m_rows;

private:
  void UpdateButtons();
  CAdmSecAddRowAuthSheet* m_pSheet;
  CAdmSecRowProfileListCtrl* m_chosen;
};

class CAdmSecAddRowNewValuePage : public CPropertyPage {
public:
  enum : UINT { IDD = 9227 };
  enum : int { IDC_CHOSEN = 9508 };
  explicit CAdmSecAddRowNewValuePage(CAdmSecAddRowAuthSheet* sheet);
  ~CAdmSecAddRowNewValuePage() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  CAdmSecRowRuleEditor& Editor() { return m_editor; }

private:
  CAdmSecAddRowAuthSheet* m_pSheet;
  CAdmSecRowProfileListCtrl* m_chosen;
  CAdmSecRowRuleEditor m_editor;
};

class CAdmSecAddRowAuthSheet : public CPropertySheet {
  // First: the pages read it while they are built.
  CAdmSecRowResultData* m_pData;

public:
  CAdmSecAddRowAuthSheet(CAdmSecRowResultData* data, QWidget* parent);
  ~CAdmSecAddRowAuthSheet() override;
  void GetChosenProfiles(CStringArray& profiles) const;
  const CString& GetRule() const { return m_strRule; }
  CAdmSecRowResultData* Data() const { return m_pData; }
  // Fills a read-only list with the profiles chosen on the first page.
  void ShowChosen(KvlListCtrl& list) const;

  PelWizAddProfilesPage m_profilesPage;
  CAdmSecAddRowSelectTypePage m_typePage;
  CAdmSecAddRowFromProfilePage m_fromProfilePage;
  CAdmSecAddRowNewValuePage m_newValuePage;
  CString m_strRule;
};

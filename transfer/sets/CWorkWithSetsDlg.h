#pragma once
// "Work with Ostrane Sets": the control server's sets with the definitions
// of the selected one; sets are created, edited in their sheet, removed and
// run from here, and their run history opened. Every command acts on the
// server at once.
#include "DefinitionContainers.h"
#include "DefinitionRows.h"
#include "SetRows.h"

#include <CDialog.h>

class DulConnection;
class KvlListCtrl;
class QLineEdit;
class QPushButton;

class CWorkWithSetsDlg : public CDialog {
public:
  enum : UINT { IDD = 102 };
  enum : int { IDC_NEW_GROUP = 1320, IDC_NEW_NAME = 1143, IDC_CREATE = 1149, IDC_SETS_GROUP = 1321, IDC_SETS = 1114,
               IDC_EDIT = 1159, IDC_ESSBASE = 1161, IDC_REMOVE = 1018, IDC_RUN = 1151, IDC_STATISTICS = 1130,
               IDC_MEMBERS_LABEL = 1322, IDC_MEMBERS = 1136, IDC_HELP = 57670 };

  explicit CWorkWithSetsDlg(QWidget* parent);
  ~CWorkWithSetsDlg() override;
  // Keeps the connection and the set to preselect, and reads every set and
  // membership; FALSE (the error shown) when they could not be read.
  BOOL Init(DulConnection* connection, const CString& setName);

  // After DoModal: the set selected when the dialog closed.
  CString m_strSetName;

  KvlListCtrl* Sets() const { return m_sets; }
  KvlListCtrl* Members() const { return m_members; }
  QLineEdit* NewName() const { return m_newName; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLayout* BuildNewSetGroup();
  QLayout* BuildSetsGroup();
  void FillSets();
  void OnSelChangeSets();
  void OnChangeNewName();
  void EnableSetButtons(bool enable);
  void SelectRow(int row);
  int SelectedRow() const;
  int FindSet(const CString& name) const;
  void OnCreate();
  BOOL CreateSet(const CString& name);
  void OnEdit();
  void OnRemove();
  void RemoveRow(int row);
  void OnRun();
  void KeepSelectedName();

  DulConnection* m_connection = nullptr;
  ContainerList m_setList{true};
  DefinitionList m_memberList{true};
  DefinitionList m_selectedMembers{false};
  std::vector<std::unique_ptr<SetRow>> m_setRows;
  DefinitionRows m_memberRows;
  QLineEdit* m_newName;
  QPushButton* m_create;
  KvlListCtrl* m_sets;
  KvlListCtrl* m_members;
  int m_nBusy = 0;
};

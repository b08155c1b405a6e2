#pragma once
// The two pickers of a row rule: the columns of the rule's table and the
// rule operators. Each is modeless, hides when closed, and puts its choice
// into the owner's rule edit in place of the selection (undoable).
#include <KvlDatasource.h>
#include <PelDialog.h>

class KvlListCtrl;
class QLineEdit;
class QPushButton;

class CAdmSecRowPickerDlg : public PelDialog {
public:
  enum : int { IDC_LIST = 9534 };
  CAdmSecRowPickerDlg(UINT templateId, const char* placement, const char* datasourceName, QLineEdit* owner,
                      QWidget* parent);
  ~CAdmSecRowPickerDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Shows the picker, creating it on first use.
  void ShowPicker();
  KvlListCtrl* List() const { return m_list; }
  CString m_strLibrary;
  CString m_strTable;

protected:
  // The text the selected row puts into the rule; empty when none.
  virtual CString Choice() = 0;
  virtual void OnSelectionChanged();
  void Done();

  KvlDatasource m_datasource;
  QLineEdit* m_pOwner;
  KvlListCtrl* m_list;
  QPushButton* m_ok;
  const char* m_placement;
  bool m_created = false;
};

// The columns of the rule's table; OK puts \NAME\ (the system name).
class CAdmSecRowColumnDlg : public CAdmSecRowPickerDlg {
public:
  enum : UINT { IDD = 9001 };
  enum : int { IDC_PROPERTIES = 15521 };
  CAdmSecRowColumnDlg(const char* datasourceName, QLineEdit* owner, QWidget* parent);
  ~CAdmSecRowColumnDlg() override;
  BOOL OnInitDialog() override;

protected:
  CString Choice() override;
  void OnSelectionChanged() override;

private:
  QPushButton* m_properties;
};

// The operators of the row-security manager; OK puts the operator text.
class CAdmSecRowOperatorDlg : public CAdmSecRowPickerDlg {
public:
  enum : UINT { IDD = 9231 };
  CAdmSecRowOperatorDlg(const char* datasourceName, QLineEdit* owner, QWidget* parent);
  BOOL OnInitDialog() override;

protected:
  CString Choice() override;
};

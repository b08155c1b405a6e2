#pragma once
// The selection dialogs behind the Browse buttons: a library, a table, a
// column or a job description of one data source, listed for a name pattern
// the user types and picked (one, or several in multiple mode). The picked
// items stay the catalog's.
#include "PelDataSheets.h"

#include <KvlListItemArray.h>
#include <mfc/afx.h>

#include <initializer_list>

class KvlDatasource;
class KvlDatasourceListItem;
class KvlInfoManager;
class KvlListCtrl;
class QFormLayout;
class QLineEdit;
class QPushButton;

class PEL_EXPORT PelSelectObjectDlg : public PelDataDialog {
public:
  enum : int { IDC_DATASOURCE = 2505, IDC_PATTERN = 2506, IDC_LIBRARY = 2507, IDC_LIST_BUTTON = 2509,
               IDC_BROWSE_LIBRARIES = 2510, IDC_TABLE = 2504, IDC_BROWSE_TABLES = 2511 };
  KvlListCtrl* List() const { return m_list; }

  KvlDatasourceListItem* m_pDatasourceItem = nullptr;  // listed; connected on demand
  KvlDatasource* m_pDatasource = nullptr;              // used without an item
  int m_nSelectionMode = 0;                            // 1: several objects
  KvlListItemArray m_result;                           // the picked items after OK

protected:
  PelSelectObjectDlg(UINT templateId, int listId, QWidget* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  virtual KvlInfoManager& Manager() const = 0;
  // Lists the objects; the text that names the search in the empty-result message.
  virtual CString ListObjects(KvlDatasource& datasource) = 0;
  virtual UINT EmptyMessage() const = 0;
  virtual UINT MultipleTitle() const = 0;
  // The search changed: the list looks disabled until the next List.
  void MarkStale();
  void OnList();
  // A text typed into an edit, trimmed on the right and, unless keepCase, upper-cased.
  CString Criterion(int id, bool keepCase = false) const;
  void SetDefault(int id);
  void Enable(int id, bool on);
  QLineEdit* Edit(int id) const;
  // The dialog's form, its first row the data source's name.
  QFormLayout* BeginForm();
  // The library edit with a Browse button that picks from the library dialog.
  QLineEdit* AddLibraryRow(QFormLayout* form, bool systemName, UINT caption);
  // The name pattern's edit with the List button as the form's last row, then
  // the list and OK/Cancel. Typing a pattern asks for a new List.
  void EndForm(QFormLayout* form);
  // The same with a name field of the dialog's own.
  void EndForm(QFormLayout* form, QWidget* name);
  // Adds the field with its buttons beside it.
  void AddRow(QFormLayout* form, int id, QWidget* field, std::initializer_list<QWidget*> buttons);
  // Puts the library dialog's pick into the library edit (field: its system name, else its text).
  bool BrowseLibrary(bool systemName, UINT caption);
  void WidenToContents();

  KvlListCtrl* m_list;
};

class PEL_EXPORT PelSelectLibraryDlg : public PelSelectObjectDlg {
public:
  enum : UINT { IDD = 2202 };
  enum : int { IDC_RESULT = 2512 };
  PelSelectLibraryDlg(KvlDatasourceListItem* item, QWidget* parent);
  PelSelectLibraryDlg(KvlDatasource* datasource, QWidget* parent);
  int m_nManageFilter = 0;  // non-zero: only libraries the user may manage
  CString m_strCaption;     // empty: the template's caption

protected:
  BOOL OnInitDialog() override;
  KvlInfoManager& Manager() const override;
  CString ListObjects(KvlDatasource& datasource) override;
  UINT EmptyMessage() const override { return 15071; }
  UINT MultipleTitle() const override { return 2003; }
};

class PEL_EXPORT PelSelectTableDlg : public PelSelectObjectDlg {
public:
  enum : UINT { IDD = 2203 };
  enum : int { IDC_RESULT = 2508 };
  PelSelectTableDlg(KvlDatasourceListItem* item, QWidget* parent);
  int m_nManageFilter = 0;
  CString m_strLibrary;  // prefill in, the library edit's text after OK

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  KvlInfoManager& Manager() const override;
  CString ListObjects(KvlDatasource& datasource) override;
  UINT EmptyMessage() const override { return 15072; }
  UINT MultipleTitle() const override { return 2005; }

private:
  void OnLibraryChanged();
};

class PEL_EXPORT PelSelectColumnDlg : public PelSelectObjectDlg {
public:
  enum : UINT { IDD = 2201 };
  enum : int { IDC_RESULT = 2508 };
  PelSelectColumnDlg(KvlDatasourceListItem* item, QWidget* parent);
  CString m_strLibrary;
  CString m_strTable;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  KvlInfoManager& Manager() const override;
  CString ListObjects(KvlDatasource& datasource) override;
  UINT EmptyMessage() const override { return 15070; }
  UINT MultipleTitle() const override { return 2002; }

private:
  void OnScopeChanged();
};

class PEL_EXPORT PelSelectJobDescriptionDlg : public PelSelectObjectDlg {
public:
  enum : UINT { IDD = 2205 };
  enum : int { IDC_RESULT = 2508 };
  PelSelectJobDescriptionDlg(KvlDatasource* datasource, QWidget* parent);
  CString m_strLibrary;  // kept in the case typed

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  KvlInfoManager& Manager() const override;
  CString ListObjects(KvlDatasource& datasource) override;
  UINT EmptyMessage() const override { return 2007; }
  UINT MultipleTitle() const override { return 0; }
};

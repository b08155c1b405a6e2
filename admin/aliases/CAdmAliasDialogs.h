#pragma once
// The alias editor's dialogs: the alias dialog of one row (library and
// table aliases, or a column's with headings and attributes), the dialog
// of all languages of one object, the column attributes of several columns,
// and the export.
#include "CAdmAliasResultData.h"

#include <PelDialog.h>
#include <PelExportDlg.h>

#include <QPoint>
#include <QtGlobal>

#include <vector>

class CAdmAliasInfoManager;
class CAdmAliasListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// Template 4201 (4202 with the column's headings and attributes). m_row -1 adds an alias.
class CAdmAliasDlg : public PelDialog {
public:
  enum : UINT { IDD = 4201, IDD_COLUMN = 4202 };
  enum : int {
    IDC_ALIAS = 4501, IDC_DESCRIPTION = 4502, IDC_LANGUAGE = 4503, IDC_NEXT = 4505, IDC_PREVIOUS = 4506,
    IDC_LANGUAGES = 4507, IDC_ALLOW_JOIN = 4508, IDC_ALLOW_LIST = 4509, IDC_HEADINGS = 4510
  };
  CAdmAliasDlg(CAdmAliasListCtrl* list, bool columns);
  BOOL OnInitDialog() override;
  void SetRow(int row) { m_row = row; }
  void SetItem(CAdmAliasListItem* item) { m_pItem = item; }
  // Reads the row's texts (and a column's headings and flags); the item stays when m_keepItem.
  void Load(bool updateControls);
  // Checks and writes the dialog's values into the item; 1 when done.
  int Apply();

  CString m_alias, m_description, m_language, m_headings;
  bool m_allowJoin = true, m_allowList = true;
  bool m_keepItem = false;
  UINT m_title = 4022;

protected:
  void OnOK() override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

private:
  void Move(int step);
  // Puts the dialog just below its row (above it when it would leave the
  // screen there), as long as the user has not moved it.
  void PlaceAtRow();
  void UpdateButtons();
  // Next or Previous after a step towards +1 or -1, by where the row is; OK for one row.
  void SetDefaultButton(int towards);
  void ReadControls();
  void WriteControls();
  // The headings text's check: at most three lines of 30 characters.
  bool CheckHeadings(bool beep);

  CAdmAliasListCtrl* m_pList;
  CAdmAliasListItem* m_pItem = nullptr;
  bool m_bColumns;
  int m_row = -1;
  bool m_bDirty = false;
  bool m_bAbove = false;
  bool m_bPlacing = true;
  bool m_bUserMoved = false;
  bool m_bShown = false;
  // Where the dialog put itself last: the window system may report that move late.
  QPoint m_placed;
  QLineEdit* m_aliasEdit;
  QLineEdit* m_descriptionEdit;
  QLabel* m_languageText;
  QComboBox* m_languages;
  QPlainTextEdit* m_headingsEdit = nullptr;
  QCheckBox* m_joinBox = nullptr;
  QCheckBox* m_listBox = nullptr;
};

// Template 4203: every language's alias of one object, with add, edit and delete.
class CAdmAliasShowDlg : public PelDialog {
public:
  enum : UINT { IDD = 4203 };
  enum : int { IDC_OBJECT = 4513, IDC_EDIT = 4514, IDC_LIST = 4515, IDC_DELETE = 15518, IDC_ADD = 15519 };
  explicit CAdmAliasShowDlg(QWidget* parent);
  ~CAdmAliasShowDlg() override;
  void Init(CAdmAliasListItem* item, CAdmAliasResultData* data, CAdmAliasInfoManager* manager);
  BOOL OnInitDialog() override;
  CAdmAliasListCtrl* List() const { return m_list; }
  void Add();
  void EditSelected();
  void DeleteSelected();

private:
  void Reload();
  void UpdateButtons();
  int SelectedRow() const;
  void ClearItems();

  CAdmAliasListCtrl* m_list;
  QLabel* m_object;
  CAdmAliasListItem* m_pItem = nullptr;
  CAdmAliasResultData* m_pData = nullptr;
  CAdmAliasInfoManager* m_pManager = nullptr;
  std::vector<KvlListItem*> m_items;
};

// Template 4005: the allow-join and allow-list flags of the editor's columns.
class CAdmAliasAttributesDlg : public PelDialog {
public:
  enum : UINT { IDD = 4005 };
  enum : int { IDC_ALLOW_JOIN = 4508, IDC_ALLOW_LIST = 4509, IDC_LIST = 4518, IDC_PROPERTIES = 15521 };
  CAdmAliasAttributesDlg(CAdmAliasColumnResultData* data, const CStringArray& selected, QWidget* parent);
  ~CAdmAliasAttributesDlg() override;
  BOOL OnInitDialog() override;
  CAdmAliasListCtrl* List() const { return m_list; }

protected:
  void OnOK() override;

private:
  void UpdateControls();
  void SetFlag(bool join, bool allowed);
  std::vector<CAdmAliasAttributeListItem*> Selected() const;

  CAdmAliasColumnResultData* m_pData;
  CStringArray m_selected;
  CAdmAliasListCtrl* m_list;
  QCheckBox* m_joinBox;
  QCheckBox* m_listBox;
  // The boxes' states as last shown: a click on an undecided one clears it.
  Qt::CheckState m_shown[2] = {Qt::Unchecked, Qt::Unchecked};
  std::vector<KvlListItem*> m_items;
};

// Template 4809: the file, append and headings choices, remembered in the profile.
class CAdmAliasExportDlg : public PelExportDlg {
public:
  enum : UINT { IDD = 4809 };
  enum : int { IDC_HEADINGS = 4810, IDC_APPEND = 4811, IDC_FILE = 4524, IDC_BROWSE = 4525 };
  explicit CAdmAliasExportDlg(QWidget* parent);
  void AddResultData(CAdmAliasResultData* data) { m_results.push_back(data); }

protected:
  BOOL WriteFile(CStringArray& warnings) override;

private:
  std::vector<CAdmAliasResultData*> m_results;
};

#pragma once
// The read-only property sheets of catalog objects: a library or favourite
// collection, a table or favourite table, a column, a group or user profile,
// an application and a report server. Each shows the object's names,
// description and the user's privileges on it, and how many objects its
// catalog list holds; its one button closes it.
#include "PelDataSheets.h"

#include <KvlDatasource.h>

#include <CPropertyPage.h>

#include <memory>
#include <vector>

class KvlListItem;

// A General page: the object's name in bold, then one labelled text per control.
class PEL_EXPORT PelPropsGeneralPage : public CPropertyPage {
public:
  PelPropsGeneralPage(UINT templateId, int nameControl, std::vector<int> controls);
  void SetText(int control, const CString& text);
  CString Text(int control) const;
  BOOL OnInitDialog() override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int m_nameControl;
  std::vector<int> m_controls;
};

class KvlListCtrl;

// The library's Tables page and the table's Columns page: nothing is listed
// until List is pressed (the pattern empty: "%"); Properties opens the
// sheet of the first selected row.
class PEL_EXPORT PelPropsListPage : public CPropertyPage {
public:
  enum : int { IDC_PATTERN_LABEL = 3506, IDC_PATTERN = 2506, IDC_LIST_BUTTON = 2509, IDC_LIST = 2508, IDC_PROPERTIES = 2535 };
  // With an empty table the page lists the library's tables, else the table's columns.
  PelPropsListPage(int nameControl, const CString& name, const CString& library, const CString& table);
  BOOL OnInitDialog() override;
  KvlListCtrl* List() const { return m_list; }
  void ListObjects();

private:
  void OpenSelected();
  bool Columns() const { return !m_table.IsEmpty(); }
  KvlListCtrl* m_list;
  int m_nameControl;
  CString m_name;
  CString m_library;
  CString m_table;
};

// The group's Users page: its members, listed when the page first shows;
// Properties (or a double click on one member) opens a member's sheet.
class PEL_EXPORT PelPropsUsersPage : public CPropertyPage {
public:
  enum : int { IDC_MEMBERS = 2532, IDC_PROPERTIES = 2535, IDC_GROUP = 2528, IDC_USER_COUNT = 2529 };
  PelPropsUsersPage(const CString& group, const CString& users);
  BOOL OnInitDialog() override;
  KvlListCtrl* List() const { return m_list; }

private:
  void OpenSelected();
  KvlListCtrl* m_list;
  CString m_group;
};

class PEL_EXPORT PelPropsBaseSheet : public PelDataPropertySheet {
public:
  PelPropsBaseSheet(UINT captionId, QWidget* parent);
  // The title gains " (data source)".
  BOOL OnInitDialog() override;
  // The image of the object shown, also the sheet's picture.
  virtual UINT GetBitmapId() const = 0;
  KvlDatasource m_datasource;

protected:
  void showEvent(QShowEvent* event) override;
  int m_bFirstShow = 1;
};

// A sheet of one General page; the launchers fill it from the item.
class PEL_EXPORT PelPropsSheet : public PelPropsBaseSheet {
public:
  PelPropsSheet(UINT captionId, UINT pageTemplate, int nameControl, std::vector<int> controls, QWidget* parent);
  UINT GetBitmapId() const override { return m_imageId; }
  PelPropsGeneralPage m_general;
  std::unique_ptr<PelPropsListPage> m_objects;  // libraries and tables only
  std::unique_ptr<PelPropsUsersPage> m_users;   // groups only
  UINT m_imageId = 0;
};

// Opens the sheet of the item's exact class; other classes open nothing.
PEL_EXPORT void PelShowObjectProperties(KvlListItem* item, QWidget* parent);
PEL_EXPORT BOOL PelHasObjectProperties(KvlListItem* item);

#pragma once
// The wizards' selection pages of one list: the library whose tables to use,
// the table whose columns to use, and profiles. Like the two-list pages they
// reload only when what they list for has changed, keeping the selection.
#include "PelWizListPage.h"

#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <mfc/afx.h>

class KvlListCtrl;
class KvlListItem;

class PEL_EXPORT PelWizChoicePage : public PelWizListPage {
public:
  struct Ids {
    int edit, list, properties, refresh, prompt, picture;
  };
  KvlListCtrl* List() const { return m_list; }
  void Reload(int refresh) override;

protected:
  PelWizChoicePage(UINT templateId, const Ids& ids, bool multiple);
  BOOL OnInitDialog() override;
  virtual void OnSearch(const CString& text);
  // The selection changed (the library and table pages move the explorer).
  virtual void OnChoice() {}
  // The catalog re-reads the listed rows: the selection is kept by name and
  // the rows dropped before their items go.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void UpdateButtons() override;
  void ShowBitmap(UINT id);

  Ids m_ids;
  UINT m_nLoadedBitmap = 0;
  KvlListCtrl* m_list;

private:
  bool m_loading = false;
  bool m_namesKept = false;
  CStringArray m_selected;
};

// The library whose tables a wizard uses (template 3219).
class PEL_EXPORT PelWizTblSelectLibPage : public PelWizChoicePage {
public:
  enum : UINT { IDD = 3219 };
  PelWizTblSelectLibPage();
  // The first selected library's system name.
  void GetSelectedLibrary(CString& name) const;
  UINT m_nBitmapId = 0;
  UINT m_nBackPage = 0;  // template ids; 0: the neighbouring page
  UINT m_nNextPage = 0;
  KvlListItem* m_pLibrary = nullptr;  // chosen on Next

protected:
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  CString LoadKey() const override;
  KvlInfoManager& Manager() const override;
  void LoadAvailable(int refresh) override;
  void OnChoice() override;
};

// The table whose columns a wizard uses (template 3221 or a subclass's).
class PEL_EXPORT PelWizColSelectParentsPage : public PelWizChoicePage {
public:
  enum : UINT { IDD = 3221 };
  explicit PelWizColSelectParentsPage(UINT templateId = IDD);
  // "LIBRARY/TABLE" and the two system names of the first selected table.
  void GetSelectedTable(CString& qualified, CString& library, CString& table) const;
  CString m_strLibrary;
  UINT m_nBitmapId = 0;
  UINT m_nNextPage = 0;

protected:
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  CString LoadKey() const override;
  KvlInfoManager& Manager() const override;
  void LoadAvailable(int refresh) override;
  void OnChoice() override;
};

// Profiles to pick several of (template 3208).
class PEL_EXPORT PelWizSelectProfilePage : public PelWizChoicePage {
public:
  enum : UINT { IDD = 3208 };
  PelWizSelectProfilePage();
  KvlDatasource m_datasource;
  KvlListItemArray m_profiles;  // the selected profiles after Next

protected:
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  CString LoadKey() const override;
  KvlInfoManager& Manager() const override;
  void LoadAvailable(int refresh) override;
  void OnSearch(const CString& text) override;
};

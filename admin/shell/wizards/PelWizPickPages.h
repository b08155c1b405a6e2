#pragma once
// The wizards' selection pages with an available and a chosen list:
// libraries, tables of a library, columns of a table, profiles. Each lists
// the objects of the data source chosen on the wizard's data-source page,
// reloads only when what it lists for has changed, and keeps the user's
// choice and selections by name across a reload.
#include "PelWizListPage.h"

#include <KvlDatasource.h>
#include <KvlListItemArray.h>
#include <mfc/afx.h>

class KvlListCtrl;

class PEL_EXPORT PelWizPickPage : public PelWizListPage {
public:
  struct Ids {
    int edit, available, chosen, add, remove, properties, refresh, prompt;
  };
  KvlListCtrl* Available() const { return m_available; }
  KvlListCtrl* Chosen() const { return m_chosen; }
  // Keeps the chosen names that are still there and both lists' selections.
  void Reload(int refresh) override;
  void Add();
  void Remove();
  void UpdateButtons() override;

protected:
  PelWizPickPage(UINT templateId, const Ids& ids, bool sortChosen);
  BOOL OnInitDialog() override;
  // Called with the items an Add or a Remove moved.
  virtual void OnAdded(KvlListItemArray& added) {}
  virtual void OnRemoved(KvlListItemArray& removed) {}
  virtual void OnSearch(const CString& text);
  // The catalog re-reads the listed rows (another window refreshed them):
  // their names are kept and the rows dropped before their items go.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The chosen items selected in the explorer's detail list.
  void ShowChosenInExplorer();

  Ids m_ids;
  bool m_sortChosen;
  bool m_showOnAdd = true;
  bool m_showOnRemove = true;
  KvlListCtrl* m_available;
  KvlListCtrl* m_chosen;

private:
  void KeepNames();
  bool m_loading = false;
  bool m_namesKept = false;
  CStringArray m_chosenNames, m_availableSelected, m_chosenSelected;
};

// Libraries (template 3218), all ("%", scope 0) or the library list ("*LIBL", 1).
class PEL_EXPORT PelWizLibSelectPage : public PelWizPickPage {
public:
  enum : UINT { IDD = 3218 };
  PelWizLibSelectPage();
  int m_nScope = 0;

protected:
  BOOL OnSetActive() override;
  CString LoadKey() const override;
  KvlInfoManager& Manager() const override;
  void LoadAvailable(int refresh) override;
  void OnSearch(const CString& text) override;
};

// Tables of one library (template 3220), given by its system name.
class PEL_EXPORT PelWizTableSelectPage : public PelWizPickPage {
public:
  enum : UINT { IDD = 3220 };
  PelWizTableSelectPage();
  CString m_strLibrary;

protected:
  BOOL OnSetActive() override;
  CString LoadKey() const override;
  KvlInfoManager& Manager() const override;
  void LoadAvailable(int refresh) override;
};

// Columns of one table (template 3222); the chosen ones keep the order they were added in.
class PEL_EXPORT PelWizColSelectPage : public PelWizPickPage {
public:
  enum : UINT { IDD = 3222 };
  PelWizColSelectPage();
  CString m_strTableText;  // shown: normally "LIBRARY/TABLE"
  CString m_strLibrary;
  CString m_strTable;

protected:
  BOOL OnSetActive() override;
  CString LoadKey() const override;
  KvlInfoManager& Manager() const override;
  void LoadAvailable(int refresh) override;
  void OnSearch(const CString& text) override;
};

// User and group profiles to add (template 3224, or a subclass's with the same ids).
class PEL_EXPORT PelWizAddProfilesPage : public PelWizPickPage {
public:
  enum : UINT { IDD = 3224 };
  PelWizAddProfilesPage();
  explicit PelWizAddProfilesPage(UINT templateId);
  void UpdateButtons() override;
  KvlDatasource m_datasource;
  KvlListItemArray m_profiles;  // the chosen profiles after Next

protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  // Loaded once when first shown; only Refresh reads the profiles again.
  CString LoadKey() const override { return m_lastKey; }
  KvlInfoManager& Manager() const override;
  void LoadAvailable(int refresh) override;
  void OnSearch(const CString& text) override;
};

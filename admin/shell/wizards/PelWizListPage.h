#pragma once
// What the wizards' list pages share: the prompt above the lists, the data
// source chosen on the wizard's data-source page, the explorer the wizard was
// started from, and a reload on activation when what the page lists for has
// changed.
#include "PelExport.h"

#include <CPropertyPage.h>
#include <mfc/afx.h>

class CAdmExplorerTreeView;
class KvlDatasource;
class KvlInfoManager;
class KvlListCtrl;
class PelWizardSheet;

class PEL_EXPORT PelWizListPage : public CPropertyPage {
public:
  // Reads the list again (refresh 1: from the server), keeping the selections by name.
  virtual void Reload(int refresh) = 0;
  virtual void UpdateButtons() = 0;
  CString m_strPrompt;  // the text above the lists, on pages that have one

protected:
  PelWizListPage(UINT templateId, int promptId);
  BOOL OnSetActive() override;
  // What the list is loaded for; the page reloads on activation when it changed.
  virtual CString LoadKey() const = 0;
  // The catalog manager whose headings the lists show.
  virtual KvlInfoManager& Manager() const = 0;
  virtual void LoadAvailable(int refresh) = 0;
  PelWizardSheet* WizardSheet() const;
  // The tree of the explorer the wizard was started from; null without one.
  CAdmExplorerTreeView* ExplorerTree() const;
  void GetSheetDatasource(KvlDatasource& datasource) const;
  // The last row wholly or partly shown; -1 for an empty list.
  static int LastVisibleRow(KvlListCtrl* list);

  CString m_lastKey;

private:
  int m_promptId;
};

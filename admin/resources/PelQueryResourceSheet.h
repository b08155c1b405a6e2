#pragma once
// The manage sheet (command 15831): a data source on which the user may
// manage query resources, then its query application; Finish opens the
// resource editor of that data source through the main frame's hook.
#include <CPropertyPage.h>
#include <KvlListItemArray.h>
#include <PelDataSheets.h>
#include <PelWizSelectDatasourcePage.h>

class KvlDatasource;
class KvlDatasourceListItem;
class KvlListCtrl;
class PelMainFrame;

// The query applications (ORVEL, ORVELPRO) the user manages on a data source.
void AdmResManagedApplications(KvlDatasource& datasource, KvlListItemArray& items);

class PelManageQueryResourcesPage : public CPropertyPage {
public:
  enum : UINT { IDD = 8200 };
  enum : int { IDC_PROMPT = 8521, IDC_APPLICATIONS = 8522 };
  PelManageQueryResourcesPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  KvlListCtrl* List() const { return m_list; }
  KvlListItem* m_pChosen = nullptr;

private:
  void UpdateButtons();
  KvlListCtrl* m_list;
  KvlListItemArray m_items;
};

class PelQueryResourceSheet : public PelDataPropertySheet {
public:
  PelQueryResourceSheet(PelMainFrame* main, KvlDatasourceListItem* item);
  static int Run(PelMainFrame* main, KvlDatasourceListItem** item);
  BOOL OnInitDialog() override;

  PelMainFrame* m_pMainFrame;
  PelWizSelectDatasourcePage m_datasourcePage;
  PelManageQueryResourcesPage m_applicationPage;
};

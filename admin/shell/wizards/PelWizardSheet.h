#pragma once
// The base of the console's wizards: a property sheet in wizard mode whose
// first page, when asked for, is the shared data-source page. Later pages
// read the chosen data source from the sheet.
#include "PelDataSheets.h"
#include "PelWizSelectDatasourcePage.h"

class CAdmExplorerFrame;
class KvlDatasource;
class KvlDatasourceListItem;

class PEL_EXPORT PelWizardSheet : public PelDataPropertySheet {
public:
  PelWizardSheet(QWidget* parent, UINT captionId, int withDatasourcePage);

  void SetExplorerFrame(CAdmExplorerFrame* frame);
  CAdmExplorerFrame* GetExplorerFrame() const { return m_pExplorerFrame; }
  // The sheet's title: string id, or with 0 the caption it was built with.
  void SetTitleId(UINT id);
  KvlDatasourceListItem* GetDatasourceItem() const { return m_datasourcePage.m_pDatasourceItem; }
  void GetDatasource(KvlDatasource& datasource) const;
  BOOL OnInitDialog() override;
  // 1 when the wizard may be cancelled; wizards with unsaved work ask first.
  virtual int CanCancel() { return 1; }

  PelWizSelectDatasourcePage m_datasourcePage;

protected:
  CAdmExplorerFrame* m_pExplorerFrame = nullptr;
  UINT m_nCaptionId;
};

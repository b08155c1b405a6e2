#pragma once
// The server options sheet the explorer opens on a connected data source:
// the server's defaults shown on five pages (and the cache-usage page where
// the server has one), saved by its Save button while it stays open.
#include "PelDataSheets.h"
#include "PelServerDefaults.h"
#include "PelServerPages.h"

class KvlDatasourceListItem;

class PEL_EXPORT PelServerOptionsSheet : public PelDataPropertySheet {
public:
  enum : UINT { IDS_CAPTION = 3018 };
  PelServerOptionsSheet(QWidget* parent, KvlDatasourceListItem* item);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // 1 when the sheet may close: nothing to save, or the user decided.
  BOOL QueryClose();
  // Sends the pages' values; 1 when the server took every one.
  int Save();
  PelServerSettings PageValues() const;
  bool HasJdePage() const { return GetPageIndex(const_cast<PelServerOptionsJDEPage*>(&m_jde)) >= 0; }

  BOOL m_bSaveAllowed = TRUE;
  PelServerSettings m_server;

private:
  void Read(bool keepEdits);
  void ShowValues(const PelServerSettings& values);
  void UpdateSaveButton();
  void InvalidateCaches();

  KvlDatasourceListItem* m_pItem;
  KvlDatasource m_datasource;
  PelServerInfo m_info;
  PelWizServerGeneralPage m_general;
  PelWizServerDefaultSecurityPage m_security;
  PelWizServerAllObjPage m_allObject;
  PelWizServerLibAccPage m_libraryAccess;
  PelWizServerClearBatchPage m_clearBatch;
  PelServerOptionsJDEPage m_jde;
};

// The explorer's entry: runs the sheet; saving only when allowed.
PEL_EXPORT int PelRunServerOptionsSheet(QWidget* parent, KvlDatasourceListItem* item, BOOL saveAllowed);

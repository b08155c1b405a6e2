#pragma once
// The server setup wizard: the server's defaults of one data source, page by
// page after the data-source page, then a summary of what changes and Finish,
// which sends only that.
#include "PelServerDefaults.h"
#include "PelServerPages.h"
#include "PelWizardSheet.h"

#include <KvlDatasource.h>

class PelWizServerSheet;

class PEL_EXPORT PelWizServerFinishPage : public CPropertyPage {
public:
  enum : UINT { IDD = 3213 };
  enum : int { IDC_SUMMARY = 3568 };
  PelWizServerFinishPage();
  // The summary of the edited values against the server's, a line per change.
  static QString Summary(const PelServerSettings& server, const PelServerSettings& edited);
  void ShowInfo(const PelServerInfo& info);
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;

  PelServerSettings m_values;

private:
  PelWizServerSheet* Wizard() const;
};

class PEL_EXPORT PelWizServerSheet : public PelWizardSheet {
public:
  enum : UINT { IDS_CAPTION = 3010 };
  PelWizServerSheet(QWidget* parent, KvlDatasourceListItem* item);
  ~PelWizServerSheet() override;
  // The chooser's entry: runs the wizard on the last used data source.
  static int DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer);

  // True when a page's value differs from what the server has.
  BOOL IsModified();
  // 1 when the wizard may close: nothing changed, or the user agreed (15042).
  BOOL QueryClose();
  int CanCancel() override { return QueryClose(); }
  // The pages' values.
  PelServerSettings Edited() const;
  // Sends what differs; after a refusal reads the server again, edits kept.
  int Apply();
  const PelServerSettings& Server() const { return m_server; }

private:
  friend class PelWizServerFinishPage;
  class GeneralStep : public PelWizServerGeneralPage {
  public:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnQueryCancel() override;
    PelWizServerSheet* m_pWizard = nullptr;
  };
  class SecurityStep : public PelWizServerDefaultSecurityPage {
  public:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    PelWizServerSheet* m_pWizard = nullptr;
  };
  class LibraryAccessStep : public PelWizServerLibAccPage {
  public:
    BOOL OnSetActive() override;
    PelWizServerSheet* m_pWizard = nullptr;
  };
  class ClearBatchStep : public PelWizServerClearBatchPage {
  public:
    BOOL OnSetActive() override;
    PelWizServerSheet* m_pWizard = nullptr;
  };

  void ReadServer();
  void ShowServerValues();

  KvlDatasource m_datasource;
  PelServerSettings m_server;
  PelServerInfo m_info;
  bool m_bRead = false;  // the page values mean nothing before the first read
  GeneralStep m_general;
  SecurityStep m_security;
  PelWizServerAllObjPage m_allObject;
  LibraryAccessStep m_libraryAccess;
  ClearBatchStep m_clearBatch;
  PelWizServerFinishPage m_finish;
};

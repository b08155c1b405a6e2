#pragma once
// The "Table" page of the target sheet: the target collection and table,
// checked against the target server's catalog (a missing collection made
// on request, an existing table kept or replaced), how rows are written,
// and the working columns seeded from the table or the source.
#include "CTransferDefinition.h"

#include <CPropertyPage.h>

class DulDataSource;
class DulStatement;
class QComboBox;

class TargetTable : public CPropertyPage {
public:
  enum : UINT { IDD = 115 };
  enum : int { IDC_APPEND = 1000, IDC_DELETE_BEFORE = 1002, IDC_COLLECTION = 1003, IDC_TABLE = 1006,
               IDC_TIMESTAMP = 1031, IDC_DELETE_AFTER = 1060, IDC_SERVER = 1164, IDC_SERVER_LABEL = 1401,
               IDC_COLLECTION_LABEL = 1402, IDC_TABLE_LABEL = 1403, IDC_METHOD = 1404 };

  TargetTable();
  void Bind(DulDataSource* target, CTransferDefinition* definition, CTargetColumnArray* working);
  // The names checked on the server and the working columns seeded.
  BOOL ValidateTarget();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  LRESULT OnWizardNext() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_strServer;
  CString m_strCollection;
  CString m_strTable;
  int m_nOverwrite = 0;
  int m_bTimestamp = FALSE;
  int m_bDeleteAfter = FALSE;
  BOOL m_bTableExists = FALSE;
  BOOL m_bKeepTable = FALSE;
  BOOL m_bStampColumn = FALSE;

private:
  class CatalogCall;
  void FillCollections();
  void FillTables();
  void OnTableChosen();
  BOOL CheckNames();
  BOOL CheckCollection(bool& changed);
  BOOL CollectionListed(const CString& collection);
  BOOL CreateCollection();
  BOOL ReadTargetTable();
  BOOL ReadColumns(DulStatement* statement, CTargetColumnArray& columns);
  BOOL AskAboutTable(CTargetColumnArray& read);
  void SeedColumns(CTargetColumnArray& read);
  void CopySourceColumns(bool adjust);
  void UpdateTimestampOption();
  void ApplyNames();

  DulDataSource* m_pTarget = nullptr;
  CTransferDefinition* m_pDefinition = nullptr;
  CTargetColumnArray* m_pWorking = nullptr;
  QComboBox* m_collections;
  QComboBox* m_tables;
  CString m_strLastCollection;
  CString m_strLastTable;
  int m_nNameType = 0;
  bool m_busy = false;
};

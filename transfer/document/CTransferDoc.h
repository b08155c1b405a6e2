#pragma once
// The document of one transfer definition open in the editor: the definition,
// its source SELECT as an SQL object tree and in native SQL, its source and
// target data sources, and its life: save, save as, rename and close.
#include <CDocument.h>
#include "TransferElements.h"

#include <DulSelectStatement.h>

#include <memory>

class CTransferDefinition;
class DulDataSource;
class DulStatement;
class QWidget;

class CTransferDoc : public CDocument {
  DECLARE_DYNCREATE(CTransferDoc)

public:
  enum : UINT { ID_FILE_RENAME = 32802, ID_FILE_SAVE = 57603, ID_FILE_SAVE_AS = 57604 };
  // The first select item of every member while the definition stamps its rows.
  static constexpr const char* kStampMarker = "'1962-09-22-06.12.18.243036'";
  // The connect option that makes a source connection read-only.
  enum : unsigned short { kReadOnlyOption = 101 };

  CTransferDoc();
  ~CTransferDoc() override;

  BOOL OnOpenDocument(const char* pathName) override;
  void OnCloseDocument() override;
  // Asks about unsaved changes; TRUE when the document may close (the
  // definition is then deleted).
  BOOL SaveModified() override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  // Takes the definition over (a new one or one loaded by id).
  void SetDefinition(CTransferDefinition* definition);
  CTransferDefinition* GetDefinition() const { return m_pDefinition.get(); }

  // Checks, asks and saves the target and then the catalog rows; TRUE when
  // the catalog save committed.
  BOOL StoreDefinition();
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileRename();
  void ForgetDataSource(BOOL source);

  // Connections of the definition (TransferDocConnect.cpp).
  void ConnectServers(const CString& sourceName, const CString& targetName);
  BOOL ConnectServer(const CString& dsn, BOOL source, BOOL trackHostLibrary);
  BOOL ChooseServer(BOOL source, BOOL option, QWidget* parent);
  // The first column of the first row of the text run on the statement,
  // trailing blanks removed; value unchanged when nothing was read.
  static void QueryValue(DulStatement* statement, const CString& sql, CString& value);
  void DefaultTargetTable();
  void QuoteTargetIdentifiers();

  // The source statement (TransferDocSource.cpp).
  BOOL SetSourceDataSource(DulDataSource* dataSource);
  void SetSourceStatement(const CString& text);
  void CopySourceStatement(const DulSelectStatement& other);
  void LoadSourceStatement(CString text, BOOL stripStamp);
  void ValidateSourceText(const CString& text);
  void UpdateNativeSql(const CString& text);
  DulSqlError* ReparseNativeSql();
  // Rebuilds the source columns and tables from the native statement
  // (SourceColumns.cpp).
  void DeriveSourceColumns();

  DulSelectStatement& Select() { return m_select; }
  const CString& NativeSql() const { return m_strNativeSql; }
  BOOL IsSourceValid() const { return m_bSourceValid; }
  DulDataSource* SourceDataSource() const { return m_pSourceDataSource; }
  DulDataSource* TargetDataSource() const { return m_pTargetDataSource; }

  CString m_strNativeSql;
  BOOL m_bNeverSaved = FALSE;
  CString m_strDescription;

private:
  // Store steps: the stamped text, its native form and the target.
  CString StampedText();
  void TranslateForSave(const CString& text);
  BOOL ConfirmTargetNames(const CString& report);
  BOOL ConfirmTarget(const CString& report);
  void SetSourceValid(BOOL valid);
  // Derivation steps.
  BOOL DescribeSource(DulStatement* statement, short& count);
  CTargetColumnArray DescribedColumns(DulStatement* statement, short count);
  void AddSourceTables(DulStatement* statement);
  CString CatalogOwner(DulStatement* statement, const CString& owner, const CString& table);

  std::unique_ptr<CTransferDefinition> m_pDefinition;
  DulSelectStatement m_select;
  BOOL m_bSourceValid = TRUE;
  DulDataSource* m_pSourceDataSource = nullptr;
  DulDataSource* m_pTargetDataSource = nullptr;
};

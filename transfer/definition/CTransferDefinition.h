#pragma once
// A transfer definition: a catalog object with its servers, enciphered
// logins, target table, statements, target columns, indexes and source
// tables, kept in DEFCTRL, STMTDEF, TGTCOLS, TGTIDX and IDXCOLS; and the
// save of its target table on the target server.
#include "CCatalogObject.h"
#include "TransferElements.h"

class CTransferDefinition : public CCatalogObject {
public:
  enum DefFlag {
    StampTargetRows = 1 << 0, AutoIndexDrop = 1 << 1, AutoTargetLock = 1 << 2, IgnoreDecErrors = 1 << 3,
    RecreateTarget = 1 << 4, TargetFound = 1 << 5, CreatedHere = 1 << 6, SourceChanged = 1 << 7,
    LabelsChanged = 1 << 8, PrivilegesChanged = 1 << 9, IndexesChanged = 1 << 10, StatementsChanged = 1 << 11,
    ControlChanged = 1 << 12, Loading = 1 << 13, Version403 = 1 << 14, SourceValid = 1 << 15
  };
  static constexpr int kUnsaved = RecreateTarget | SourceChanged | LabelsChanged | PrivilegesChanged |
                                  IndexesChanged | StatementsChanged | ControlChanged;
  // What a failed target save gives back, so that the next save repeats it.
  static constexpr int kTargetMarks = RecreateTarget | TargetFound | CreatedHere | LabelsChanged |
                                      PrivilegesChanged | IndexesChanged;

  CTransferDefinition();

  // Loads the object and definition rows. FALSE when a step failed or a
  // stored value did not fit: the definition is then partly read and
  // SaveDefinition refuses to write it over its rows.
  BOOL LoadDefinition(DulConnection* connection);
  // The object and definition rows in one transaction; TRUE when committed.
  BOOL SaveDefinition(DulConnection* connection);
  // Creates, alters or re-creates the target, then its texts, privileges and
  // indexes as the change bits ask, in one transaction on that connection.
  BOOL SaveTarget(DulConnection* connection);
  // Whether TGT_OWNER.TGT_TABLE exists; sets bit 5, the keep mark and the
  // system names.
  BOOL TargetExists(DulConnection* connection);
  BOOL ValidateTargetNames(CString& message) const;
  bool HasUnsavedChanges() const { return (m_nDefFlags & kUnsaved) != 0; }

  void SetSourceColumns(const CTargetColumnArray& columns) { m_colsSource = columns; }
  void SetTargetColumns(const CTargetColumnArray& columns);
  void SetIndexes(const CTargetIndexArray& indexes);
  void SetPreStatements(const CTransferStatementArray& statements);
  void SetPostStatements(const CTransferStatementArray& statements);
  void SetMainStatementText(const CString& text, BOOL track);
  void SetSourceStatementText(const CString& text, BOOL track);
  void AddAlterColumn(CTargetColumn* column) { m_colsAlter.Add(column); }
  void RemoveAlterColumn(int position) { m_colsAlter.RemoveAt(position); }
  // Mark 0 is the chosen re-creation, 1 the kept data.
  void SetAlterMark(int mark) { (mark == 0 ? m_bRecreateChosen : m_bRetainData) = TRUE; }
  BOOL GetAlterMark(int mark) const { return mark == 0 ? m_bRecreateChosen : m_bRetainData; }
  void AddSourceTable(const CString& table, const CString& owner, const char* server = nullptr);
  BOOL FindSourceTable(const CString& table, const char* owner = nullptr, const char* server = nullptr) const;
  void ClearSourceTables() { m_sourceTables.clear(); }
  // OWNER.TABLE of the target as a statement names it.
  CString TargetName() const;

  BOOL m_bBackToSource = FALSE;
  CString m_strContainers;
  CString m_strSrcServer;
  CString m_strSrcUid;
  CString m_strSrcPwd;
  CString m_strSrcKvServer;
  CString m_strTgtServer;
  CString m_strTgtUid;
  CString m_strTgtPwd;
  CString m_strTgtKvServer;
  CString m_strTgtOwner;
  CString m_strTgtTable;
  short m_nTgtTableType = 0;
  CString m_strPersistence;
  short m_nPublicPrivs = 32;
  long m_nRowLimit = -1;
  CString m_strTgtJobCcsid;
  CString m_strTgtCurLib;
  CString m_strTgtSysOwner;
  CString m_strTgtSysTable;
  CString m_strSrcOdbcServer;
  int m_nDefFlags = StampTargetRows | AutoIndexDrop | Version403;
  CTransferStatement m_stmtMain;
  CTransferStatement m_stmtSource{CTransferStatement::Source, "", ""};
  CTargetColumnArray m_colsSource;
  CTargetColumnArray m_colsTarget;
  CTargetColumnArray m_colsAlter;
  CTargetIndexArray m_indexes;
  CTransferStatementArray m_stmtsPre;
  CTransferStatementArray m_stmtsPost;
  CIndexColumnArray m_idxColsWork;
  std::vector<CSourceTableRef> m_sourceTables;
  BOOL m_bSourceUndescribed = FALSE;
  BOOL m_bRetainData = FALSE;
  BOOL m_bRecreateChosen = FALSE;
  BOOL m_bDropTarget = FALSE;
  BOOL m_bColumnsApplied = FALSE;

private:
  // Load steps on the statement; each FALSE when it failed.
  BOOL LoadContainers(DulStatement* statement);
  BOOL LoadControl(DulStatement* statement);
  BOOL LoadStatements(DulStatement* statement);
  BOOL LoadStatementRow(DulStatement* statement, bool& mainSeen);
  BOOL LoadColumns(DulStatement* statement);
  BOOL LoadColumnRow(DulStatement* statement);
  BOOL LoadIndexes(DulStatement* statement, DulStatement* keys);
  BOOL LoadIndexColumns(DulStatement* keys, CTargetIndex& index);
  // Save steps on m_pStmt.
  BOOL SaveControl();
  BOOL SaveStatements();
  BOOL SaveStatement(const CTransferStatement& statement, int number);
  BOOL SaveColumns();
  BOOL SaveIndexes();
  // FALSE when the overwrite's file is not named by system names.
  BOOL BuildReservedStatements();
  void RemoveReservedStatements();
  BOOL OverwriteStatement(CString& sql) const;
  // The password enciphered for DEFCTRL; FALSE with 61521 when it cannot be.
  BOOL Enciphered(const CString& password, CString& stored) const;
  std::vector<CString> HiddenValues() const;
  // Target steps on the save statement.
  BOOL CreateTarget();
  BOOL FindTarget(DulStatement* statement);
  BOOL AlterInPlace(bool& done);
  BOOL DropTarget();
  BOOL LibraryExists(DulStatement* statement);
  BOOL EnsureLibrary();
  BOOL CreateTable();
  void RefreshSystemNames(DulConnection* connection);

  BOOL m_bPartlyLoaded = FALSE;
};

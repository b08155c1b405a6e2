#pragma once
// The library and table references of chosen definitions: read from their
// source statements (STMTDEF) or their targets (DEFCTRL), listed once per
// distinct library, table and database, given new names, and written back
// into the statements one definition at a time.
#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <functional>
#include <vector>

class DulConnection;

class ObjectReferences {
public:
  // A statement (source) or target read; statement number and text are the
  // source's only.
  struct Row {
    long id = 0;
    long statementNumber = 0;
    CString server;
    CString databaseFilter;
    CString statement;
    bool parsed = true;  // a source statement the parser read
  };
  struct Reference {
    long id = 0;
    size_t row = 0;  // the row it was read from
    CString library, table, database;
  };
  // One list row: the old names, and the new ones (empty: unchanged).
  struct Distinct {
    CString oldLibrary, oldTable, oldDatabase;
    CString newLibrary, newTable, newDatabase;
  };
  // Tests a rewritten statement on its server before it is stored.
  using Validator = std::function<BOOL(const CString& server, const CString& database, const CString& sql)>;
  static constexpr int kMaxStatement = 25600;

  ObjectReferences(bool isTable, bool isSource) : m_bIsTable(isTable), m_bIsSource(isSource) {}

  // Reads the references of the definitions; ids becomes the id of every
  // row read. FALSE, the error shown, when the query fails.
  BOOL Load(DulConnection* connection, std::vector<long>& ids, const std::function<void(UINT)>& step = {});
  // The list row takes the new names as they are stored; Reset empties the
  // new library and table.
  void Change(int row, const CString& database, const CString& library, const CString& table);
  void Reset(int row);
  // The last row read of a definition that names the list row's reference:
  // its server's catalog is the one offered for the new names; null when
  // none.
  const Row* ServerRowOf(const Distinct& entry) const;
  // The statement with the new names; 0, or the parser's error (2).
  int Rewrite(const CString& statement, CString& result) const;
  // Writes every changed statement, each definition's in one transaction;
  // a definition whose statement does not parse, grows too long, fails the
  // test or is refused keeps all its statements and gets message 349.
  void ApplySources(DulConnection* connection, const Validator& validate);
  // Gives each target its new library or table and saves its definition;
  // with validation the target is first brought into shape on its server.
  // A definition that cannot be loaded, applied or saved gets message 349.
  void ApplyTargets(DulConnection* connection, bool validate);

  const std::vector<Row>& Rows() const { return m_rows; }
  const std::vector<Reference>& References() const { return m_references; }
  const std::vector<Distinct>& DistinctReferences() const { return m_distinct; }
  bool IsTable() const { return m_bIsTable; }
  bool IsSource() const { return m_bIsSource; }

private:
  BOOL ReadRow(class DulStatement* statement, DulConnection* connection);
  void ListStatementReferences(Row& row);
  void BuildDistinct();
  // Whether a reference of the row has a new name.
  bool RowChanges(size_t row) const;
  // The definition's changed statements (number, text); FALSE when one of
  // them cannot be written.
  BOOL RewriteDefinition(long id, const Validator& validate, std::vector<std::pair<long, CString>>& changes) const;
  BOOL WriteDefinition(DulConnection* connection, long id, const std::vector<std::pair<long, CString>>& changes);
  // The list row whose new names the target read in the row takes, or null.
  const Distinct* TargetChange(size_t row) const;
  BOOL RemapTarget(DulConnection* connection, const Row& row, const Distinct& change, bool validate) const;

  bool m_bIsTable;
  bool m_bIsSource;
  std::vector<Row> m_rows;
  std::vector<Reference> m_references;
  std::vector<Distinct> m_distinct;
};

// Message 349 for the definition.
void ShowDefinitionNotUpdated(long id);

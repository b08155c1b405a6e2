#pragma once
// The parts of a transfer definition: its statements, target columns,
// indexes with their key columns and the source tables it reads, in lists
// that own their elements and copy them deeply.
#include <mfc/CString.h>

#include <memory>
#include <vector>

// A list that owns its elements; a copy holds copies of them.
template <class T>
class OwnedArray {
public:
  OwnedArray() = default;
  OwnedArray(const OwnedArray& other) { *this = other; }
  OwnedArray& operator=(const OwnedArray& other) {
    if (this == &other) return *this;
    m_items.clear();
    for (const auto& item : other.m_items) m_items.push_back(std::make_unique<T>(*item));
    return *this;
  }
  int GetSize() const { return static_cast<int>(m_items.size()); }
  T* GetAt(int position) const { return m_items[static_cast<size_t>(position)].get(); }
  T* operator[](int position) const { return GetAt(position); }
  // Takes the element over.
  void Add(T* item) { m_items.emplace_back(item); }
  void Add(const T& item) { m_items.push_back(std::make_unique<T>(item)); }
  void RemoveAt(int position) { m_items.erase(m_items.begin() + position); }
  void RemoveAll() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<T>> m_items;
};

class CTransferStatement {
public:
  enum RunMode { Source = -1, Append = 0, Overwrite = 1, OnTarget = 3, Reserved = 4, OnSource = 5, OldReserved = 6 };
  CTransferStatement() = default;
  CTransferStatement(int runMode, const CString& states, const CString& sql)
      : m_nRunMode(runMode), m_strSqlStates(states), m_strSql(sql) {}
  CTransferStatement(const CTransferStatement&) = default;
  CTransferStatement& operator=(const CTransferStatement&) = default;

  short m_nNumber = 0;
  int m_nRunMode = Append;
  CString m_strSqlStates;  // SQLSTATEs that count as success
  CString m_strSql;
};

class CTargetColumn {
public:
  enum ColFlag { NullableFlag = 1, HasDefault = 2, Key = 4 };
  // Alteration marks of a pending ALTER COLUMN.
  enum AlterMark { TypeChanged = 1, LengthRaised = 2, ScaleChanged = 3, DefaultSet = 4, DefaultDropped = 5,
                   MadeNullable = 6, MadeNotNull = 7 };
  // Each new column takes the next id of the session; copies keep theirs.
  CTargetColumn();
  CTargetColumn(const CTargetColumn&) = default;
  CTargetColumn& operator=(const CTargetColumn&) = default;

  void SetAlterMark(int mark) { m_nAlterMarks |= 1 << mark; }
  bool HasAlterMark(int mark) const { return (m_nAlterMarks & (1 << mark)) != 0; }
  void ClearAlterMarks() { m_nAlterMarks &= ~0xFE; }
  const CString& GetHeading(int line) const { return line == 2 ? m_strHeading2 : m_strHeading1; }
  void SetHeading(int line, const CString& text) { (line == 2 ? m_strHeading2 : m_strHeading1) = text; }
  bool IsNullable() const { return (m_nColFlags & NullableFlag) != 0; }
  bool IsKey() const { return (m_nColFlags & Key) != 0; }
  // Names, texts and headings without regard to case, the default exactly,
  // type, length, scale, nullability and CCSID; not the key mark.
  bool IsEqual(const CTargetColumn& other) const;

  CString m_strName;
  short m_nSqlType = 0;
  CString m_strTypeName;
  short m_nPrecision = 0;
  short m_nScale = 0;
  CString m_strDescription;
  CString m_strDefault;
  long m_nCcsid = 0;
  CString m_strHeading1;
  CString m_strHeading2;
  CString m_strSystemName;
  CString m_strSourceExpr;
  short m_nColumnId = 0;
  BOOL m_bNationalFixed = FALSE;
  BOOL m_bNationalVarying = FALSE;
  BOOL m_bUnsupportedType = FALSE;
  int m_nColFlags = 0;
  int m_nAlterMarks = 0;
};

class CTargetColumnArray : public OwnedArray<CTargetColumn> {
public:
  BOOL GetColumnId(int position, short& id) const;
  BOOL GetColumnName(int position, CString& name) const;
  // The position of the column with the id, -1 when none has it.
  int FindColumnId(short id) const;
  BOOL GetNameOfId(short id, CString& name) const;
  BOOL IsEqual(const CTargetColumnArray& other) const;
  // Mode 1 names each column by the source's system name, 2 by its
  // description (each when not empty); an empty name takes the source's.
  void SetLabelsFrom(const CTargetColumnArray& source, int mode);

  int m_nFlag = 0;  // on the target columns: the existing table is kept
};

class CIndexColumn {
public:
  enum Sort { Descending = 0, Ascending = 1, Unspecified = 2 };
  CIndexColumn() = default;
  CIndexColumn(const CString& name, int sort, short columnId)
      : m_strColumnName(name), m_nSort(sort), m_nColumnId(columnId) {}
  CIndexColumn(const CIndexColumn&) = default;
  CIndexColumn& operator=(const CIndexColumn&) = default;

  CString m_strColumnName;
  int m_nSort = Unspecified;
  short m_nColumnId = 0;
};

using CIndexColumnArray = OwnedArray<CIndexColumn>;

class CTargetIndex {
public:
  enum Kind { Plain = 0, Unique = 1, UniqueWhereNotNull = 2, EncodedVector = 3 };
  CTargetIndex() = default;
  CTargetIndex(const CTargetIndex&) = default;
  CTargetIndex& operator=(const CTargetIndex&) = default;

  long m_nNumber = 0;
  CString m_strName;
  short m_nIndexType = Plain;
  long m_nDistinctValues = 0;  // 0: the system's choice
  CIndexColumnArray m_columns;
};

using CTransferStatementArray = OwnedArray<CTransferStatement>;
using CTargetIndexArray = OwnedArray<CTargetIndex>;

struct CSourceTableRef {
  CString m_strServer;
  CString m_strOwner;
  CString m_strTable;
};

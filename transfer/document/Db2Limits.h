#pragma once
// The questions a never-saved definition with a JDBC-mapped source asks
// about source columns a DB2 target cannot hold as they are: an unknown
// type, a precision or scale above 31 and a scale above the precision.
#include <DulStatementTypes.h>
#include <SqlDataType.h>
#include <mfc/CString.h>

// Whether a DB2 target accepts the type.
bool IsDb2TargetType(int type);

class Db2Limits {
public:
  // A result column as the driver describes it.
  struct Description {
    CString name;
    SqlDataType type = SqlAllTypes;
    long precision = 0;
    short scale = 0;
    NullCapability nullable = NoNulls;
    CString typeName;
  };

  // backToSource is set when the user declines, cleared when he keeps a column.
  explicit Db2Limits(BOOL& backToSource) : m_backToSource(backToSource) {}
  // Asks what the column raises; an unknown type kept gets a precision of at
  // least 1. FALSE when the user declined a limit question (no further
  // columns are then described).
  bool Ask(Description& column);

private:
  // Each limit question is asked once; Yes keeps it from being asked again.
  bool AskOnce(int question, const CString& name);

  BOOL& m_backToSource;
  bool m_kept[3] = {};
};

#pragma once
// The questions a never-saved definition with a JDBC-mapped source asks
// about source columns a DB2 target cannot hold as they are: an unknown
// type, a precision or scale above 31 and a scale above the precision.
#include "SourceColumnNames.h"

class Db2Limits {
public:
  // backToSource is set when the user declines, cleared when he keeps a column.
  explicit Db2Limits(BOOL& backToSource) : m_backToSource(backToSource) {}
  // Asks what the column raises; an unknown type kept gets a precision of at
  // least 1. FALSE when the user declined a limit question (no further
  // columns are then described).
  bool Ask(ResultDescription& column);

private:
  // Each limit question is asked once; Yes keeps it from being asked again.
  bool AskOnce(int question, const CString& name);

  BOOL& m_backToSource;
  bool m_kept[3] = {};
};

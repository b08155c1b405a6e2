#pragma once
// The plain-language description of a transfer definition that its text
// view shows and prints: general information, source, target with its
// columns, privileges, indexes, the statements around the transfer and the
// source SELECT, in lines ending "\r\n".
#include <mfc/CString.h>

#include <vector>

class CTransferDefinition;

// What the description shows of the source statement when it is valid.
struct SourceClauses {
  bool valid = false;
  // The joins of each table position from the second on, as display texts.
  std::vector<CString> joins;
  CString where;
  CString having;
  CString groupBy;
  CString orderBy;
};

CString DescribeDefinition(const CTransferDefinition& definition, const CString& controlServer,
                           const SourceClauses& clauses);

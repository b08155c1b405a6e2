#pragma once
// Writing the alias text file: an optional header, then each result set's
// visible rows, one tab-separated line each, CR LF at their ends. The file
// is written whole beside its place and renamed over it, so a failed write
// leaves the old file as it was; appending copies its lines first.
#include <mfc/afx.h>

#include <vector>

class CAdmAliasResultData;

struct AdmAliasExportRequest {
  CString file;
  bool append = false;
  bool headings = false;
  std::vector<CAdmAliasResultData*> results;
};

// Asks what the request needs asked (append to a file of another form,
// replace a file), writes, and reports the lines written; FALSE when
// refused or failed, with the message shown. Values that held a control
// character are named in warnings.
BOOL AdmAliasExportFile(const AdmAliasExportRequest& request, CStringArray& warnings);

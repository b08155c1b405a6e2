#pragma once
// Writing the security text file: an optional header, then each result
// set's rows, one tab-separated line each, CR LF at their ends. The file is
// written whole beside its place and renamed over it, so a failed write
// leaves the old file as it was; appending copies its lines first.
#include <mfc/afx.h>

#include <vector>

class CAdmSecResultData;
class CAdmSecRowResultData;

struct AdmSecExportRequest {
  CString file;
  bool append = false;
  bool headings = false;
  std::vector<CAdmSecResultData*> results;
  // Row rules follow the privileges.
  std::vector<CAdmSecRowResultData*> rowResults;
};

// Asks what the request needs asked (append to a file of another form,
// replace a file), writes, and reports the lines written; FALSE when
// refused or failed, with the message shown. Values that held a tab or line
// break are named in warnings.
BOOL AdmSecExportFile(const AdmSecExportRequest& request, CStringArray& warnings);

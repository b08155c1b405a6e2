/*
 * Wraps each result set of the request in a row source and hands them, privileges first, to
 * PelExportTabFile, which does the asking and writing.
 */
#include "AdmSecExportFile.h"

#include "AdmSecTexts.h"
#include "CAdmSecResultData.h"
#include "CAdmSecRowResultData.h"

#include <PelTabExportFile.h>

BOOL AdmSecExportFile(const AdmSecExportRequest& request, CStringArray& warnings) {
  std::vector<PelTabExportRows<CAdmSecResultData>> privileges(request.results.begin(), request.results.end());
  std::vector<PelTabExportRows<CAdmSecRowResultData>> rules(request.rowResults.begin(), request.rowResults.end());
  PelTabExportRequest file;
  file.file = request.file;
  file.append = request.append;
  file.headings = request.headings;
  file.fields = 5;
  file.texts = {kAdmSecAppendOtherForm, kAdmSecReplaceFile, kAdmSecWriteFailed, kAdmSecLinesWritten};
  // The sources are addresses of elements in the two vectors, so take them only once both are
  // filled; growing a vector later would leave them dangling.
  for (auto& source : privileges) file.sources.push_back(&source);
  for (auto& source : rules) file.sources.push_back(&source);
  return PelExportTabFile(file, warnings);
}

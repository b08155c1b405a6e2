/*
 * Wraps each result set as a row source and passes the five-field layout and message ids to the
 * shared tab file writer.
 */
#include "AdmAliasExportFile.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasResultData.h"

#include <PelTabExportFile.h>

BOOL AdmAliasExportFile(const AdmAliasExportRequest& request, CStringArray& warnings) {
  std::vector<PelTabExportRows<CAdmAliasResultData>> aliases(request.results.begin(), request.results.end());
  PelTabExportRequest file;
  file.file = request.file;
  file.append = request.append;
  file.headings = request.headings;
  file.fields = 5;
  file.texts = {kAdmAliasAppendOtherForm, kAdmAliasReplaceFile, kAdmAliasWriteFailed, kAdmAliasLinesWritten};
  // The sources point into the vector, so it must not grow after this.
  for (auto& source : aliases) file.sources.push_back(&source);
  return PelExportTabFile(file, warnings);
}

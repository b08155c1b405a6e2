// The export's set-up and its end: the working directory beside the program
// folder, the log and tag files, and starting the warehouse's import tool.
#pragma once

#include "KvlExportContext.h"

// The current directory with a last component "Bin" turned into "ISV".
CString KvlWorkingDirectory(const CString& current);
// Takes the working directory and opens the log and tag files under their
// (defaulted) names; open failures are appended to the error text.
void KvlSetUpFiles(KvlExportContext& context);
// Starts TWIMPORT (found along PATH) on the tag file and waits for it; its
// exit status is logged, never the export's result.
void KvlRunImportTool(KvlExportContext& context);

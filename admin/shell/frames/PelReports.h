#pragma once
// The reports menu: which command opens which file, how the report folder is
// found, and whether the query and report programs are registered.
#include "PelExport.h"

#include <mfc/afx.h>

struct PelReportCommand {
  UINT id;
  const char* file;
  bool reportProgram;  // enabled by the report program's test, else the query program's
};

// The entry of a reports command; null for any other command.
PEL_EXPORT const PelReportCommand* PelFindReportCommand(UINT id);
// The class version of a registered program: the whole number after the last
// point of its "CurVer" text ("Talverin.Query.10" is 10); 0 without a point.
PEL_EXPORT long PelClassVersion(const char* curVer);
// Read once per process from the user's registry of classes.
PEL_EXPORT BOOL PelQueryProgramPresent();
PEL_EXPORT BOOL PelReportProgramPresent();

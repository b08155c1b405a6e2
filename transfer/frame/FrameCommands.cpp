/*
 * Turns a command id and a FrameState snapshot into the enable answer through one switch, with no
 * other input. The two helpers hold conditions that several cases share, and a bool result
 * converts to 1 or 0.
 */
#include "FrameCommands.h"

namespace {

bool SourceSheetReady(const FrameState& s) { return s.hasSource && s.selectReady; }
bool TargetColumnsReady(const FrameState& s) {
  return s.hasTarget && !s.targetTableEmpty && s.targetColumns > 0;
}

}  // namespace

int FrameCommandEnabled(UINT id, const FrameState& s) {
  switch (id) {
    // A saved definition needs source text here, while a new one may open the sheet without any.
    case ID_SOURCE_TABLES: return SourceSheetReady(s) && (s.isNew || !s.sourceTextEmpty);
    case ID_SOURCE_COLUMNS: return SourceSheetReady(s) && s.firstQueryHasTable;
    case ID_SOURCE_CONDITIONS:
    case ID_SOURCE_SORTING: return SourceSheetReady(s) && s.firstQueryHasColumn;
    case ID_SOURCE_SERVER:
    case ID_TARGET_SERVER: return 1;
    case ID_QUERY_EDITOR:
    case ID_IMPORT_QUERY_OBJECT: return s.hasSource;
    case ID_REFRESH_SAMPLE: return !s.sourceTextEmpty;
    case ID_TARGET_TABLE: return s.hasTarget;
    case ID_TARGET_COLUMNS: return TargetColumnsReady(s);
    case ID_TARGET_INDEXES: return TargetColumnsReady(s) && !s.targetLibraryEmpty;
    case ID_TARGET_PRIVILEGES:
    case ID_PRE_TRANSFER_SQL:
    case ID_POST_TRANSFER_SQL: return s.hasTarget && s.targetColumns > 0;
    case ID_EXECUTION_STATISTICS: return !s.statisticsOff;
    default: return -1;
  }
}

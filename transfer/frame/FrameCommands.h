#pragma once
// The definition frame's commands and when each is enabled, as a rule over
// the state of the open definition (no window needed to read it).
#include <KvWinTypes.h>

enum : UINT {
  ID_SOURCE_COLUMNS = 32780,
  ID_SOURCE_CONDITIONS = 32781,
  ID_SOURCE_SORTING = 32782,
  ID_REFRESH_SAMPLE = 32783,
  ID_PRE_TRANSFER_SQL = 32784,
  ID_POST_TRANSFER_SQL = 32785,
  ID_TARGET_INDEXES = 32786,
  ID_EXECUTION_STATISTICS = 32787,
  ID_TARGET_PRIVILEGES = 32788,
  ID_SOURCE_SERVER = 32779,
  ID_SOURCE_TABLES = 32790,
  ID_TARGET_TABLE = 32792,
  ID_TARGET_COLUMNS = 32793,
  ID_TARGET_SERVER = 32795,
  ID_QUERY_EDITOR = 32796,
  ID_IMPORT_QUERY_OBJECT = 32816,
};

// What the enable rules look at in the document and its definition.
struct FrameState {
  bool hasSource = false;        // a source data source is connected
  bool selectReady = false;      // the select statement has its main query
  bool isNew = false;            // never saved
  bool sourceTextEmpty = true;   // the definition's source SQL text
  bool firstQueryHasTable = false;
  bool firstQueryHasColumn = false;
  bool hasTarget = false;        // a target data source is connected
  bool targetTableEmpty = true;
  bool targetLibraryEmpty = true;
  int targetColumns = 0;
  bool statisticsOff = false;    // option bit 1: the definition keeps no run history
};

// 1 enabled, 0 disabled, -1 not a command of the frame.
int FrameCommandEnabled(UINT id, const FrameState& state);

// The definition view's starting height in a frame of that height: a third,
// counted in sixths as the frame always did (600 and 605 both give 200).
inline int DefinitionPaneHeight(int frameHeight) { return frameHeight / 6 * 2; }
inline int GridPaneHeight(int frameHeight) { return frameHeight / 6 * 4; }

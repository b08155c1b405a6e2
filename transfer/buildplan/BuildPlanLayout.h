#pragma once
// What each operation of a build plan shows: its radio button, the first
// label's text and list, and the data file list when it reads a file.
#include <mfc/types.h>

struct OperationLayout {
  int radio;
  UINT firstLabel;
  int firstList;
  UINT secondLabel;  // 0: no data file list
};

// The layout of an operation kind (0 to 5).
const OperationLayout& LayoutOfOperation(int kind);

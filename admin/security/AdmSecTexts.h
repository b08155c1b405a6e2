#pragma once
// The texts of the security editors.
#include <mfc/afx.h>

enum : unsigned {
  kAdmSecReadText = 15047,
  kAdmSecManageText = 15048,
  kAdmSecExcludeText = 15049,
  kAdmSecProfileHeading = 15014,
  kAdmSecApplicationFailed = 9024,
  kAdmSecPartialMark = 9080,
  kAdmSecBadName = 9081,
  kAdmSecBadApplication = 9082,
  kAdmSecUnhandledItem = 9083,
  kAdmSecUnsupportedItem = 9084,
  kAdmSecValueSplit = 9085,
  kAdmSecExportTitle = 9043,
  kAdmSecAppendOtherForm = 9044,
  kAdmSecReplaceFile = 9046,
  kAdmSecWriteFailed = 9047,
  kAdmSecLinesWritten = 9048,
  kAdmSecTextFiles = 15010,
  kAdmSecDeletedImage = 15000,  // a profile with a deleted row
  // The editors' save, delete, undo and close messages and their add sheets' caption and title.
  kAdmSecSaveMessages = 9019,
  kAdmSecSaved = 15005,
  kAdmSecNotSaved = 15006,
  kAdmSecAskDelete = 15004,
  kAdmSecAskUndo = 15003,
  kAdmSecAskSave = 15007,
  kAdmSecAddSheetCaption = 9018,
  kAdmSecAddSheetTitle = 9004,
};

// The text of a string of the console's language module, as UTF-8.
CString AdmSecText(unsigned id);
// A remembered value of the security windows (profile section PreviousValues).
CString AdmSecPreviousValue(const char* key, const char* fallback);

#pragma once
// The ids of the OLAP definitions' texts in the console's language module,
// and reading them as the suite's byte strings.
#include <mfc/CString.h>

enum : unsigned {
  kAdmViewUsesDatabase = 5000,    // question: a view uses the database
  kAdmServerDatabases = 5002,     // caption label of the add dialog (server)
  kAdmDeleteDatabases = 5003,     // question before deleting
  kAdmAliasNotOnServer = 5004,    // alias table, connect text
  kAdmServerNotReached = 5005,    // question: keep a connect text that cannot be reached (connect text)
  kAdmDefaultFormat = 5006,       // the default-format entry of the member list
  kAdmDiscardChanges = 5007,      // question: cancel with changes
  kAdmBadDivisor = 5008,
  kAdmBadDecimals = 5009,
  kAdmRelationalDatabase = 5010,  // information: a relational database (connect text)
  kAdmNoRelationalFormats = 5011,
  kAdmRelationalMembers = 5012,   // the member list's label for a relational database
  kAdmProfilesMode = 5013,        // the user-access label: users are OS/400 profiles
  kAdmOlapUsersMode = 5014,       // the user-access label: users of the OLAP server
  kAdmChangeDimension = 5015,     // question: another dimension drops the changes
  kAdmRestartServer = 5016,
  kAdmUserSpaceNotSystemName = 5017,  // a user space left in place (name)
  kAdmLibraryNotSystemName = 5018,    // the host library (name)
  kAdmFormatNotANumber = 5019,    // a format row (member) holding a value that is not a number
  kAdmUserNotANumber = 5020,      // a UsrPerm row (name) holding a number that is not one
};

CString AdmOlapText(unsigned id);
// The text with its "%s" filled by each argument in turn.
CString AdmOlapFormat(unsigned id, const char* first, const char* second = nullptr);

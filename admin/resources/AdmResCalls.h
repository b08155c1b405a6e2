#pragma once
// The update lines of a resource save and the calls they become: one line
// per changed row (application, profile and keyword part, tab-separated),
// merged per profile and then per equal keyword part, each line one call of
// sp_update_application_ini with its texts as quoted literals.
#include <mfc/Arrays.h>
#include <mfc/CString.h>

// A host profile name: 1 to 10 of A-Z, 0-9, _, #, @, $, not starting with a
// digit or _, so that a blank never splits it into two profiles.
bool AdmResIsProfileName(const CString& name);
// A value the keyword list can carry between its double quotes: no double
// quote and no control character.
bool AdmResIsSendableValue(const CString& value);

// application TAB profile TAB keyword, then for a row that stays a blank and
// the value in double quotes; a deleted row (value null) ends in the blank.
CString AdmResBuildUpdateLine(const char* application, const char* profile, const char* keyword, const char* value);
// Joins the lines of one profile, then the lines of equal keyword parts.
void AdmResMergeUpdateLines(CStringArray& lines);
// The call of one merged line, every text one literal with its apostrophes doubled.
CString AdmResCallText(const CString& line);
